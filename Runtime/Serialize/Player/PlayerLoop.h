#pragma once
// PlayerLoop: the engine's frame, called by the shell once per display refresh on the main thread (and once
// more when the application resigns active). It runs every per-frame service in one fixed order: time,
// downloads, background-load integration, input, start-up calls, the fixed-step loop, behaviour updates,
// animation, particles, rendering and presentation, end-of-frame maintenance. Services of modules that may
// be absent are reached through PlayerServices and ModuleHookTable (PlayerServices.h) and skipped while
// empty. The device's side of the frame (validity, begin, end, present, statistics) is the device frame cycle
// (GfxFrameCycle) on the current device; without a device the frame runs as if it were valid and presents
// nothing.

#include <cstdint>

// Machine ticks (nanoseconds of the monotonic clock) spent in the frame's phases since the last
// presentation, and the fixed steps of the frame.
struct FrameTimingStats
{
    int64_t fixedBehaviourUpdate = 0;
    int64_t fixedPhysics = 0;
    int64_t behaviourUpdate = 0;
    int64_t delayedCalls = 0;
    int64_t skinning = 0;
    int64_t animation = 0;
    int64_t rendering = 0;
    int32_t fixedStepCount = 0;
};

// True when the frame ran (also for a rejected recursive call), false when a lost device skipped it.
bool PlayerLoop();
const FrameTimingStats& GetFrameTimingStats();

// The loop's state, for the shell and tests: a frame rendered and not presented yet (a device that presents
// late), a frame presented since the start or the last resolution change.
bool IsInPlayerLoop();
bool IsFramePending();
bool HasPresentedFrame();
// Clears the loop's bytes and the statistics (player start-up and tests).
void ResetPlayerLoopState();
