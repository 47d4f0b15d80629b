// Cloth through the started player's real frames on Mesa's OpenGL ES 2.0, on a manual clock of one sixtieth of a
// second per frame, with the recording kit installed for the whole player (it moves no particle, so the results
// are the ones a test scripts): a skinned cloth on a skinned mesh whose vertices the frame's cloth skinning pass
// hands to it and whose simulated results the cloth step reads back into the renderer's skinned vertices, with
// the distances fading in from the first LateUpdate, the root's motion becoming the cloth's acceleration, a mesh
// without normals, a replaced mesh and the cloth scenes; and an interactive cloth quad drawn by the forward loop,
// whose coverage is read back from the presented frame (written as PNG files when it fails).

#include "Platform/Clock/ManualClock.h"
#include "Platform/Physics3D/RecordingPhysicsKit.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Skinning/SkinnedMeshRenderer.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/ScriptMapper.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/ClothRenderer.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Serialize/Player/PlayerLoop.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"
#include "Tests/Serialize/Player/Wiring/StartedPlayerOnMesaTest.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr int kClothLayer = 13;
constexpr double kFrame = 1.0 / 60.0;

// The recording kit with the constraint positions the engine last gave a cloth in view.
class ClothProbeKit : public physkit::RecordingPhysicsKit
{
  public:
    std::vector<physkit::Vec3> ConstrainPositions(physkit::ClothHandle cloth)
    {
        const ClothRecord* record = FindCloth(cloth);
        return record != nullptr ? record->constrainPositions : std::vector<physkit::Vec3>();
    }
};

std::string HandleText(physkit::ClothHandle cloth)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%08x", cloth);
    return text;
}

// The numbers after "<call> <cloth handle>" (and after "stride <n>" when there is one) of each logged line.
std::vector<std::vector<float>> LoggedValues(const std::vector<std::string>& log, const std::string& call,
                                             physkit::ClothHandle cloth)
{
    std::vector<std::vector<float>> found;
    const std::string head = call + " " + HandleText(cloth);
    for (const std::string& line : log)
    {
        if (line.rfind(head, 0) != 0)
            continue;
        size_t at = head.size();
        if (line.compare(at, 8, " stride ") == 0)
            at = line.find(' ', at + 8);
        std::vector<float> values;
        const char* p = at == std::string::npos ? "" : line.c_str() + at;
        char* end = nullptr;
        for (float v = std::strtof(p, &end); end != p; v = std::strtof(p, &end))
        {
            values.push_back(v);
            p = end;
        }
        found.push_back(values);
    }
    return found;
}

Mesh* NewMesh(const std::vector<Vector3f>& positions, const std::vector<uint16_t>& indices, bool normals,
              const Vector3f& normal)
{
    auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->Reset();
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    mesh->SetVertices(positions.data(), positions.size());
    if (normals)
    {
        const std::vector<Vector3f> all(positions.size(), normal);
        mesh->SetNormals(all.data(), all.size());
    }
    mesh->SetSubMeshCount(1);
    mesh->SetIndices(indices.data(), static_cast<uint32_t>(indices.size()), 0, kMeshTopologyTriangles,
                     kMeshIndices16Bit);
    mesh->RecalculateBounds();
    return mesh;
}

// Every vertex on bone 0, whose bind pose is the identity.
void SkinToOneBone(Mesh& mesh)
{
    std::vector<BoneInfluence> influences(mesh.GetVertexCount());
    for (BoneInfluence& influence : influences)
        influence.weight[0] = 1.0f;
    mesh.SetBoneWeights(influences.data(), influences.size());
    const Matrix4x4f bindPose = Matrix4x4f::identity;
    mesh.SetBindposes(&bindPose, 1);
}

