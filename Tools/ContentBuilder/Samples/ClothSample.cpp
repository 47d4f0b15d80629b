// The cloth sample (Samples/Cloth.app): cloth on the physics kit.
// - On the left, a banner of interactive cloth (14 x 10 squares, 2.4 m by 1.6 m) hangs from two pins, box
//   colliders on top of two posts, that hold its top corners; it sags between them and a steady breeze (an
//   external acceleration with a random part) pushes it away from the camera. Its ClothRenderer draws it.
// - On the right, a flag on a pole: a skinned mesh of one bone (its root) whose SampleFlagWaver behaviour swings
//   the pole to and fro; a skinned cloth holds the flag's vertices near their skinned places, the ones at the
//   pole exactly and the far edge within 0.6 m, so the free end droops and trails behind the pole's motion,
//   which reaches the cloth as an acceleration against it.
//
// Units are metres and degrees. The camera looks at the scene from the front, from z = -6.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/Skinning/SkinnedMeshRenderer.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Core/Utilities/CRC32.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/ClothRenderer.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Tools/ContentBuilder/Samples/SampleBundle.h"
#include "Tools/ContentBuilder/Samples/SampleContent.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr uint16_t kMainCameraTag = 5;

bool Fail(core::string* error, const char* reason)
{
    if (error != nullptr)
        *error = reason;
    return false;
}

// A grid of columns x rows squares in the x-y plane from the origin to (width, height), facing the camera (-z),
// its vertices shared between squares; texture coordinates run 0 to 1 across it.
SampleMeshData GridMeshData(int columns, int rows, float width, float height)
{
    SampleMeshData data;
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c)
        {
            const float u = static_cast<float>(c) / static_cast<float>(columns);
            const float v = static_cast<float>(r) / static_cast<float>(rows);
            data.positions.emplace_back(u * width, v * height, 0.0f);
            data.normals.emplace_back(0.0f, 0.0f, -1.0f);
            data.uv.emplace_back(u, v);
        }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
        {
            const uint32_t a = static_cast<uint32_t>(r * (columns + 1) + c);
            const uint32_t b = a + static_cast<uint32_t>(columns + 1); // above a
            // Clockwise seen from -z: up, then right.
            data.indices.insert(data.indices.end(), {a, b, b + 1, a, b + 1, a + 1});
        }
    return data;
}

constexpr int kBannerColumns = 14, kBannerRows = 10;
constexpr float kBannerWidth = 2.4f, kBannerHeight = 1.6f;
constexpr float kBannerLeft = -2.9f, kBannerTop = 2.6f;
constexpr int kFlagColumns = 10, kFlagRows = 6;
constexpr float kFlagWidth = 1.6f, kFlagHeight = 1.0f;

class ClothScene
{
  public:
    explicit ClothScene(SampleContext& context) : m_Scene(context) {}

    bool Build(core::string* error)
    {
        Shader* diffuse = m_Scene.BuiltinShader("Diffuse");
        if (diffuse == nullptr)
            return Fail(error, "the built-in Diffuse shader is missing");
        if (!UseSampleRenderSettings(m_Scene, ColorRGBAf(0.35f, 0.35f, 0.38f, 1.0f)))
            return Fail(error, "the level has no render settings");
        m_Stone = m_Scene.AddMaterial("Cloth Stone", *diffuse, ColorRGBAf(0.62f, 0.62f, 0.6f, 1.0f));
        m_Wood = m_Scene.AddMaterial("Cloth Wood", *diffuse, ColorRGBAf(0.5f, 0.36f, 0.22f, 1.0f));
        m_Banner = m_Scene.AddMaterial("Cloth Banner", *diffuse, ColorRGBAf(0.85f, 0.22f, 0.2f, 1.0f));
        m_Flag = m_Scene.AddMaterial("Cloth Flag", *diffuse, ColorRGBAf(0.25f, 0.45f, 0.85f, 1.0f));
        if (m_Stone == nullptr || m_Wood == nullptr || m_Banner == nullptr || m_Flag == nullptr)
            return Fail(error, "the materials cannot be made");
        if (!Camera() || !Sun())
            return Fail(error, "the camera or the light cannot be made");
        Mesh* floor = m_Scene.AddMesh("Cloth Floor", MakeBoxMeshData(Vector3f(12.0f, 0.2f, 8.0f)));
        GameObject* ground = m_Scene.NewObject("Floor", Vector3f(0.0f, -0.1f, 1.0f));
        if (floor == nullptr || ground == nullptr || m_Scene.AddMeshRenderer(*ground, *floor, *m_Stone) == nullptr)
            return Fail(error, "the floor cannot be made");
        m_Scene.Finish(*ground);
        if (!Banner())
            return Fail(error, "the banner cannot be made");
        if (!Flag())
            return Fail(error, "the flag cannot be made");
        return true;
    }

