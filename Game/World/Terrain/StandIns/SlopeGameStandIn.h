#pragma once
// SlopeGameStandIn: what the terrain worlds read of the game flow until the game-state manager and the game
// camera (which sit above this area) are wired to them: the game camera's camera (the main camera here),
// the z of its follow offset (its default, -10) and whether the end-of-run summary screen shows.

#include "Runtime/ScriptInterface/CameraScriptClasses.h"

class SlopeGameStandIn
{
  public:
    static inline float followOffsetZ = -10.0f;
    static inline bool summaryScreenShowing = false;

    static ZorvaEngine::Camera* GameCamera()
    {
        ZorvaEngine::Camera* camera = ZorvaEngine::Camera::get_main();
        return camera != nullptr && !ZorvaEngine::Object::op_Equality(camera, nullptr) ? camera : nullptr;
    }
    static bool IsSummaryScreenShowing() { return summaryScreenShowing; }
    static void ResetForTests()
    {
        followOffsetZ = -10.0f;
        summaryScreenShowing = false;
    }
};