// A box of 12 vertices (four corners of its front face listed twice) welding to 8.
Mesh* MakeTwelveToEight(bool normals)
{
    Mesh* mesh = NewMesh({{0, 0, 0},
                          {1, 0, 0},
                          {1, 1, 0},
                          {0, 1, 0},
                          {0, 0, 1},
                          {1, 0, 1},
                          {1, 1, 1},
                          {0, 1, 1},
                          {0, 0, 0},
                          {1, 0, 0},
                          {1, 1, 0},
                          {0, 1, 0}},
                         {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 8, 4, 5, 8, 5, 9, 11, 10, 6, 11, 6, 7}, normals,
                         Vector3f(0, 0, -1));
    SkinToOneBone(*mesh);
    return mesh;
}

// A square in the z = 0 plane facing -z (its corners clockwise as seen from there), half wide each way.
Mesh* MakeQuad(float half)
{
    return NewMesh({{-half, half, 0}, {half, half, 0}, {half, -half, 0}, {-half, -half, 0}}, {0, 1, 2, 0, 2, 3}, true,
                   Vector3f(0, 0, -1));
}

class ClothPlayerLoopMesaTest : public StartedPlayerOnMesaTest
{
  protected:
    void SetUp() override
    {
        physkit::SetPhysicsKit(&m_Kit);
        StartPlayerOnMesa("zorva-cloth-loop");
        if (HasFatalFailure() || IsSkipped())
            return;
        // The level's camera looks along +z from z = -6 at the test layer only.
        AimLevelCamera(Vector3f(0.0f, 0.0f, -6.0f), Vector3f(0.0f, 0.0f, 0.0f), kClothLayer);
        // A few frames to settle on the manual clock after the level load.
        for (int i = 0; i < 3; ++i)
            Frame();
        ASSERT_FLOAT_EQ(GetTimeManager().GetDeltaTime(), static_cast<float>(kFrame));
    }
    void TearDown() override
    {
        StartedPlayerOnMesaTest::TearDown();
        physkit::SetPhysicsKit(nullptr);
    }

    // One frame of 1/60 s; the kit's log then holds what that frame sent.
    void Frame()
    {
        m_Kit.ClearLog();
        m_Clock.Advance(kFrame);
        ASSERT_TRUE(PlayerLoop());
    }

    Material* RedDiffuse()
    {
        ScriptMapper* mapper = GetScriptMapperPtr();
        Shader* diffuse = mapper != nullptr ? mapper->FindShader("Diffuse") : nullptr;
        EXPECT_NE(diffuse, nullptr);
        if (diffuse == nullptr)
            return nullptr;
        Material* material = Material::CreateWithShader(diffuse, 0);
        material->SetColor(Lumaquill::FastPropertyName::Make("_Color"), ColorRGBAf(0.95f, 0.15f, 0.1f, 1.0f));
        return material;
    }

    GameObject* NewObject(const char* name, const Vector3f& position)
    {
        GameObject* object = MakeGameObjectFromCode(name);
        object->SetLayer(kClothLayer);
        object->GetTransformPtr()->SetPosition(position);
        return object;
    }

    // A skinned mesh renderer on its own object whose one bone, a child of the root bone, skins the mesh, with a
    // skinned cloth added after it (so the cloth is made from the renderer's mesh).
    Zorva::SkinnedCloth* MakeSkinnedCloth(const char* name, Mesh* mesh, const Vector3f& at)
    {
        GameObject* root = NewObject((std::string(name) + " Root").c_str(), at);
        GameObject* bone = NewObject((std::string(name) + " Bone").c_str(), at);
        bone->GetTransformPtr()->SetParent(root->GetTransformPtr(), 0);
        GameObject* body = NewObject(name, at);
        auto* renderer = static_cast<SkinnedMeshRenderer*>(AddComponent(*body, SkinnedMeshRenderer::kClassID));
        EXPECT_NE(renderer, nullptr);
        if (renderer == nullptr)
            return nullptr;
        const PPtr<Transform> bones[1] = {PPtr<Transform>(bone->GetTransformPtr())};
        renderer->SetBones(bones, 1);
        renderer->SetRootBone(PPtr<Transform>(root->GetTransformPtr()));
        renderer->SetUpdateWhenOffscreen(true);
        renderer->SetMaterialCount(1);
        renderer->SetMaterialAt(0, PPtr<Material>(RedDiffuse()));
        renderer->SetMesh(PPtr<Mesh>(mesh));
        return static_cast<Zorva::SkinnedCloth*>(AddComponent(*body, Zorva::SkinnedCloth::kClassID));
    }
    static SkinnedMeshRenderer& RendererOf(Zorva::SkinnedCloth& cloth) { return *cloth.GetSkinnedMeshRenderer(); }
    static Transform& RootOf(Zorva::SkinnedCloth& cloth) { return *RendererOf(cloth).GetRootTransform(); }
    static Transform& BoneOf(Zorva::SkinnedCloth& cloth) { return *RootOf(cloth).GetChild(0); }

