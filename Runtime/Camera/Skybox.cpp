/*
 * Chooses a camera's sky material and draws it on a cube centred on the camera. An enabled Skybox
 * component on the camera's object is preferred, with the render settings as the fallback.
 * PaintSkyCube sets the matrices first and then goes by the pass count of the active subshader:
 * six passes draw one face each through the dynamic vertex buffer, while any other number draws
 * the whole cube once per pass in immediate mode.
 */
#include "Runtime/Camera/Skybox.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraViewHelpers.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Graphics/Lumaquill/RuntimeShader.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Shader.h"

#include <cstring>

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
// Position and first texture coordinate, 20 bytes a vertex, as the sky cube's table stores them.
constexpr uint32_t kSkyFaceChannels = (1u << kVertexChannelVertex) | (1u << kVertexChannelTexCoord0);
// DrawSkyFace copies table rows as raw bytes, so padding or an extra field would shift the
// vertices in the chunk. A face is 4 * 20 = 80 bytes.
static_assert(sizeof(SkyVertex) == 20, "a sky vertex is a position and a texture coordinate");

// Face i of a six-sided sky through the device's dynamic vertex buffer; false when no chunk was given.
bool DrawSkyFace(GfxDevice& device, int face, const VertexChannelMap& channels)
{
    DynamicVBO& vbo = device.GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    if (!vbo.GetChunk(kSkyFaceChannels, 4, 0, kDrawQuads, &vertices, &indices) || vertices == nullptr)
        return false;
    std::memcpy(vertices, kSkyCube[face], sizeof(kSkyCube[face]));
    vbo.ReleaseChunk(4, 0);
    vbo.DrawChunk(channels);
    return true;
}
} // namespace

ZORVA_DEFINE_OBJECT_TRANSFERS(Skybox)

Skybox::Skybox(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}

Material* Skybox::ResolveSkyMaterial(const Skybox& skybox)
{
    return dynamic_cast<Material*>(skybox.m_CustomSkybox.Resolve());
}

Material* FindCameraSkyMaterial(const Camera& camera)
{
    if (const GameObject* owner = camera.GetGameObjectPtr())
    {
        // The exact-class lookup is what makes the static_cast valid. A disabled component, or one
        // whose material does not resolve, falls through to the render settings.
        const auto* skybox = static_cast<const Skybox*>(owner->FindComponentOfExactClass(Skybox::kClassID));
        if (skybox != nullptr && skybox->GetEnabled())
            if (Material* material = Skybox::ResolveSkyMaterial(*skybox))
                return material;
    }
    const RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? dynamic_cast<Material*>(settings->m_SkyboxMaterial.Resolve()) : nullptr;
}

Matrix4x4f SkyCubeWorldMatrix(const Vector3f& cameraPosition, float farPlane, bool twoEyes)
{
    // 0.57735026 is 1/sqrt(3), so with two eyes the cube's corners lie at 0.99 of the far
    // distance: far 1000 gives a scale of about 571.6 and corners at 990. With one eye the scale
    // is 10000, well past the far plane, which relies on the pinned depth.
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
    // For a perspective matrix, a point at distance d gets the depth 0.999999 - 1.999999 *
    // nearPlane / d. That is -1 at the near plane and stays just below 1 however far the point is,
    // so the far plane does not clip the sky.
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
    // With two eyes the projection is left as it is, which is why SkyCubeWorldMatrix keeps that
    // cube inside the far plane.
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
            // Pass i belongs to face i, so a pass that cannot be set loses just its own face.
            const VertexChannelMap* channels = material->SetPass(face, active);
            if (channels != nullptr)
                DrawSkyFace(device, face, *channels);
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
                // The position doubles as the texture coordinate, giving a direction from the
                // cube's centre; the table's u and v are not used here.
                device.ImmediateTexCoordAllUnits(v.x, v.y, v.z);
                device.ImmediateVertex(v.x, v.y, v.z);
            }
        device.ImmediateEnd();
    }
}
