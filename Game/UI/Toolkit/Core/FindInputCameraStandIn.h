#pragma once
// FindInputCameraStandIn: stands in for the toolkit input camera's lookup of the input camera that draws a
// layer until that camera exists. It answers none, so panels take the first scene camera that draws their
// layer instead.

#include "Runtime/ScriptInterface/CameraScriptClasses.h"

#include <cstdint>

namespace Toolkit
{
struct FindInputCameraStandIn
{
    // The engine camera of the toolkit input camera drawing the layer: none yet.
    static ZorvaEngine::Camera* EngineCameraForLayer(int32_t) { return nullptr; }
};
} // namespace Toolkit