    // The renderer's skinned vertex i (its position, or with offset 12 its normal).
    static Vector3f SkinnedVector(Zorva::SkinnedCloth& cloth, size_t i, size_t offset = 0)
    {
        const SkinnedMeshRenderer& renderer = RendererOf(cloth);
        const dynamic_array<uint8_t>& buffer = renderer.GetCpuOutputBuffer();
        const size_t stride = buffer.size() / renderer.GetCachedMesh()->GetVertexCount();
        Vector3f v;
        std::memcpy(&v, buffer.data() + i * stride + offset, sizeof(v));
        return v;
    }

    ManualClock m_Clock{100.0};
    ScopedClockSource m_ClockScope{m_Clock};
    ClothProbeKit m_Kit;
};
} // namespace

TEST_F(ClothPlayerLoopMesaTest, ASkinnedClothWeldsTakesItsSkinFadesInAndReadsBackIntoEveryVertex)
{
    Zorva::SkinnedCloth* cloth = MakeSkinnedCloth("Skinned", MakeTwelveToEight(true), Vector3f(0, 0, 0));
    ASSERT_NE(cloth, nullptr);
    const physkit::ClothHandle handle = cloth->GetKitCloth();
    ASSERT_NE(handle, 0u);
    // 12 vertices welding to 8: 8 particles in the first cloth scene, the renderer linked, and 8 coefficients
    // before any frame (AddComponent resets the component once more after its kit cloth was made; the reset
    // fills the list again).
    EXPECT_EQ(cloth->GetSimulatedVertexCount(), 8u);
    EXPECT_EQ(cloth->m_Coefficients.size(), 8u);
    EXPECT_EQ(m_Kit.GetClothParticleCount(handle), 8u);
    EXPECT_EQ(cloth->GetKitScene(), GetClothScene(0));
    EXPECT_EQ(RendererOf(*cloth).GetCloth(), cloth);
    const core::vector<uint16_t>& remap = cloth->GetRemap();
    ASSERT_EQ(remap.size(), 12u);
    core::vector<Vector3f> vertices;
    RendererOf(*cloth).GetCachedMesh()->GetVertices(vertices);
    ASSERT_EQ(vertices.size(), 12u);

    // The root moves at 1 m/s along x, 1/60 m a frame.
    Transform& root = RootOf(*cloth);
    float x = 0.0f;
    for (int frame = 1; frame <= 9; ++frame)
    {
        x += static_cast<float>(kFrame);
        root.SetPosition(Vector3f(x, 0, 0));
        if (frame == 4)
        {
            // The bone rises half a metre over the root: the next skin update hands the cloth all 12 risen.
            BoneOf(*cloth).SetLocalPosition(Vector3f(0, 0.5f, 0));
        }
        Frame();
        ASSERT_FLOAT_EQ(GetTimeManager().GetDeltaTime(), static_cast<float>(kFrame)) << frame;
        EXPECT_EQ(cloth->m_Coefficients.size(), 8u) << "one per welded vertex, frame " << frame;
        // The LateUpdate of each frame sends the distances faded in by dt / 0.1 a frame (the default 0.05 each),
        // until they reach their full values in the sixth or, by rounding, the seventh; then nothing is sent.
        const auto sent = LoggedValues(m_Kit.GetLog(), "SetClothConstrainCoefficients", handle);
        const float blend = std::min(1.0f, static_cast<float>(frame) * static_cast<float>(kFrame) / 0.1f);
        if (frame <= 5)
        {
            ASSERT_EQ(sent.size(), 1u) << frame;
            ASSERT_EQ(sent[0].size(), 8u) << frame;
            for (float d : sent[0])
                EXPECT_NEAR(d, 0.05f * blend, 1e-6f) << frame;
        }
        else if (frame >= 8)
        {
            EXPECT_TRUE(sent.empty()) << "the distances reached their full values, frame " << frame;
        }
        // The LateUpdate's acceleration (the cloth step scales it by the fixed over the frame delta afterwards):
        // from the second frame on, the root's velocity (-1, 0, 0) against the cloth times the velocity scale 0.5
        // times its speed, and no acceleration term.
        const auto accelerations = LoggedValues(m_Kit.GetLog(), "SetClothExternalAcceleration", handle);
        ASSERT_FALSE(accelerations.empty()) << frame;
        ASSERT_EQ(accelerations[0].size(), 3u);
        if (frame >= 2)
        {
            EXPECT_NEAR(accelerations[0][0], -0.5f, 1e-3f) << frame;
            EXPECT_NEAR(accelerations[0][1], 0.0f, 1e-4f) << frame;
            EXPECT_NEAR(accelerations[0][2], 0.0f, 1e-4f) << frame;
        }
        else
            EXPECT_LT(accelerations[0][0], -10.0f) << "the first frame's change of velocity, -1 in 1/60 s";
        if (frame == 2)
        {
            // The renderer became visible in the first frame's culling: the second frame's cloth skinning pass
            // placed the particles once, at the skinned vertices (in the root's frame, world oriented; the later
            // of two welded vertices wins), and gave the same as constraint positions and normals.
            EXPECT_EQ(m_Kit.CountCalls("SetClothPositions " + HandleText(handle)), 1);
            EXPECT_EQ(m_Kit.CountCalls("SetClothConstrainPositions " + HandleText(handle)), 1);
            EXPECT_EQ(m_Kit.CountCalls("SetClothConstrainNormals " + HandleText(handle)), 1);
            std::vector<physkit::Vec3> particles;
            ASSERT_TRUE(m_Kit.GetClothParticlePositions(handle, particles));
            ASSERT_EQ(particles.size(), 8u);
            for (size_t i = 0; i < 12; ++i)
            {
                const Vector3f& v = vertices[i];
                const physkit::Vec3& p = particles[remap[i]];
                EXPECT_NEAR(p.x, v.x, 1e-5f) << i;
                EXPECT_NEAR(p.y, v.y, 1e-5f) << i;
                EXPECT_NEAR(p.z, v.z, 1e-5f) << i;
            }
            // The kit's results for the next step, away from the skin: the read-back writes them into all 12.
            for (uint32_t p = 0; p < 8; ++p)
                m_Kit.ScriptClothParticle(
                    handle, p, physkit::Vec3{0.25f * static_cast<float>(p), 3.0f, -0.125f * static_cast<float>(p)});
        }
        if (frame == 3)
        {
            EXPECT_EQ(m_Kit.CountCalls("SetClothPositions " + HandleText(handle)), 0) << "placed once only";
            for (size_t i = 0; i < 12; ++i)
            {
                const float p = static_cast<float>(remap[i]);
                EXPECT_EQ(SkinnedVector(*cloth, i), Vector3f(0.25f * p, 3.0f, -0.125f * p)) << i;
                EXPECT_EQ(SkinnedVector(*cloth, i, 12), cloth->GetSimulatedNormals()[remap[i]])
                    << "the kit's normal, " << i;
            }
        }
        if (frame == 4)
        {
            // The bone's rise reached the kit for every particle through all 12 skinned vertices.
            const std::vector<physkit::Vec3> constrained = m_Kit.ConstrainPositions(handle);
            ASSERT_EQ(constrained.size(), 8u);
            for (size_t i = 0; i < 12; ++i)
            {
                EXPECT_NEAR(constrained[remap[i]].y, vertices[i].y + 0.5f, 1e-5f) << i;
            }
        }
    }
    EXPECT_EQ(cloth->GetConstraintBlend(), 1.0f);
}

