// Shadows through the started player's real frames on Mesa's OpenGL ES 2.0: a cube over a plane, both with the
// level's built-in "Diffuse", lit by one shadowed light at a time (spot, point, directional). Against the same
// frame with the light's shadows off, the pixels are darker where the test's own ray cast puts the cube's shadow
// on the plane and unchanged everywhere else (the cube's lit faces show no self-shadowing).

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/MeshFilter.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/ScriptMapper.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Serialize/Player/PlayerLoop.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"
#include "Tests/Serialize/Player/Wiring/StartedPlayerOnMesaTest.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
constexpr int kShadowLayer = 12;
constexpr float kDegrees = 3.14159265358979f / 180.0f;
// The cube (centre, half size) floats over the plane y = 0, which spans [-kPlaneHalf, kPlaneHalf] in x and z.
const Vector3f kCubeCentre(0.0f, 1.5f, 0.0f);
constexpr float kCubeHalf = 1.0f;
constexpr float kPlaneHalf = 8.0f;
// Local lights stand behind the cube and to its right, as the camera sees it; the shadow falls in front.
const Vector3f kLocalLightPosition(3.0f, 4.0f, 3.0f);

Mesh* NewMesh()
{
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->Reset();
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return mesh;
}

// Quads (four corners clockwise seen from the side the normal points to) into one mesh.
Mesh* MakeMesh(const std::vector<std::vector<Vector3f>>& quads, const std::vector<Vector3f>& normals)
{
    std::vector<Vector3f> positions, vertexNormals;
    std::vector<Vector2f> uvs;
    std::vector<uint16_t> indices;
    for (size_t q = 0; q < quads.size(); ++q)
    {
        const uint16_t b = static_cast<uint16_t>(positions.size());
        for (int i = 0; i < 4; ++i)
        {
            positions.push_back(quads[q][i]);
            vertexNormals.push_back(normals[q]);
            uvs.emplace_back(i == 1 || i == 2 ? 1.0f : 0.0f, i >= 2 ? 1.0f : 0.0f);
        }
        indices.insert(indices.end(), {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2), b,
                                       static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3)});
    }
    Mesh* mesh = NewMesh();
    mesh->SetVertices(positions.data(), positions.size());
    mesh->SetNormals(vertexNormals.data(), vertexNormals.size());
    mesh->SetUv(0, uvs.data(), uvs.size());
    mesh->SetSubMeshCount(1);
    mesh->SetIndices(indices.data(), static_cast<uint32_t>(indices.size()), 0, kMeshTopologyTriangles,
                     kMeshIndices16Bit);
    mesh->RecalculateBounds();
    return mesh;
}

Mesh* MakePlaneMesh()
{
    const float h = kPlaneHalf;
    return MakeMesh({{Vector3f(-h, 0, -h), Vector3f(-h, 0, h), Vector3f(h, 0, h), Vector3f(h, 0, -h)}},
                    {Vector3f(0, 1, 0)});
}

Mesh* MakeCubeMesh()
{
    const float s = kCubeHalf;
    auto p = [s](int x, int y, int z) { return Vector3f(x * s, y * s, z * s); };
    return MakeMesh({{p(-1, 1, -1), p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1)},
                     {p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), p(-1, -1, 1)},
                     {p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), p(1, -1, -1)},
                     {p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), p(-1, -1, 1)},
                     {p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), p(-1, -1, -1)},
                     {p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), p(1, -1, 1)}},
                    {Vector3f(0, 1, 0), Vector3f(0, -1, 0), Vector3f(0, 0, -1), Vector3f(0, 0, 1), Vector3f(-1, 0, 0),
                     Vector3f(1, 0, 0)});
}

// The ray's entry distance into the cube, or a negative value when it misses it.
float RayIntoCube(const Vector3f& origin, const Vector3f& direction)
{
    float tMin = 0.0f, tMax = 1e9f;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float low = kCubeCentre[axis] - kCubeHalf;
        const float high = kCubeCentre[axis] + kCubeHalf;
        if (std::fabs(direction[axis]) < 1e-8f)
        {
            if (origin[axis] < low || origin[axis] > high)
                return -1.0f;
            continue;
        }
        float t0 = (low - origin[axis]) / direction[axis];
        float t1 = (high - origin[axis]) / direction[axis];
        if (t0 > t1)
            std::swap(t0, t1);
        tMin = std::max(tMin, t0);
        tMax = std::min(tMax, t1);
        if (tMin > tMax)
            return -1.0f;
    }
    return tMin;
}

