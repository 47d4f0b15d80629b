#include "Game/UI/Toolkit/Controls/UIPanelSpring.h"

#include "Game/UI/Toolkit/Controls/UIScrollArea.h"
#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Core/UIRealClock.h"
#include "Game/UI/Toolkit/Core/UIToolkitMath.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"

#include <algorithm>

namespace Toolkit
{
using ZorvaEngine::Vector3;
using ZorvaEngine::Vector4;

UIPanelSpring* UIPanelSpring::StartOn(ZorvaEngine::GameObject* object, Vector3 position, float strength)
{
    UIPanelSpring* spring = object->GetComponent<UIPanelSpring>();
    if (!UIToolkitTools::IsPresent(spring))
        spring = object->AddComponent<UIPanelSpring>();
    spring->targetPosition = position;
    spring->springStrength = strength;
    spring->onArrived = nullptr;
    spring->stopDistance = 0.0f;
    spring->set_enabled(true);
    return spring;
}

void UIPanelSpring::FetchParts()
{
    targetPanel = GetComponent<UIPanel>();
    scrollArea = GetComponent<UIScrollArea>();
    ownTransform = get_transform();
}

void UIPanelSpring::Start()
{
    FetchParts();
}

void UIPanelSpring::Update()
{
    if (!UIToolkitTools::IsPresent(ownTransform))
        FetchParts();
    const float dt = UIRealClock::GetDeltaTime();
    const Vector3 before = ownTransform->get_localPosition();
    if (stopDistance == 0.0f)
        stopDistance = std::max((before - targetPosition).get_magnitude() * 0.005f, 1e-5f);
    Vector3 after = UIToolkitMath::SpringStep(before, targetPosition, springStrength, dt);
    bool arrived = false;
    if ((after - targetPosition).get_magnitude() <= stopDistance)
    {
        after = targetPosition;
        set_enabled(false);
        arrived = true;
    }
    ownTransform->set_localPosition(after);
    const Vector3 offset = after - before;
    if (UIToolkitTools::IsPresent(targetPanel))
    {
        Vector4 clip = targetPanel->GetClipRect();
        clip.x -= offset.x;
        clip.y -= offset.y;
        targetPanel->SetClipRect(clip);
    }
    if (UIToolkitTools::IsPresent(scrollArea))
        scrollArea->RefreshBars(false);
    if (arrived && onArrived != nullptr)
        onArrived->Invoke();
}

void UIPanelSpring::DeclareScriptMembers(scripthost::ClassBuilder<UIPanelSpring>& c)
{
    using S = UIPanelSpring;
    constexpr uint32_t kPrivate = scripthost::kFieldPrivate;
    c.Field<&S::onArrived>("onArrived")
        .Field<&S::targetPanel>("targetPanel", kPrivate)
        .Field<&S::ownTransform>("ownTransform", kPrivate)
        .Field<&S::scrollArea>("scrollArea", kPrivate)
        .Field<&S::targetPosition>("targetPosition")
        .Field<&S::springStrength>("springStrength")
        .Field<&S::stopDistance>("stopDistance", kPrivate)
        .Method<&S::Start>("Start")
        .Method<&S::Update>("Update");
}
} // namespace Toolkit