TEST_F(ClothPlayerLoopMesaTest, WithoutNormalsTheReadBackWritesPositionsOnlyAndANewMeshRebuildsAtTheNextSkinUpdate)
{
    Zorva::SkinnedCloth* cloth = MakeSkinnedCloth("Plain", MakeTwelveToEight(false), Vector3f(0, 0, 0));
    ASSERT_NE(cloth, nullptr);
    const physkit::ClothHandle handle = cloth->GetKitCloth();
    ASSERT_NE(handle, 0u);
    Frame();
    Frame();
    // The skin of a mesh without normals: positions only, 12 bytes a vertex, and no normals for the kit.
    EXPECT_EQ(RendererOf(*cloth).GetCpuOutputBuffer().size(), 12u * 12u);
    EXPECT_EQ(m_Kit.CountCalls("SetClothConstrainPositions " + HandleText(handle)), 1);
    EXPECT_EQ(m_Kit.CountCalls("SetClothConstrainNormals"), 0);
    for (uint32_t p = 0; p < 8; ++p)
        m_Kit.ScriptClothParticle(handle, p, physkit::Vec3{-1.0f, static_cast<float>(p), 2.0f});
    Frame();
    for (size_t i = 0; i < 12; ++i)
        EXPECT_EQ(SkinnedVector(*cloth, i), Vector3f(-1.0f, static_cast<float>(cloth->GetRemap()[i]), 2.0f)) << i;

    // A new renderer mesh: the cloth is made again from it at the next skin update (the frame's cloth pass).
    Mesh* quad = MakeQuad(0.5f);
    SkinToOneBone(*quad);
    RendererOf(*cloth).SetMesh(PPtr<Mesh>(quad));
    EXPECT_EQ(cloth->GetKitCloth(), handle) << "not before the skin update";
    Frame();
    EXPECT_EQ(m_Kit.CountCalls("CreateCloth "), 1);
    EXPECT_NE(cloth->GetKitCloth(), handle);
    EXPECT_EQ(cloth->GetSimulatedVertexCount(), 4u);
    EXPECT_EQ(cloth->m_Coefficients.size(), 4u) << "the list is cut to the new count";
    EXPECT_EQ(m_Kit.GetClothParticleCount(cloth->GetKitCloth()), 4u);
}