enum PixelKind
{
    kOther,     // sky, the cube, or the plane's rim
    kPlaneLit,  // the plane where the light reaches it
    kPlaneShade // the plane in the cube's shadow
};

class ShadowSceneMesaTest : public StartedPlayerOnMesaTest
{
  protected:
    void SetUp() override { StartPlayerOnMesa("zorva-shadow-scene"); }

    // Looks at the cube from the front, above, in perspective; only the test layer.
    Camera& SetUpCamera()
    {
        return AimLevelCamera(Vector3f(0.0f, 7.0f, -7.0f), Vector3f(40.0f, 0.0f, 0.0f), kShadowLayer);
    }

    void MakeRenderer(const char* name, Mesh* mesh, const Vector3f& position, const ColorRGBAf& colour)
    {
        ScriptMapper* mapper = GetScriptMapperPtr();
        ASSERT_NE(mapper, nullptr);
        Shader* diffuse = mapper->FindShader("Diffuse");
        ASSERT_NE(diffuse, nullptr);
        Material* material = Material::CreateWithShader(diffuse, 0);
        material->SetColor(Lumaquill::FastPropertyName::Make("_Color"), colour);
        GameObject* owner = MakeGameObjectFromCode(name);
        owner->SetLayer(kShadowLayer);
        owner->GetTransformPtr()->SetPosition(position);
        auto* filter = static_cast<MeshFilter*>(AddComponent(*owner, MeshFilter::kClassID));
        filter->m_Mesh = PPtr<Mesh>(mesh);
        auto* renderer = static_cast<MeshRenderer*>(AddComponent(*owner, MeshRenderer::kClassID));
        renderer->SetMaterialCount(1);
        renderer->SetMaterialAt(0, PPtr<Material>(material));
    }

