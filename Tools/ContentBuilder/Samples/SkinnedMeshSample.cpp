// The skinned mesh sample (Samples/SkinnedMesh.app): two square columns standing on a floor, each a skinned
// mesh with two bones (a base bone at its foot and a tip bone 1.2 m up) and one blend shape ("Bulge", which
// swells the middle of the column). The vertices of the lower third follow the base bone, those of the upper
// third the tip bone, and the middle blends between them. The SampleBender behaviour on each column bends
// the tip bone to and fro, the right column half a period behind the left one (so one leans left while the
// other leans right), and swells and shrinks the left column's bulge.
//
// Units are metres and degrees. The camera looks at the columns from the front, from z = -6.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/Skinning/SkinnedMeshRenderer.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Core/Utilities/CRC32.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Mesh/Mesh.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/Samples/SampleBundle.h"
#include "Tools/ContentBuilder/Samples/SampleContent.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr float kHalfWidth = 0.3f;
constexpr float kHeight = 2.4f;
constexpr int kRows = 12;
constexpr float kJointHeight = 1.2f; // the tip bone's place above the base bone
constexpr float kBulge = 0.22f;      // how far the bulge at full weight pushes the middle out

bool Fail(core::string* error, const char* reason)
{
    if (error != nullptr)
        *error = reason;
    return false;
}

// The tip bone's share of a vertex at the height: 0 below 0.8 m, 1 above 1.6 m, linear between.
float TipWeight(float y)
{
    return std::clamp((y - 0.8f) / 0.8f, 0.0f, 1.0f);
}

// How far the bulge moves the middle of a side at the height outwards (at full weight).
float BulgeAt(float y)
{
    if (y <= 0.4f || y >= 2.0f)
        return 0.0f;
    return kBulge * std::sin(3.14159265f * (y - 0.4f) / 1.6f);
}

} // namespace

// Four sides of kRows quads each and a cap on top: the column's shape.
SampleMeshData SkinnedColumnMeshData()
{
    SampleMeshData data;
    const Vector3f normals[4] = {Vector3f(0, 0, -1), Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(-1, 0, 0)};
    for (const Vector3f& n : normals)
    {
        const Vector3f across = Cross(Vector3f(0, 1, 0), -n); // the side's right, seen from outside
        for (int r = 0; r < kRows; ++r)
        {
            const float y0 = kHeight * static_cast<float>(r) / kRows;
            const float y1 = kHeight * static_cast<float>(r + 1) / kRows;
            const Vector3f base = n * kHalfWidth;
            const Vector3f corners[4] = {
                base - across * kHalfWidth + Vector3f(0, y0, 0), base - across * kHalfWidth + Vector3f(0, y1, 0),
                base + across * kHalfWidth + Vector3f(0, y1, 0), base + across * kHalfWidth + Vector3f(0, y0, 0)};
            data.Quad(corners, n);
        }
    }
    const Vector3f top[4] = {Vector3f(-kHalfWidth, kHeight, -kHalfWidth), Vector3f(-kHalfWidth, kHeight, kHalfWidth),
                             Vector3f(kHalfWidth, kHeight, kHalfWidth), Vector3f(kHalfWidth, kHeight, -kHalfWidth)};
    data.Quad(top, Vector3f(0, 1, 0));
    return data;
}

void MakeSkinnedColumn(Mesh& mesh, const SampleMeshData& data, const uint32_t boneHashes[2])
{
    std::vector<BoneInfluence> influences;
    BlendShapeData shapes;
    MeshBlendShape bulge;
    for (size_t v = 0; v < data.positions.size(); ++v)
    {
        const float y = data.positions[v].y;
        BoneInfluence influence;
        const float tip = TipWeight(y);
        // The heavier bone first, as the two-bone and one-bone skins keep the first influences.
        influence.boneIndex[0] = tip > 0.5f ? 1 : 0;
        influence.boneIndex[1] = tip > 0.5f ? 0 : 1;
        influence.weight[0] = tip > 0.5f ? tip : 1.0f - tip;
        influence.weight[1] = 1.0f - influence.weight[0];
        influences.push_back(influence);
        const float out = BulgeAt(y);
        if (out > 0.0f)
        {
            // Out from the column's axis, so the copies of a corner on its two sides move together and the
            // sides stay joined.
            const Vector3f& p = data.positions[v];
            BlendShapeVertex moved;
            moved.vertex = Vector3f(p.x, 0.0f, p.z) * (out / kHalfWidth);
            moved.index = static_cast<uint32_t>(v);
            shapes.vertices.push_back(moved);
        }
    }
    mesh.SetBoneWeights(influences.data(), influences.size());
    Matrix4x4f bindPoses[2];
    bindPoses[1].SetTranslate(Vector3f(0.0f, -kJointHeight, 0.0f));
    mesh.SetBindposes(bindPoses, 2);
    mesh.SetBoneNameHashes(boneHashes, 2);
    bulge.vertexCount = static_cast<uint32_t>(shapes.vertices.size());
    shapes.shapes.push_back(bulge);
    shapes.fullWeights.push_back(100.0f);
    MeshBlendShapeChannel channel;
    channel.name = "Bulge";
    channel.nameHash = ComputeCRC32("Bulge", 5);
    channel.frameCount = 1;
    shapes.channels.push_back(channel);
    mesh.SetBlendShapeData(shapes);
}