TEST_F(ClothPlayerLoopMesaTest, ClothScenesAreChosenByFewestParticlesAndTheFrameReleasesEmptyOnes)
{
    if (GetClothSceneSlotCount() < 2)
        GTEST_SKIP() << "a single-processor machine has one cloth scene";
    Zorva::SkinnedCloth* first = MakeSkinnedCloth("First", MakeTwelveToEight(true), Vector3f(-2, 0, 0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetKitScene(), GetClothScene(0)) << "the empty first scene is taken at once";
    EXPECT_EQ(GetClothScene(1), 0u) << "the walk ended at the first empty scene";
    Zorva::SkinnedCloth* second = MakeSkinnedCloth("Second", MakeQuad(0.5f), Vector3f(2, 0, 0));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetKitScene(), GetClothScene(1)) << "the fuller first scene is passed over";
    Frame();
    EXPECT_NE(GetClothScene(0), 0u);
    EXPECT_NE(GetClothScene(1), 0u);
    DestroyGameObjectHierarchy(first->GetGameObject());
    Frame();
    EXPECT_EQ(GetClothScene(0), 0u) << "its last cloth went: released in the frame's cloth step";
    EXPECT_NE(GetClothScene(1), 0u);
    Frame();
    EXPECT_EQ(GetClothScene(0), 0u);
}

