#pragma once
// The natives of ZorvaEngine.Camera: projection settings, rectangles and masks, the target texture, the point
// conversions between world, screen and viewport and the ray through a screen point (the camera component's
// own), the main camera and the list of all cameras.

namespace ZorvaEngine
{
void RegisterCameraInternalCalls();
} // namespace ZorvaEngine
