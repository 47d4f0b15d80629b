#include "Runtime/Input/TimeManager.h"

#include "Platform/Clock/Clock.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace
{
constexpr float kDefaultFixedTimestep = 0.02f;
constexpr float kDefaultMaximumTimestep = 1.0f / 3.0f;
constexpr float kMinimumFixedTimestep = 0.0001f;
constexpr float kMaximumFixedTimestep = 10.0f;
// The advance of a frame that follows a reset, a pause change or a level load, before scaling.
constexpr float kStartFrameTimestep = 0.02f;
// Deltas at or below this count as "no time" for the inverse; also the least a frame advances (before
// scaling), so two updates within one clock tick still move time. Single precision: 9.99999974737875e-06.
constexpr float kMinimumDelta = 1e-5f;
constexpr float kMaximumTimeScale = 100.0f;
} // namespace

float CalcInvDeltaTime(float delta)
{
    return delta > kMinimumDelta ? 1.0f / delta : 1.0f;
}

TimeManager::TimeManager(MemLabelIdentifier label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    m_FixedTime.deltaTime = kDefaultFixedTimestep;
    ResetTime();
}

void TimeManager::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    m_FixedTime.invDeltaTime = 1.0f / m_FixedTime.deltaTime;
    m_FixedTime.smoothDeltaTime = m_FixedTime.deltaTime;
}

void TimeManager::CheckConsistency()
{
    Super::CheckConsistency();
    // NaN survives a clamp. A NaN fixed timestep or time scale from data would make fixed time NaN, which is
    // never past frame time, so the fixed loop would never end; such values fall back to the defaults, and
    // a stored scale outside 0..100 is brought into the range the setter enforces.
    if (std::isnan(m_FixedTime.deltaTime))
        m_FixedTime.deltaTime = kDefaultFixedTimestep;
    m_FixedTime.deltaTime = std::clamp(m_FixedTime.deltaTime, kMinimumFixedTimestep, kMaximumFixedTimestep);
    // The loader may awaken before or after this repair; the derived values follow the repaired timestep
    // either way (an awake that saw a stored 0 would otherwise leave an infinite inverse behind).
    m_FixedTime.invDeltaTime = 1.0f / m_FixedTime.deltaTime;
    m_FixedTime.smoothDeltaTime = m_FixedTime.deltaTime;
    if (std::isnan(m_MaximumTimestep))
        m_MaximumTimestep = kDefaultMaximumTimestep;
    m_MaximumTimestep = std::max(m_MaximumTimestep, m_FixedTime.deltaTime);
    m_TimeScale = std::isnan(m_TimeScale) ? 1.0f : std::clamp(m_TimeScale, 0.0f, kMaximumTimeScale);
}

void TimeManager::ResetTime()
{
    m_DynamicTime.curFrameTime = 0.0;
    m_DynamicTime.lastFrameTime = 0.0;
    m_DynamicTime.deltaTime = kStartFrameTimestep;
    m_DynamicTime.invDeltaTime = 1.0f / kStartFrameTimestep;
    m_DynamicTime.smoothDeltaTime = 0.0f;
    m_DynamicTime.smoothingWeight = 0.0f;

    m_FixedTime.curFrameTime = 0.0;
    m_FixedTime.lastFrameTime = 0.0;
    m_FixedTime.invDeltaTime = 1.0f / m_FixedTime.deltaTime;

    m_ActiveTime = m_DynamicTime;

    m_FirstFrame = true;
    m_FirstFrameAfterPause = true;
    m_FirstFixedFrameAfterReset = true;
    m_FrameCount = 0;
    m_RenderFrameCount = 0;

    m_ZeroTime = m_RealZeroTime = GetTimeSinceStartup();
    m_LevelLoadOffset = 0.0;
    m_RealtimeStartOfFrame = 0.0;
    m_RealDeltaTime = 0.0;
}

void TimeManager::FinishFrameStep()
{
    TimeHolder& time = m_DynamicTime;
    time.invDeltaTime = CalcInvDeltaTime(time.deltaTime);
    // With the weight at 0 the first delta replaces the smoothed value; the weight then tends to 1 and the
    // filter to a plain exponential average with factor 0.2.
    time.smoothingWeight = time.smoothingWeight * 0.8f + 0.2f;
    const float k = 0.2f / time.smoothingWeight;
    time.smoothDeltaTime = time.deltaTime * k + (1.0f - k) * time.smoothDeltaTime;
    m_ActiveTime = m_DynamicTime;
}

void TimeManager::SetTime(double time)
{
    TimeHolder& dynamic = m_DynamicTime;
    dynamic.lastFrameTime = dynamic.curFrameTime;
    dynamic.curFrameTime = time;
    dynamic.deltaTime = static_cast<float>(time - dynamic.lastFrameTime);
    FinishFrameStep();
    // The next frame measures elapsed time from this frame, so time lost to a clamp, a scale, a pause or a
    // level load is never made up later.
    m_ZeroTime = GetTimeSinceStartup() - time;
}