TEST_F(ClothPlayerLoopMesaTest, TheForwardLoopDrawsAClothQuadOverItsProjectedArea)
{
    // Two lights along the view, either way, so the quad is lit whichever way its cloth normals point.
    for (float yaw : {0.0f, 180.0f})
    {
        GameObject* lightObject = NewObject("Cloth Light", Vector3f(0, 0, -3));
        lightObject->GetTransformPtr()->SetLocalEulerAngles(Vector3f(0.0f, yaw, 0.0f));
        auto* light = static_cast<Light*>(AddComponent(*lightObject, Light::kClassID));
        ASSERT_NE(light, nullptr);
        light->SetType(LightKind::Directional);
        light->SetColor(ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
        light->SetIntensity(0.8f);
    }
    constexpr float kHalf = 2.0f;
    GameObject* object = NewObject("Cloth Quad", Vector3f(0, 0, 0));
    auto* cloth = static_cast<Zorva::InteractiveCloth*>(
        Object::Produce(Zorva::InteractiveCloth::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    cloth->Reset();
    cloth->m_Mesh = PPtr<Mesh>(MakeQuad(kHalf));
    object->AddComponentInternal(cloth);
    auto* renderer = static_cast<ClothRenderer*>(AddComponent(*object, ClothRenderer::kClassID));
    ASSERT_NE(renderer, nullptr);
    renderer->SetMaterialCount(1);
    renderer->SetMaterialAt(0, PPtr<Material>(RedDiffuse()));
    ASSERT_NE(cloth->GetKitCloth(), 0u);
    EXPECT_EQ(cloth->GetKitScene(), GetPhysicsScene());
    Frame();
    Frame();
    const RGBAImage frame = m_Shell.presented;
    ASSERT_EQ(frame.width, kMesaPlayerWindow);
    ASSERT_EQ(frame.height, kMesaPlayerWindow);
    EXPECT_EQ(renderer->GetUploadedChannels() & 3u, 3u) << "positions and normals drawn";

    // Each pixel whose centre and the points a pixel around it see the quad's inside is red, each whose
    // surroundings all miss it is the black backdrop.
    Camera& camera = *GetRenderManager().GetScreenCameras()[0].Resolve();
    auto onQuad = [&](float px, float py)
    {
        const Ray ray = camera.ScreenPointToRay(Vector2f(px, py));
        if (std::fabs(ray.direction.z) < 1e-6f)
            return false;
        const float t = -ray.origin.z / ray.direction.z;
        const Vector3f hit = ray.origin + ray.direction * t;
        return std::fabs(hit.x) < kHalf && std::fabs(hit.y) < kHalf;
    };
    int inside = 0, outside = 0;
    for (int y = 0; y < kMesaPlayerWindow; ++y)
        for (int x = 0; x < kMesaPlayerWindow; ++x)
        {
            int hits = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    hits += onQuad(x + 0.5f + dx, y + 0.5f + dy) ? 1 : 0;
            const uint8_t* p = frame.At(x, y);
            if (hits == 9)
            {
                EXPECT_GT(p[0], 60) << "pixel (" << x << ", " << y << ")";
                EXPECT_GT(p[0], p[1] + 30) << "pixel (" << x << ", " << y << ")";
                ++inside;
            }
            else if (hits == 0)
            {
                EXPECT_LT(p[0] + p[1] + p[2], 12) << "pixel (" << x << ", " << y << ")";
                ++outside;
            }
        }
    EXPECT_GE(inside, 100);
    EXPECT_GE(outside, 300);
    if (HasFailure() || std::getenv("ZORVA_KEEP_CLOTH_FRAMES") != nullptr)
        WritePNG("cloth_quad.png", frame);
}
