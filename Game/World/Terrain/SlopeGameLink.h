#pragma once
// SlopeGameLink: what the slope's core reads of the game flow and the player family, which sit above it: the
// game camera's camera and the z of its follow offset, whether the end-of-run summary screen shows, the run
// distance and the game state of the game-state manager, the current player's transform and the placement
// manager's player exclusions. The game flow
// fills the entries when its classes are registered with the game's module; an empty entry answers as the
// flow does without its manager (the main camera, the default offset -10, no summary screen, distance 0,
// state 0, no player).

#include "Runtime/ScriptInterface/CameraScriptClasses.h"

#include <cstdint>
#include <functional>

struct SlopeGameLink
{
    std::function<ZorvaEngine::Camera*()> gameCamera;
    std::function<float()> followOffsetZ;
    std::function<bool()> isSummaryScreenShowing;
    // SlopeGameManager.GetDistance: whole units run.
    std::function<float()> runDistance;
    // The game-state manager's state number (3 or more: a run is under way; 5 or more: it is over).
    std::function<int32_t()> gameState;
    // Player.current's transform, null without a current player.
    std::function<ZorvaEngine::Transform*()> currentPlayerTransform;
    // The placement manager's player exclusions for one prefab while a current player exists: true when the
    // prefab duplicates what the player is or wears. A prefab without an interaction trigger fails in free
    // placement; elsewhere its player component is compared instead. Empty: nothing is excluded.
    std::function<bool(ZorvaEngine::GameObject* prefab, bool freePlacement)> prefabDuplicatesPlayer;

    static SlopeGameLink& Get()
    {
        static SlopeGameLink link;
        return link;
    }

    static ZorvaEngine::Camera* GameCamera()
    {
        ZorvaEngine::Camera* camera = Get().gameCamera ? Get().gameCamera() : ZorvaEngine::Camera::get_main();
        return camera != nullptr && !ZorvaEngine::Object::op_Equality(camera, nullptr) ? camera : nullptr;
    }
    static float FollowOffsetZ() { return Get().followOffsetZ ? Get().followOffsetZ() : -10.0f; }
    static bool IsSummaryScreenShowing() { return Get().isSummaryScreenShowing && Get().isSummaryScreenShowing(); }
    static float RunDistance() { return Get().runDistance ? Get().runDistance() : 0.0f; }
    static int32_t GameState() { return Get().gameState ? Get().gameState() : 0; }
    static ZorvaEngine::Transform* CurrentPlayerTransform()
    {
        ZorvaEngine::Transform* t = Get().currentPlayerTransform ? Get().currentPlayerTransform() : nullptr;
        return t != nullptr && !ZorvaEngine::Object::op_Equality(t, nullptr) ? t : nullptr;
    }
};