void TimeManager::UpdateFrameTime()
{
    const float timeScale = m_TimeScale;
    ++m_FrameCount;
    ++m_RenderFrameCount;

    if (m_FirstFrame)
    {
        m_FirstFrame = false;
        return;
    }

    const double current = m_DynamicTime.curFrameTime;
    if (m_FirstFrameAfterPause)
    {
        m_FirstFrameAfterPause = false;
        SetTime(current + static_cast<double>(kStartFrameTimestep * timeScale));
        m_DynamicTime.smoothingWeight = 0.0f;
        m_ActiveTime.smoothingWeight = 0.0f;
        return;
    }

    const double now = GetTimeSinceStartup();
    m_RealDeltaTime = (now - m_RealZeroTime) - m_RealtimeStartOfFrame;
    m_RealtimeStartOfFrame = now - m_RealZeroTime;

    const double elapsed = (now - m_ZeroTime) - current;
    if (elapsed > m_MaximumTimestep)
    {
        SetTime(current + static_cast<double>(m_MaximumTimestep * timeScale));
    }
    else if (elapsed < kMinimumDelta)
    {
        SetTime(current + static_cast<double>(kMinimumDelta * timeScale));
    }
    else if (std::fabs(timeScale - 1.0f) < 1e-6f)
    {
        // Unscaled: the game clock follows the real clock exactly and the anchor stays where it is.
        TimeHolder& dynamic = m_DynamicTime;
        dynamic.lastFrameTime = dynamic.curFrameTime;
        dynamic.curFrameTime = now - m_ZeroTime;
        dynamic.deltaTime = static_cast<float>(elapsed);
        FinishFrameStep();
    }
    else
    {
        SetTime(current + static_cast<double>(static_cast<float>(elapsed) * timeScale));
    }
}

bool TimeManager::AdvanceFixedStep()
{
    const double next = m_FixedTime.curFrameTime + m_FixedTime.deltaTime;
    if (next > m_DynamicTime.curFrameTime)
    {
        if (!m_FirstFixedFrameAfterReset)
        {
            m_ActiveTime = m_DynamicTime;
            m_IsInFixedStep = false;
            return false;
        }
        m_FixedTime.lastFrameTime = m_FixedTime.curFrameTime;
    }
    else
    {
        m_FixedTime.lastFrameTime = m_FixedTime.curFrameTime;
        if (!m_FirstFixedFrameAfterReset)
            m_FixedTime.curFrameTime = next;
    }
    // The first step after a reset always runs, at the current fixed time.
    m_ActiveTime = m_FixedTime;
    m_IsInFixedStep = true;
    m_FirstFixedFrameAfterReset = false;
    return true;
}

void TimeManager::SetFixedDeltaTime(float seconds)
{
    // NaN passes any clamp and would stall the fixed loop (a NaN fixed time is never past frame time, so
    // steps would be granted forever); it leaves the timestep as it was.
    if (std::isnan(seconds))
        return;
    const float value = std::clamp(seconds, kMinimumFixedTimestep, kMaximumFixedTimestep);
    m_FixedTime.deltaTime = value;
    m_FixedTime.smoothDeltaTime = value;
    m_FixedTime.invDeltaTime = 1.0f / value;
    m_MaximumTimestep = std::max(m_MaximumTimestep, value);
}

void TimeManager::SetTimeScale(float scale)
{
    // Written so that NaN, which fails every comparison, is refused too.
    if (scale >= 0.0f && scale <= kMaximumTimeScale)
    {
        m_TimeScale = scale;
        return;
    }
    ReportMessage("Time.timeScale is out of range. Needs to be between 0 and 100.", 0, "", 0, kModeError,
                  GetInstanceID());
}

double TimeManager::GetRealtime() const
{
    return GetTimeSinceStartup() - m_RealZeroTime;
}

void TimeManager::DidLoadLevel()
{
    m_LevelLoadOffset = -m_DynamicTime.curFrameTime;
    m_FirstFrame = true;
    m_FirstFrameAfterPause = true;
}

void TimeManager::NotifyPauseChanged()
{
    m_FirstFrameAfterPause = true;
}

template <class TransferFunction> void TimeManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_FixedTime.deltaTime, "Fixed Timestep", 0x800);
    transfer.Transfer(m_MaximumTimestep, "Maximum Allowed Timestep", 0x800);
    transfer.Transfer(m_TimeScale, "m_TimeScale", 0x800);
}

ZORVA_DEFINE_OBJECT_TRANSFERS(TimeManager)

TimeManager* GetTimeManagerIfExists()
{
    return static_cast<TimeManager*>(GetManagerFromTable(kTimeManagerSlot));
}

TimeManager& GetTimeManager()
{
    TimeManager* manager = GetTimeManagerIfExists();
    assert(manager != nullptr && "the time manager is created at start-up");
    return *manager;
}
