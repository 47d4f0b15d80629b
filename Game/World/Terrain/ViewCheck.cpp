/*
 * Projects the point through the main camera and tests the resulting viewport coordinates,
 * answering false when there is no camera.
 */
#include "Game/World/Terrain/ViewCheck.h"

#include "Runtime/ScriptInterface/CameraScriptClasses.h"

bool ViewCheck::IsWithinViewRange(ZorvaEngine::Vector3 point)
{
    ZorvaEngine::Camera* camera = ZorvaEngine::Camera::get_main();
    if (camera == nullptr || ZorvaEngine::Object::op_Equality(camera, nullptr))
        return false;
    const ZorvaEngine::Vector3 v = camera->WorldToViewportPoint(point);
    // Rejection is tested and then negated because comparisons with NaN are false, which lets NaN
    // through.
    return !(v.x < -1.0f || v.x > 1.0f || v.y < -1.0f || v.y > 1.0f);
}
