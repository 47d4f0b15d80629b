#pragma once
// TimeManager (global manager, slot 7): game time. Once per player-loop frame UpdateFrameTime turns elapsed
// real time into a clamped, scaled frame delta; the fixed-step loop asks AdvanceFixedStep for one fixed step
// at a time; everything in between reads m_ActiveTime, which is the fixed base inside a fixed step and the
// frame base otherwise. Stored in "mainData" with three settings: fixed timestep, maximum allowed timestep
// and time scale.
//
// The real clock is GetTimeSinceStartup (Platform/Clock): monotonic seconds as a double. Tests drive it
// with a ManualClock.
//
// Frame order (player loop): UpdateFrameTime first; later AdvanceFixedStep until it answers false, one
// fixed pass per true. Main thread only.

#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Core/Scene/GameTimeSource.h"

#include <cstdint>

// One time base.
struct TimeHolder
{
    double curFrameTime = 0.0;  // seconds, time of the current step
    double lastFrameTime = 0.0; // seconds, time of the previous step
    float deltaTime = 0.0f;     // curFrameTime - lastFrameTime (fixed base: the fixed timestep)
    float smoothDeltaTime = 0.0f;
    float smoothingWeight = 0.0f; // weight of the smoothing filter; 0 after a reset
    float invDeltaTime = 0.0f;    // 1 / deltaTime when deltaTime > 1e-5, else 1
};

// 1 / delta when delta is above 1e-5, else 1 (also used by the particle emitters).
float CalcInvDeltaTime(float delta);

// Also the core's game clock (IGameTimeSource): the delayed calls and behaviours find it in slot 7.
class TimeManager : public GlobalGameManager, public IGameTimeSource
{
    ZORVA_DECLARE_OBJECT_CLASS(TimeManager, GlobalGameManager, 5, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    // Defaults when made from code: fixed timestep 0.02 s, maximum timestep 1/3 s, time scale 1; then
    // ResetTime.
    explicit TimeManager(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);

    // After loading: the fixed base's inverse delta and smoothed delta follow the stored fixed timestep.
    void AwakeAfterLoad(int awakeMode) override;
    // Clamps the fixed timestep to 0.0001..10 s and raises the maximum timestep to at least it; NaNs from
    // data fall back to the defaults and a stored time scale is brought into 0..100.
    void CheckConsistency() override;

    // The frame update, called by the player loop at the start of every frame.
    virtual void UpdateFrameTime();

    // Back to time 0: at construction and when the first level loads.
    void ResetTime();
    // Moves the frame base to the given time (seconds) and re-anchors the real clock to it.
    void SetTime(double time);
    // Grants one fixed step (true) or ends the fixed loop (false).
    bool AdvanceFixedStep();
    // Script fixedDeltaTime setter: clamped to 0.0001..10 s; NaN is ignored.
    void SetFixedDeltaTime(float seconds);
    // Script timeScale setter: 0..100 inclusive; anything else (NaN included) is reported and ignored.
    void SetTimeScale(float scale);
    // Real seconds since the last reset.
    double GetRealtime() const;
    // The level loader calls this once a level is in: the next frame advances nothing, the one after 0.02.
    void DidLoadLevel();
    // Every change of the engine pause state, pausing and resuming alike.
    void NotifyPauseChanged();

    // --- What readers see ----------------------------------------------------------------------------------
    const TimeHolder& GetActiveTime() const { return m_ActiveTime; }
    const TimeHolder& GetDynamicTime() const { return m_DynamicTime; }
    const TimeHolder& GetFixedTime() const { return m_FixedTime; }
    // The active base's time in seconds (scripts read it as float).
    double GetCurTime() const override { return m_ActiveTime.curFrameTime; }
    double GetTimeSinceLevelLoad() const { return m_ActiveTime.curFrameTime + m_LevelLoadOffset; }
    float GetDeltaTime() const { return m_ActiveTime.deltaTime; }
    float GetSmoothDeltaTime() const { return m_ActiveTime.smoothDeltaTime; }
    float GetInvDeltaTime() const { return m_ActiveTime.invDeltaTime; }
    float GetFixedDeltaTime() const { return m_FixedTime.deltaTime; }
    float GetTimeScale() const { return m_TimeScale; }
    float GetMaximumTimestep() const { return m_MaximumTimestep; }
    // Frames since the last reset (script frameCount).
    int GetFrameCount() const override { return m_FrameCount; }
    int GetRenderFrameCount() const { return m_RenderFrameCount; }
    double GetLevelLoadOffset() const { return m_LevelLoadOffset; }
    double GetRealDeltaTime() const { return m_RealDeltaTime; }
    double GetRealtimeStartOfFrame() const { return m_RealtimeStartOfFrame; }
    double GetZeroTime() const { return m_ZeroTime; }
    bool IsUsingFixedTimeStep() const { return m_IsInFixedStep; }
    bool IsFirstFrame() const { return m_FirstFrame; }
    bool IsFirstFrameAfterPause() const { return m_FirstFrameAfterPause; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    static void RegisterClass() { RegisterObjectClass<TimeManager>(); }

  private:
    // Steps 2-4 of SetTime on the frame base (shared with the frame that follows the real clock).
    void FinishFrameStep();

    TimeHolder m_FixedTime;   // deltaTime is the fixed timestep ("Fixed Timestep")
    TimeHolder m_DynamicTime; // frame time
    TimeHolder m_ActiveTime;  // copy of the fixed base inside a fixed step, else of the frame base
    bool m_FirstFrame = true;
    bool m_FirstFrameAfterPause = true;
    bool m_FirstFixedFrameAfterReset = true;
    int32_t m_FrameCount = 0;
    int32_t m_RenderFrameCount = 0;
    double m_ZeroTime = 0.0;     // real-clock value at which game time 0 lies
    double m_RealZeroTime = 0.0; // real-clock value at the last reset
    double m_LevelLoadOffset = 0.0;
    double m_RealtimeStartOfFrame = 0.0;
    double m_RealDeltaTime = 0.0; // unscaled, unclamped real time between the last two normal frame starts
    bool m_IsInFixedStep = false;
    float m_TimeScale = 1.0f;              // 0..100
    float m_MaximumTimestep = 1.0f / 3.0f; // largest frame delta before scaling, seconds
};

// The time manager in global manager slot 7 (null before the managers exist).
TimeManager* GetTimeManagerIfExists();
// The time manager in global manager slot 7; the engine creates it at start-up, so it is there for every
// caller after that.
TimeManager& GetTimeManager();
