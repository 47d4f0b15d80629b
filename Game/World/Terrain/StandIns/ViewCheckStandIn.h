#pragma once
// ViewCheckStandIn: the view range test of the front-end screens until they land (the terrain sweep's
// "near the view" test): true when the point's main-camera viewport x and y both lie within [-1, 1] (the view
// plus one view to its left and below; bounds inclusive; depth not tested; a NaN coordinate passes).
// Without a main camera every point counts as near, so the full sweep runs.

#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"

class ViewCheckStandIn
{
  public:
    static bool IsWithinViewRange(ZorvaEngine::Vector3 point)
    {
        ZorvaEngine::Camera* camera = ZorvaEngine::Camera::get_main();
        if (camera == nullptr || ZorvaEngine::Object::op_Equality(camera, nullptr))
            return true;
        const ZorvaEngine::Vector3 v = camera->WorldToViewportPoint(point);
        return !(v.x < -1.0f || v.x > 1.0f || v.y < -1.0f || v.y > 1.0f);
    }
};
