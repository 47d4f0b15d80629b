#pragma once
// Device-side view helpers the camera, its render step and every code path that draws with temporary
// matrices share: the vertical mirror of device viewports, pixel and unit-square projections, the viewport of
// a rectangle, the world clip planes in the built-in shader vectors, and scoped savers of the device's
// matrices.

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector4.h"

class GfxDevice;

// Mirrors rect (x, y, width, height in pixels) vertically inside the screen, so a top-left based rectangle
// becomes the device's bottom-left one; nothing while a render texture is the device's active target.
void MirrorViewportVertically(const GfxDevice& device, int rect[4]);
// An orthographic projection over the rectangle (near -1, far 100), half-texel corrected where the device
// uses half-texel offsets; the view becomes identity when asked. halfTexelFlipMode inverts the vertical
// half-texel shift (the pixel-matrix call that also resets the view).
void UsePixelProjection(const Rectf& rect, GfxDevice& device, bool setViewIdentity, bool halfTexelFlipMode);
// The viewport over the render manager's window rectangle (rounded to pixels and mirrored) with its pixel
// projection.
void UseWindowPixelProjection(GfxDevice& device);
// Orthographic 0..1 in x and y with the given planes and an identity view, shifted by half a texel where the
// device uses half-texel offsets unless noHalfTexel.
void UseUnitSquareProjection(float nearPlane, float farPlane, GfxDevice& device, bool noHalfTexel);
// The device viewport of a rectangle: rounded (floor(x + 0.5), floor(y + 0.5), int(width + 0.5),
// int(height + 0.5)), then mirrored.
void ApplyViewportFromRect(GfxDevice& device, const Rectf& rect);
// The six planes of (device projection x device view) into zorva_CameraWorldClipPlanes0..5.
void PublishWorldClipPlanes(GfxDevice& device);

// Saves the device's world, view and projection matrices; restores view, world, projection, then publishes
// the world clip planes.
class MatrixStateGuard
{
  public:
    explicit MatrixStateGuard(GfxDevice& device);
    ~MatrixStateGuard();
    MatrixStateGuard(const MatrixStateGuard&) = delete;
    MatrixStateGuard& operator=(const MatrixStateGuard&) = delete;

  private:
    GfxDevice& m_Device;
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};

// Saves and restores the device's view and projection matrices only.
class ViewProjectionStateGuard
{
  public:
    explicit ViewProjectionStateGuard(GfxDevice& device);
    ~ViewProjectionStateGuard();
    ViewProjectionStateGuard(const ViewProjectionStateGuard&) = delete;
    ViewProjectionStateGuard& operator=(const ViewProjectionStateGuard&) = delete;

  private:
    GfxDevice& m_Device;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};
// Sets the named built-in shader vector / matrix on the device; a name the built-in tables do not know does
// nothing.
void SetBuiltinVector(GfxDevice& device, const char* name, const Vector4f& value);
void SetBuiltinMatrix(GfxDevice& device, const char* name, const Matrix4x4f& value);
