/*
 * Serves one sample of real time per frame to callers that hold no clock themselves. Both getters
 * go through LiveClock, which spawns the clock object on demand, so nothing has to be set up
 * first. After that, Update alone moves the shared sample forward.
 */
#include "Game/UI/Toolkit/Core/UIRealClock.h"

#include "Game/UI/Toolkit/Core/ToolkitLiterals.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

namespace Toolkit
{
UIRealClock* UIRealClock::instance = nullptr;

namespace
{
UIRealClock* LiveClock()
{
    // Checked on every read, so a clock that is no longer present gets replaced.
    if (!UIToolkitTools::IsPresent(UIRealClock::instance))
        UIRealClock::Spawn();
    return UIRealClock::instance;
}
} // namespace

float UIRealClock::GetTime()
{
    UIRealClock* clock = LiveClock();
    return clock != nullptr ? clock->realTime : 0.0f;
}

float UIRealClock::GetDeltaTime()
{
    UIRealClock* clock = LiveClock();
    return clock != nullptr ? clock->realDelta : 0.0f;
}

void UIRealClock::Spawn()
{
    ZorvaEngine::GameObject* owner = ZorvaEngine::GameObject::Create(scripthost::NewStringFromUtf8(ClockObjectName));
    ZorvaEngine::Object::DontDestroyOnLoad(owner);
    instance = owner->AddComponent<UIRealClock>();
    // Without this seed, a clock made 30 s after start-up would report a first delta of 30 s.
    if (instance != nullptr)
        instance->realTime = ZorvaEngine::Time::get_realtimeSinceStartup();
}

void UIRealClock::Update()
{
    const float t = ZorvaEngine::Time::get_realtimeSinceStartup();
    // Must come before realTime is overwritten, or the delta would be 0.
    realDelta = t - realTime;
    realTime = t;
}

void UIRealClock::DeclareScriptMembers(scripthost::ClassBuilder<UIRealClock>& c)
{
    c.Field<&UIRealClock::realTime>("realTime", scripthost::kFieldPrivate)
        .Field<&UIRealClock::realDelta>("realDelta", scripthost::kFieldPrivate)
        .Field<&UIRealClock::instance>("instance", scripthost::kFieldPrivate)
        .Method<&UIRealClock::GetTime>("GetTime")
        .Method<&UIRealClock::GetDeltaTime>("GetDeltaTime")
        .Method<&UIRealClock::Spawn>("Spawn")
        .Method<&UIRealClock::Update>("Update");
}
} // namespace Toolkit
