/*
 * Glides an object to a target one Update at a time and switches itself off on arrival. StartOn
 * sets up or redirects the spring; the first Update of a run derives the arrival distance, and
 * later ones step, compare and finally snap, notify and disable. A stopDistance of 0 is the signal
 * that a new run has yet to measure its distance.
 */
#include "Game/UI/Toolkit/Tweens/SpringPosition.h"

#include "Game/UI/Toolkit/Core/UIRealClock.h"
#include "Game/UI/Toolkit/Core/UIToolkitMath.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

namespace Toolkit
{
using ZorvaEngine::Vector3;

// The target may be null; it is passed back to the function as its first argument.
SpringPositionFinishedHandler* SpringPositionFinishedHandler::Create(Function function,
                                                                     scripthost::ManagedObject* target)
{
    auto* handler =
        scripthost::Heap::New<SpringPositionFinishedHandler>(&scripthost::ClassOf<SpringPositionFinishedHandler>());
    handler->m_Function = function;
    handler->m_Target = target;
    return handler;
}

SpringPosition* SpringPosition::StartOn(ZorvaEngine::GameObject* object, Vector3 position, float strength)
{
    SpringPosition* spring = object->GetComponent<SpringPosition>();
    if (!UIToolkitTools::IsPresent(spring))
        spring = object->AddComponent<SpringPosition>();
    spring->targetPosition = position;
    spring->springStrength = strength;
    // Drops the handler of an earlier run, so a caller has to set its own after StartOn returns.
    // finishTarget and finishMessage are left as they were.
    spring->finishedHandler = nullptr;
    if (!spring->get_enabled())
    {
        spring->stopDistance = 0.0f;
        spring->set_enabled(true);
    }
    return spring;
}

void SpringPosition::Awake()
{
    cachedTransform = get_transform();
}

void SpringPosition::Update()
{
    const float d = useRealTime ? UIRealClock::GetDeltaTime() : ZorvaEngine::Time::get_deltaTime();
    const Vector3 p = useWorldSpace ? cachedTransform->get_position() : cachedTransform->get_localPosition();
    // One thousandth of the starting distance: a start 200 units away stops within 0.2.
    if (stopDistance == 0.0f)
        stopDistance = (p - targetPosition).get_magnitude() * 0.001f;
    const Vector3 moved = UIToolkitMath::SpringStep(p, targetPosition, springStrength, d);
    if (useWorldSpace)
        cachedTransform->set_position(moved);
    else
        cachedTransform->set_localPosition(moved);
    // An object that is already on its target has a distance and a stopDistance of 0; the strict
    // comparison lets it finish instead of running on.
    if (stopDistance < (moved - targetPosition).get_magnitude())
        return;

    if (useWorldSpace)
        cachedTransform->set_position(targetPosition);
    else
        cachedTransform->set_localPosition(targetPosition);
    if (finishedHandler != nullptr)
        finishedHandler->Invoke(this);
    // The message carries this spring as its argument, and a target without a matching method is
    // accepted.
    if (UIToolkitTools::IsPresent(finishTarget) && finishMessage != nullptr && finishMessage->GetLength() > 0)
        finishTarget->SendMessage(finishMessage, this, ZorvaEngine::DontRequireReceiver);
    set_enabled(false);
}

void SpringPosition::DeclareScriptMembers(scripthost::ClassBuilder<SpringPosition>& c)
{
    using S = SpringPosition;
    c.Field<&S::finishTarget>("finishTarget")
        .Field<&S::finishMessage>("finishMessage")
        .Field<&S::finishedHandler>("finishedHandler", scripthost::kFieldPrivate)
        .Field<&S::cachedTransform>("cachedTransform", scripthost::kFieldPrivate)
        .Field<&S::targetPosition>("targetPosition")
        .Field<&S::springStrength>("springStrength")
        .Field<&S::useWorldSpace>("useWorldSpace")
        .Field<&S::useRealTime>("useRealTime")
        .Field<&S::stopDistance>("stopDistance", scripthost::kFieldPrivate)
        .Method<&S::Awake>("Awake")
        .Method<&S::Update>("Update");
}
} // namespace Toolkit