namespace
{
class SkinnedMeshScene
{
  public:
    explicit SkinnedMeshScene(SampleContext& context) : m_Scene(context) {}

    bool Build(core::string* error)
    {
        Shader* diffuse = m_Scene.BuiltinShader("Diffuse");
        if (diffuse == nullptr)
            return Fail(error, "the built-in Diffuse shader is missing");
        if (!UseSampleRenderSettings(m_Scene, ColorRGBAf(0.25f, 0.26f, 0.3f, 1.0f)))
            return Fail(error, "the level has no render settings");
        Material* floor = m_Scene.AddMaterial("Skin Floor", *diffuse, ColorRGBAf(0.8f, 0.8f, 0.78f, 1.0f));
        Material* warm = m_Scene.AddMaterial("Skin Warm", *diffuse, ColorRGBAf(0.95f, 0.55f, 0.25f, 1.0f));
        Material* cool = m_Scene.AddMaterial("Skin Cool", *diffuse, ColorRGBAf(0.3f, 0.7f, 0.8f, 1.0f));
        Mesh* plane = m_Scene.AddMesh("Skin Plane", MakeBoxMeshData(Vector3f(10.0f, 0.2f, 6.0f)));
        const SampleMeshData column = SkinnedColumnMeshData();
        Mesh* mesh = m_Scene.AddMesh("Skinned Column", column);
        if (floor == nullptr || warm == nullptr || cool == nullptr || plane == nullptr || mesh == nullptr)
            return Fail(error, "a material or mesh cannot be made");
        const uint32_t hashes[2] = {ComputeCRC32("Base Bone", 9), ComputeCRC32("Tip Bone", 8)};
        MakeSkinnedColumn(*mesh, column, hashes);
        GameObject* ground = m_Scene.NewObject("Floor", Vector3f(0.0f, -0.1f, 1.0f));
        if (ground == nullptr || m_Scene.AddMeshRenderer(*ground, *plane, *floor) == nullptr)
            return Fail(error, "the floor cannot be made");
        m_Scene.Finish(*ground);
        if (!AddColumn("Left Column", Vector3f(-1.1f, 0.0f, 0.0f), *mesh, *warm) ||
            !AddColumn("Right Column", Vector3f(1.1f, 0.0f, 0.0f), *mesh, *cool))
            return Fail(error, "a column cannot be made");
        if (!MainCamera() || !AddLight())
            return Fail(error, "the camera or the light cannot be made");
        return true;
    }

  private:
    // The column's object with its two bones and, under it, the skinned body with the behaviour.
    bool AddColumn(const char* name, const Vector3f& position, Mesh& mesh, Material& material)
    {
        GameObject* column = m_Scene.NewObject(name, position);
        if (column == nullptr)
            return false;
        m_Scene.Finish(*column);
        GameObject* base = m_Scene.NewObject("Base Bone", Vector3f(0.0f, 0.0f, 0.0f), column);
        if (base == nullptr)
            return false;
        m_Scene.Finish(*base);
        GameObject* tip = m_Scene.NewObject("Tip Bone", Vector3f(0.0f, kJointHeight, 0.0f), base);
        if (tip == nullptr)
            return false;
        m_Scene.Finish(*tip);
        GameObject* body = m_Scene.NewObject("Body", Vector3f(0.0f, 0.0f, 0.0f), column);
        auto* renderer = m_Scene.Session().Create<SkinnedMeshRenderer>();
        if (body == nullptr || renderer == nullptr)
            return false;
        renderer->SetMaterialCount(1);
        renderer->SetMaterialAt(0, PPtr<Material>(&material));
        renderer->m_Mesh = PPtr<Mesh>(&mesh);
        const PPtr<Transform> bones[2] = {PPtr<Transform>(base->GetTransformPtr()),
                                          PPtr<Transform>(tip->GetTransformPtr())};
        renderer->SetBones(bones, 2);
        renderer->m_Quality = 2;
        renderer->m_BlendShapeWeights.resize(1, 0.0f);
        m_Scene.AddComponent(*body, *renderer);
        if (!m_Scene.AddBehaviour(*body, "SampleBender"))
            return false;
        m_Scene.Finish(*body);
        return true;
    }

    bool MainCamera()
    {
        return m_Scene.AddMainCamera(Vector3f(0.0f, 2.2f, -6.0f), Vector3f(10.0f, 0.0f, 0.0f),
                                     ColorRGBAf(0.12f, 0.13f, 0.16f, 1.0f), 45.0f, 50.0f);
    }

    bool AddLight()
    {
        return m_Scene.AddDirectionalLight(Vector3f(0.0f, 5.0f, -5.0f), Vector3f(35.0f, 30.0f, 0.0f),
                                           ColorRGBAf(1.0f, 0.97f, 0.9f, 1.0f), 0.7f);
    }

    SampleScene m_Scene;
};
} // namespace

bool BuildSkinnedMeshSample(SampleContext& context, core::string* error)
{
    SkinnedMeshScene scene(context);
    return scene.Build(error);
}