  private:
    bool Camera()
    {
        GameObject* object = m_Scene.NewObject("Main Camera", Vector3f(0.0f, 1.7f, -6.0f));
        auto* camera = m_Scene.Session().Create<::Camera>();
        if (object == nullptr || camera == nullptr)
            return false;
        object->SetTag(kMainCameraTag);
        object->GetTransformPtr()->SetLocalEulerAngles(Vector3f(6.0f, 0.0f, 0.0f));
        camera->StoreClearMode(kClearSolidColor);
        camera->StoreBackdropColour(ColorRGBAf(0.55f, 0.68f, 0.82f, 1.0f));
        camera->SetFieldOfView(50.0f);
        camera->SetFarClipPlane(60.0f);
        m_Scene.AddComponent(*object, *camera);
        m_Scene.Finish(*object);
        return true;
    }

    bool Sun()
    {
        GameObject* object = m_Scene.NewObject("Sun", Vector3f(0.0f, 6.0f, -5.0f));
        auto* light = m_Scene.Session().Create<Light>();
        if (object == nullptr || light == nullptr)
            return false;
        object->GetTransformPtr()->SetLocalEulerAngles(Vector3f(30.0f, 20.0f, 0.0f));
        light->SetType(LightKind::Directional);
        light->SetColor(ColorRGBAf(1.0f, 0.97f, 0.9f, 1.0f));
        light->SetIntensity(0.6f);
        m_Scene.AddComponent(*object, *light);
        m_Scene.Finish(*object);
        return true;
    }

    // A post from the floor to the pin's height (no collider), and the pin on top: a box collider shown by its
    // mesh.
    BoxCollider* Pin(const char* name, const char* postName, float x)
    {
        Mesh* postMesh = m_Scene.AddMesh(postName, MakeBoxMeshData(Vector3f(0.08f, kBannerTop, 0.08f)));
        GameObject* post = m_Scene.NewObject(postName, Vector3f(x, 0.5f * kBannerTop, 0.12f));
        if (postMesh == nullptr || post == nullptr || m_Scene.AddMeshRenderer(*post, *postMesh, *m_Wood) == nullptr)
            return nullptr;
        m_Scene.Finish(*post);
        const Vector3f size(0.16f, 0.16f, 0.16f);
        Mesh* mesh = m_Scene.AddMesh(name, MakeBoxMeshData(size));
        GameObject* object = m_Scene.NewObject(name, Vector3f(x, kBannerTop, 0.0f));
        auto* collider = m_Scene.Session().Create<BoxCollider>();
        if (mesh == nullptr || object == nullptr || collider == nullptr ||
            m_Scene.AddMeshRenderer(*object, *mesh, *m_Stone) == nullptr)
            return nullptr;
        collider->m_Size = size;
        m_Scene.AddComponent(*object, *collider);
        m_Scene.Finish(*object);
        return collider;
    }

    bool Banner()
    {
        BoxCollider* left = Pin("Left Pin", "Left Post", kBannerLeft);
        BoxCollider* right = Pin("Right Pin", "Right Post", kBannerLeft + kBannerWidth);
        Mesh* mesh =
            m_Scene.AddMesh("Banner Cloth", GridMeshData(kBannerColumns, kBannerRows, kBannerWidth, kBannerHeight));
        GameObject* object = m_Scene.NewObject("Banner", Vector3f(kBannerLeft, kBannerTop - kBannerHeight, 0.0f));
        auto* cloth = m_Scene.Session().Create<Zorva::InteractiveCloth>();
        auto* renderer = m_Scene.Session().Create<ClothRenderer>();
        if (left == nullptr || right == nullptr || mesh == nullptr || object == nullptr || cloth == nullptr ||
            renderer == nullptr)
            return false;
        cloth->m_Mesh = PPtr<Mesh>(mesh);
        cloth->m_Thickness = 0.04f;
        cloth->m_BendingStiffness = 0.4f;
        cloth->m_Damping = 0.1f;
        cloth->m_ExternalAcceleration = Vector3f(0.0f, 0.0f, 2.0f);
        cloth->m_RandomAcceleration = Vector3f(0.5f, 0.0f, 1.5f);
        for (BoxCollider* pin : {left, right})
        {
            Zorva::ClothAttachment attachment;
            attachment.m_Collider = PPtr<Collider>(pin);
            cloth->m_AttachedColliders.push_back(attachment);
        }
        m_Scene.AddComponent(*object, *cloth);
        renderer->SetMaterialCount(1);
        renderer->SetMaterialAt(0, PPtr<Material>(m_Banner));
        m_Scene.AddComponent(*object, *renderer);
        m_Scene.Finish(*object);
        return m_Scene.AddLabel("InteractiveCloth", Vector3f(-1.7f, 3.05f, 0.0f), 0.11f,
                                ColorRGBA32(30, 30, 40, 255)) != nullptr;
    }

