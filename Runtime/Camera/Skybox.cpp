#include "Runtime/Camera/Skybox.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraViewHelpers.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Lumaquill/RuntimeShader.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Shader.h"

namespace
{
struct SkyVertex
{
    float x, y, z, u, v;
};

// Six faces of four vertices: position and texture coordinate.
constexpr SkyVertex kSkyCube[6][4] = {
    {{-1, 1, 1, 0, 1}, {1, 1, 1, 1, 1}, {1, -1, 1, 1, 0}, {-1, -1, 1, 0, 0}},
    {{1, 1, -1, 0, 1}, {-1, 1, -1, 1, 1}, {-1, -1, -1, 1, 0}, {1, -1, -1, 0, 0}},
    {{1, 1, 1, 0, 1}, {1, 1, -1, 1, 1}, {1, -1, -1, 1, 0}, {1, -1, 1, 0, 0}},
    {{-1, 1, -1, 0, 1}, {-1, 1, 1, 1, 1}, {-1, -1, 1, 1, 0}, {-1, -1, -1, 0, 0}},
    {{-1, 1, -1, 0, 1}, {1, 1, -1, 1, 1}, {1, 1, 1, 1, 0}, {-1, 1, 1, 0, 0}},
    {{-1, -1, 1, 0, 1}, {1, -1, 1, 1, 1}, {1, -1, -1, 1, 0}, {-1, -1, -1, 0, 0}},
};
} // namespace

Matrix4x4f SkyCubeWorldMatrix(const Vector3f& cameraPosition, float farPlane, bool twoEyes)
{
    const float scale = twoEyes ? farPlane * 0.99f * 0.57735026f : 10.0f * farPlane;
    Matrix4x4f world;
    world.SetScale(Vector3f(scale, scale, scale));
    world.Get(0, 3) = cameraPosition.x;
    world.Get(1, 3) = cameraPosition.y;
    world.Get(2, 3) = cameraPosition.z;
    return world;
}

void PinSkyProjectionDepth(Matrix4x4f& projection, float nearPlane)
{
    projection.Get(2, 2) = -0.999999f;
    projection.Get(3, 2) = -1.0f;
    projection.Get(2, 3) = -1.999999f * nearPlane;
}

void PaintSkyCube(Material* material, Camera& camera)
{
    if (material == nullptr)
        return;
    Shader* shader = material->GetShader();
    GfxDevice& device = GetGfxDevice();
    MatrixStateGuard guard(device);
    const float nearPlane = 0.01f * camera.GetNear();
    const bool twoEyes = camera.WantsTwoEyes();
    const Matrix4x4f world = SkyCubeWorldMatrix(camera.GetPosition(), camera.GetFar(), twoEyes);
    device.SetWorldMatrix(world);
    if (!twoEyes)
    {
        Matrix4x4f projection = camera.GetOrthographic() ? Matrix4x4f::identity : camera.SkyProjection(nearPlane);
        PinSkyProjectionDepth(projection, nearPlane);
        device.SetProjectionMatrix(projection);
    }
    Lumaquill::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return;
    const int active = runtime->GetActiveSubShaderIndex();
    if (active < 0 || active >= runtime->GetSubShaderCount())
        return;
    const int passes = runtime->GetSubShader(active).GetPassCount();
    if (passes == 6)
    {
        for (int face = 0; face < 6; ++face)
        {
            if (material->SetPass(face, active) == nullptr)
                continue;
            device.ImmediateBegin(kPrimitiveQuads);
            for (const SkyVertex& v : kSkyCube[face])
            {
                device.ImmediateTexCoordAllUnits(v.u, v.v, 0.0f);
                device.ImmediateVertex(v.x, v.y, v.z);
            }
            device.ImmediateEnd();
        }
        return;
    }
    for (int pass = 0; pass < passes; ++pass)
    {
        if (material->SetPass(pass, active) == nullptr)
            continue;
        device.ImmediateBegin(kPrimitiveQuads);
        for (const auto& face : kSkyCube)
            for (const SkyVertex& v : face)
            {
                device.ImmediateTexCoordAllUnits(v.x, v.y, v.z);
                device.ImmediateVertex(v.x, v.y, v.z);
            }
        device.ImmediateEnd();
    }
}
