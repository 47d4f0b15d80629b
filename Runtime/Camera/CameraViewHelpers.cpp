/*
 * Sets viewports, projections and built-in shader values on the graphics device, reading the
 * device's current state to settle the details. An active render texture switches off viewport
 * mirroring and reverses the vertical half-texel shift, so the target has to be bound before these
 * calls. The viewport setters round to whole pixels first and mirror last. The guards copy
 * matrices when constructed and write them back when destroyed, so they nest by scope.
 */
#include "Runtime/Camera/CameraViewHelpers.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Input/ScreenManager.h"

#include <algorithm>
#include <cmath>

namespace
{
bool RenderTextureIsActive(const GfxDevice& device)
{
    return device.GetActiveRenderTexture() != nullptr;
}

// Shifts the translation column by half a texel in device units: x by half of e[0], y by half of e[5] with
// the sign chosen by the target (a render texture is addressed the other way up), inverted on request.
void ApplyHalfTexelOffset(const GfxDevice& device, Matrix4x4f& m, bool invertVertical)
{
    if (!device.UsesHalfTexelOffset())
        return;
    float sign = RenderTextureIsActive(device) ? -1.0f : 1.0f;
    if (invertVertical)
        sign = -sign;
    // For a projection 800 pixels wide the x scale is 2 / 800 = 0.0025, so x moves by -0.00125,
    // half a pixel in clip space.
    m.Get(0, 3) -= 0.5f * m.Get(0, 0);
    m.Get(1, 3) -= sign * 0.5f * m.Get(1, 1);
}
} // namespace

void MirrorViewportVertically(const GfxDevice& device, int rect[4])
{
    if (RenderTextureIsActive(device))
        return;
    // A device whose window coordinates start at the bottom left, as cameras' rectangles do, takes them as
    // they are; mirrored there, a camera at the top of the screen would draw at the bottom.
    if (device.UsesBottomLeftOrigin() && !device.GetInvertProjectionMatrix())
        return;
    const ScreenManager* screen = GetScreenManagerPtr();
    if (screen == nullptr)
        return;
    // On a screen 600 high, y 100 and height 200 give top 500 and bottom 300: the result is y 300,
    // height 200. With y 500 the bottom would be -100, so y is clamped to 0 and the height shrinks
    // to 100.
    const int top = screen->GetHeight() - rect[1];
    const int bottom = top - rect[3];
    rect[1] = std::max(0, std::min(bottom, top));
    rect[3] = std::max(bottom, top) - rect[1];
}

void UsePixelProjection(const Rectf& rect, GfxDevice& device, bool setViewIdentity, bool halfTexelFlipMode)
{
    Matrix4x4f projection;
    projection.SetOrtho(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height, -1.0f, 100.0f);
    // The flip flag has no effect unless the view is reset too.
    ApplyHalfTexelOffset(device, projection, halfTexelFlipMode && setViewIdentity);
    device.SetProjectionMatrix(projection);
    if (setViewIdentity)
        device.SetViewMatrix(Matrix4x4f::identity);
}

void UseWindowPixelProjection(GfxDevice& device)
{
    const RenderManager* manager = GetRenderManagerPtr();
    const Rectf window = manager != nullptr ? manager->WindowArea() : Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    const Rectf pixels = RoundRectToPixels(window);
    int viewport[4] = {static_cast<int>(pixels.x), static_cast<int>(pixels.y), static_cast<int>(pixels.width),
                       static_cast<int>(pixels.height)};
    // Only the viewport is mirrored; the projection below keeps the unmirrored rectangle.
    MirrorViewportVertically(device, viewport);
    device.SetViewport(viewport);
    UsePixelProjection(pixels, device, true, true);
}

void UseUnitSquareProjection(float nearPlane, float farPlane, GfxDevice& device, bool noHalfTexel)
{
    Matrix4x4f projection;
    projection.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, nearPlane, farPlane);
    if (device.UsesHalfTexelOffset() && !noHalfTexel)
    {
        int viewport[4] = {0, 0, 0, 0};
        // The shift is derived from the viewport in force, so that has to be set before this call.
        // An empty viewport leaves the projection unshifted, which avoids a division by zero.
        device.GetViewport(viewport);
        if (viewport[2] > 0 && viewport[3] > 0)
        {
            const float sign = RenderTextureIsActive(device) ? -1.0f : 1.0f;
            Matrix4x4f shift;
            shift.Get(0, 3) = -0.5f / static_cast<float>(viewport[2]);
            shift.Get(1, 3) = sign * 0.5f / static_cast<float>(viewport[3]);
            projection = shift * projection;
        }
    }
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(Matrix4x4f::identity);
}

void ApplyViewportFromRect(GfxDevice& device, const Rectf& rect)
{
    // The origin uses floor because a cast rounds negative values towards zero: x -0.7 becomes -1,
    // where casting -0.2 would give 0.
    int viewport[4] = {static_cast<int>(std::floor(rect.x + 0.5f)), static_cast<int>(std::floor(rect.y + 0.5f)),
                       static_cast<int>(rect.width + 0.5f), static_cast<int>(rect.height + 0.5f)};
    MirrorViewportVertically(device, viewport);
    device.SetViewport(viewport);
}

void PublishWorldClipPlanes(GfxDevice& device)
{
    Vector4f planes[6];
    // Projection times view maps world space to clip space, so the planes come out in world space.
    PlanesFromMatrix(device.GetProjectionMatrix() * device.GetViewMatrix(), planes);
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    for (int i = 0; i < 6; ++i)
        values.SetVectorParam(kShaderVecCameraWorldClipPlanes0 + i, planes[i]);
}

MatrixStateGuard::MatrixStateGuard(GfxDevice& device)
    : m_Device(device), m_World(device.GetWorldMatrix()), m_View(device.GetViewMatrix()),
      m_Projection(device.GetProjectionMatrix())
{
}

MatrixStateGuard::~MatrixStateGuard()
{
    m_Device.SetViewMatrix(m_View);
    m_Device.SetWorldMatrix(m_World);
    m_Device.SetProjectionMatrix(m_Projection);
    // Comes last because the planes are computed from the view and projection just restored.
    PublishWorldClipPlanes(m_Device);
}

ViewProjectionStateGuard::ViewProjectionStateGuard(GfxDevice& device)
    : m_Device(device), m_View(device.GetViewMatrix()), m_Projection(device.GetProjectionMatrix())
{
}

// Clip planes published while this guard was alive stay in the shader values; they are not
// recomputed here.
ViewProjectionStateGuard::~ViewProjectionStateGuard()
{
    m_Device.SetViewMatrix(m_View);
    m_Device.SetProjectionMatrix(m_Projection);
}

void SetBuiltinVector(GfxDevice& device, const char* name, const Vector4f& value)
{
    int index = -1;
    if (FindBuiltinVector(name, index) && index >= 0 && index < kShaderVecCount)
        device.GetBuiltinParamValues().SetVectorParam(index, value);
}

void SetBuiltinMatrix(GfxDevice& device, const char* name, const Matrix4x4f& value)
{
    int index = -1;
    if (FindBuiltinMatrix(name, index) && index >= 0 && index < kShaderMatCount)
        device.GetBuiltinParamValues().SetMatrixParam(index, value);
}
