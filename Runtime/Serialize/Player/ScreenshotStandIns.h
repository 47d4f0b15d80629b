#pragma once
// Seams through which screenshots reach the render manager, the cameras and the immediate-mode GUI, which are
// not built yet. The capture needs only the operations below; the render subsystem installs its own
// implementation (SetScreenshotRenderStandIn) when it lands, and tests install one that draws a known picture.
//
// The default answers the device's window rectangle (set when the graphics device was created), has no
// cameras, and renders nothing, so a super-sized capture repeats the frame already in the framebuffer.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"

// The operations of a camera the super-sized capture uses.
class ScreenshotCameraStandIn
{
  public:
    virtual ~ScreenshotCameraStandIn() = default;

    // Normalized viewport (0..1 of the window); setting it rebuilds an automatic projection.
    virtual Rectf GetNormalizedViewportRect() const = 0;
    virtual void SetNormalizedViewportRect(const Rectf& rect) = 0;
    // The camera's rectangle in window pixels.
    virtual Rectf GetPixelRect() const = 0;
    virtual bool IsOrthographic() const = 0;
    // Column-major; rebuilt first when the camera computes it automatically and it is out of date.
    virtual Matrix4x4f GetProjectionMatrix() = 0;
    // Gives the camera an explicit projection, switching the automatic one off.
    virtual void SetProjectionMatrix(const Matrix4x4f& matrix) = 0;
    // Switches back to the automatic projection and marks it for recomputation.
    virtual void ResetProjectionMatrix() = 0;
};

class ScreenshotRenderStandIn
{
  public:
    virtual ~ScreenshotRenderStandIn() = default;

    // The render manager's window rectangle in pixels (x, y, width, height).
    virtual Rectf GetWindowRect() const;
    // The instance IDs of the render manager's on-screen camera list, in list order.
    virtual void GetOnScreenCameraIDs(core::vector<int>& outInstanceIDs) const { outInstanceIDs.clear(); }
    // The camera of an instance ID, or null when it no longer exists.
    virtual ScreenshotCameraStandIn* ResolveCamera(int instanceID) const { return nullptr; }
    // Renders every on-screen camera of the list in order, each into its own pixel rectangle.
    virtual void RenderCameras() {}
    // A repaint pass of the immediate-mode GUI.
    virtual void RepaintGUI() {}
};

// The installed render side (the default until one is installed). Passing null restores the default; the
// installed object must outlive its use.
ScreenshotRenderStandIn& GetScreenshotRenderStandIn();
void SetScreenshotRenderStandIn(ScreenshotRenderStandIn* renderer);