    bool Flag()
    {
        // Two halves with their own vertices, so the middle column is there twice with different texture
        // coordinates: the cloth welds the 84 mesh vertices to 77 and keeps the remap.
        const int half = kFlagColumns / 2;
        const float halfWidth = kFlagWidth * static_cast<float>(half) / static_cast<float>(kFlagColumns);
        SampleMeshData data = GridMeshData(half, kFlagRows, halfWidth, kFlagHeight);
        const SampleMeshData right = GridMeshData(kFlagColumns - half, kFlagRows, kFlagWidth - halfWidth, kFlagHeight);
        const uint32_t base = static_cast<uint32_t>(data.positions.size());
        for (size_t i = 0; i < right.positions.size(); ++i)
        {
            data.positions.push_back(right.positions[i] + Vector3f(halfWidth, 0.0f, 0.0f));
            data.normals.push_back(right.normals[i]);
            data.uv.push_back(Vector2f(0.5f + 0.5f * right.uv[i].x, right.uv[i].y));
        }
        for (uint32_t index : right.indices)
            data.indices.push_back(base + index);
        Mesh* mesh = m_Scene.AddMesh("Flag Cloth", data);
        if (mesh == nullptr)
            return false;
        // One bone at the pole's top holds every vertex.
        std::vector<BoneInfluence> influences(data.positions.size());
        for (BoneInfluence& influence : influences)
        {
            influence.boneIndex[0] = 0;
            influence.weight[0] = 1.0f;
        }
        mesh->SetBoneWeights(influences.data(), influences.size());
        Matrix4x4f bindPose;
        bindPose.SetTranslate(Vector3f(0.0f, -kFlagHeight, 0.0f));
        mesh->SetBindposes(&bindPose, 1);
        const uint32_t hash = ComputeCRC32("Pole Bone", 9);
        mesh->SetBoneNameHashes(&hash, 1);
        GameObject* flag = m_Scene.NewObject("Flag", Vector3f(0.9f, 1.6f, 0.0f));
        if (flag == nullptr)
            return false;
        m_Scene.Finish(*flag);
        GameObject* bone = m_Scene.NewObject("Pole Bone", Vector3f(0.0f, kFlagHeight, 0.0f), flag);
        if (bone == nullptr)
            return false;
        m_Scene.Finish(*bone);
        Mesh* poleMesh = m_Scene.AddMesh("Flag Pole", MakeBoxMeshData(Vector3f(0.06f, 2.8f, 0.06f)));
        GameObject* pole = m_Scene.NewObject("Flag Pole", Vector3f(-0.03f, -1.35f, 0.0f), bone);
        if (poleMesh == nullptr || pole == nullptr || m_Scene.AddMeshRenderer(*pole, *poleMesh, *m_Wood) == nullptr)
            return false;
        m_Scene.Finish(*pole);

        GameObject* body = m_Scene.NewObject("Flag Body", Vector3f(0.0f, 0.0f, 0.0f), flag);
        auto* renderer = m_Scene.Session().Create<SkinnedMeshRenderer>();
        auto* cloth = m_Scene.Session().Create<Zorva::SkinnedCloth>();
        if (body == nullptr || renderer == nullptr || cloth == nullptr)
            return false;
        renderer->SetMaterialCount(1);
        renderer->SetMaterialAt(0, PPtr<Material>(m_Flag));
        renderer->m_Mesh = PPtr<Mesh>(mesh);
        const PPtr<Transform> bones[1] = {PPtr<Transform>(bone->GetTransformPtr())};
        renderer->SetBones(bones, 1);
        // The root is the pole bone: the skinned vertices stay put in its space, and the pole's motion reaches
        // the cloth as the acceleration against it.
        renderer->SetRootBone(PPtr<Transform>(bone->GetTransformPtr()));
        renderer->m_Quality = 1;
        renderer->m_UpdateWhenOffscreen = true;
        m_Scene.AddComponent(*body, *renderer);
        // The vertices at the pole stay where the skin puts them; the farther from it, the freer.
        cloth->m_Thickness = 0.04f;
        cloth->m_BendingStiffness = 0.3f;
        cloth->m_Damping = 0.2f;
        cloth->m_WorldVelocityScale = 0.5f;
        cloth->m_WorldAccelerationScale = 1.0f;
        // One entry per welded vertex, in the order the weld numbers them (first appearance).
        std::vector<Vector3f> welded;
        for (const Vector3f& p : data.positions)
        {
            if (std::find(welded.begin(), welded.end(), p) != welded.end())
                continue;
            welded.push_back(p);
            Zorva::ClothConstrainCoefficients c;
            c.maxDistance = 0.6f * p.x / kFlagWidth;
            c.collisionSphereRadius = 0.0f;
            cloth->m_Coefficients.push_back(c);
        }
        m_Scene.AddComponent(*body, *cloth);
        if (!m_Scene.AddBehaviour(*body, "SampleFlagWaver"))
            return false;
        m_Scene.Finish(*body);
        return m_Scene.AddLabel("SkinnedCloth", Vector3f(1.7f, 3.05f, 0.0f), 0.11f, ColorRGBA32(30, 30, 40, 255)) !=
               nullptr;
    }

    SampleScene m_Scene;
    Material* m_Stone = nullptr;
    Material* m_Wood = nullptr;
    Material* m_Banner = nullptr;
    Material* m_Flag = nullptr;
};
} // namespace

bool BuildClothSample(SampleContext& context, core::string* error)
{
    ClothScene scene(context);
    return scene.Build(error);
}