    // The level's own light goes dark; the test's light is the only one.
    Light* SetUpScene(LightKind kind)
    {
        if (GameObject* sunObject = FindGameObjectNamed("Directional Light"))
            if (Light* sun = static_cast<Light*>(sunObject->FindComponentOfExactClass(Light::kClassID)))
                sun->SetIntensity(0.0f);
        SetUpCamera();
        MakeRenderer("Plane", MakePlaneMesh(), Vector3f(0, 0, 0), ColorRGBAf(0.9f, 0.9f, 0.9f, 1.0f));
        MakeRenderer("Cube", MakeCubeMesh(), kCubeCentre, ColorRGBAf(0.8f, 0.6f, 0.4f, 1.0f));
        GameObject* owner = MakeGameObjectFromCode("Shadow Light");
        Light* light = static_cast<Light*>(AddComponent(*owner, Light::kClassID));
        light->SetType(kind);
        if (kind == LightKind::Directional)
            owner->GetTransformPtr()->SetLocalEulerAngles(Vector3f(55.0f, 225.0f, 0.0f));
        else
        {
            owner->GetTransformPtr()->SetPosition(kLocalLightPosition);
            owner->GetTransformPtr()->SetLocalEulerAngles(Vector3f(50.0f, 225.0f, 0.0f));
            light->SetRange(25.0f);
            light->SetSpotAngle(120.0f);
        }
        light->SetColor(ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
        light->SetIntensity(0.6f);
        light->GetShadows().m_Type = 1;
        light->GetShadows().m_Resolution = 3;
        light->GetShadows().m_Strength = 1.0f;
        return light;
    }

    // Where the pixel centre (with an offset in pixels) looks: the plane lit, the plane in shadow, or other.
    static PixelKind Classify(Camera& camera, const Light& light, float x, float y)
    {
        const Ray ray = camera.ScreenPointToRay(Vector2f(x, y));
        if (ray.direction.y >= -1e-4f)
            return kOther;
        const float t = -ray.origin.y / ray.direction.y;
        const Vector3f hit = ray.origin + ray.direction * t;
        if (std::fabs(hit.x) > kPlaneHalf - 0.5f || std::fabs(hit.z) > kPlaneHalf - 0.5f)
            return kOther;
        const float cube = RayIntoCube(ray.origin, ray.direction);
        if (cube >= 0.0f && cube < t)
            return kOther;
        Vector3f towardsLight;
        float reach = 1e9f;
        if (light.GetType() == LightKind::Directional)
            towardsLight = -light.GetForward();
        else
        {
            const Vector3f offset = light.GetWorldPosition() - hit;
            reach = Magnitude(offset);
            towardsLight = offset / reach;
            // Well inside the spot's cone, so that the cone's own edge is not mistaken for a shadow.
            if (light.GetType() == LightKind::Spot &&
                Dot(-towardsLight, light.GetForward()) < std::cos(45.0f * kDegrees))
                return kOther;
        }
        const float blocked = RayIntoCube(hit, towardsLight);
        return blocked >= 0.0f && blocked < reach ? kPlaneShade : kPlaneLit;
    }

    // The kind of the pixel when its centre and the points a pixel around it agree; else other (an edge).
    static PixelKind StableKind(Camera& camera, const Light& light, int x, int y)
    {
        const PixelKind centre = Classify(camera, light, x + 0.5f, y + 0.5f);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (Classify(camera, light, x + 0.5f + dx, y + 0.5f + dy) != centre)
                    return kOther;
        return centre;
    }

    static int Brightness(const uint8_t* p) { return p[0] + p[1] + p[2]; }

    RGBAImage Frame()
    {
        EXPECT_TRUE(PlayerLoop());
        EXPECT_TRUE(PlayerLoop());
        return m_Shell.presented;
    }

    // The shadowed frame against the unshadowed one.
    void ExpectShadowOfTheCube(LightKind kind, const char* name)
    {
        Light* light = SetUpScene(kind);
        ASSERT_NE(light, nullptr);
        const RGBAImage shadowed = Frame();
        light->GetShadows().m_Type = 0;
        const RGBAImage plain = Frame();
        ASSERT_EQ(shadowed.width, kMesaPlayerWindow);
        Camera& camera = *GetRenderManager().GetScreenCameras()[0].Resolve();
        int inside = 0, outside = 0;
        for (int y = 0; y < kMesaPlayerWindow; ++y)
            for (int x = 0; x < kMesaPlayerWindow; ++x)
            {
                const PixelKind kind = StableKind(camera, *light, x, y);
                const uint8_t* s = shadowed.At(x, y);
                const uint8_t* p = plain.At(x, y);
                if (kind == kPlaneShade)
                {
                    EXPECT_LT(Brightness(s) + 8, Brightness(p)) << name << " pixel (" << x << ", " << y << ")";
                    ++inside;
                }
                else if (kind == kPlaneLit || Classify(camera, *light, x + 0.5f, y + 0.5f) == kOther)
                {
                    // Off the shadow's edge (one pixel either way) nothing changes.
                    bool nearEdge = false;
                    for (int dy = -1; dy <= 1 && !nearEdge; ++dy)
                        for (int dx = -1; dx <= 1 && !nearEdge; ++dx)
                            nearEdge = Classify(camera, *light, x + 0.5f + dx, y + 0.5f + dy) == kPlaneShade;
                    if (nearEdge)
                        continue;
                    for (int c = 0; c < 3; ++c)
                        EXPECT_NEAR(s[c], p[c], 3) << name << " pixel (" << x << ", " << y << ") channel " << c;
                    ++outside;
                }
            }
        EXPECT_GE(inside, 6) << name;
        EXPECT_GE(outside, 300) << name;
        if (HasFailure() || std::getenv("ZORVA_KEEP_SHADOW_FRAMES") != nullptr)
        {
            WritePNG(std::string(name) + "_shadowed.png", shadowed);
            WritePNG(std::string(name) + "_plain.png", plain);
        }
    }
};
} // namespace

TEST_F(ShadowSceneMesaTest, ASpotLightDarkensThePlaneWhereTheCubeBlocksItAndNothingElse)
{
    ExpectShadowOfTheCube(LightKind::Spot, "shadow_spot");
}

TEST_F(ShadowSceneMesaTest, APointLightDarkensThePlaneWhereTheCubeBlocksItAndNothingElse)
{
    ExpectShadowOfTheCube(LightKind::Point, "shadow_point");
}

TEST_F(ShadowSceneMesaTest, ADirectionalLightDarkensThePlaneWhereTheCubeBlocksItAndNothingElse)
{
    ExpectShadowOfTheCube(LightKind::Directional, "shadow_directional");
}
