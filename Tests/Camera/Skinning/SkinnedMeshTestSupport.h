#pragma once
// What the skinned mesh renderer's tests share: a recording device whose vertex buffers keep what they are
// given and map it (so a CPU skin can be read back) and whose optional GPU skinning jobs record their
// operations, a fake animation module with one Animator class (ID 95) whose skeleton pose is a plain matrix
// list, the two-bone test mesh with an optional blend shape, a scalar reference skin, and the fixture that
// brings up the renderer class.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Skinning/SkinnedMeshRenderer.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/Core/Utilities/CRC32.h"
#include "Runtime/GfxDevice/GPUSkinningInfo.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Mesh/SkinnedMeshDeformation.h"
#include "Tests/Camera/RendererTestSupport.h"
#include "Tests/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/RuntimeTestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace skinningtests
{
// Keeps the vertex data it is given, stream by stream, and hands stream 0 out to be written.
class CapturingVBO : public RecordingVBO
{
  public:
    void UpdateVertexData(const VertexBufferData& data) override
    {
        ++uploads;
        stride0 = data.streams[0].stride;
        vertexCount = data.vertexCount;
        bytes.assign(data.buffer, data.buffer + data.bufferSize);
        offset0 = data.streams[0].offset;
    }
    bool MapVertexStream(VertexStreamData& out, int stream) override
    {
        if (stream != 0 || bytes.empty())
            return false;
        out.buffer = bytes.data() + offset0;
        out.stride = stride0;
        out.vertexCount = static_cast<int>(vertexCount);
        m_StreamMapped[0] = true;
        return true;
    }
    void DrawVBO(const VertexChannelMap&, uint32_t, uint32_t, int, uint32_t, uint32_t) override { ++draws; }
    // Vertex v of stream 0 as floats (stride / 4 of them).
    std::vector<float> Stream0() const
    {
        std::vector<float> out(vertexCount * stride0 / 4);
        for (uint32_t v = 0; v < vertexCount; ++v)
            std::memcpy(&out[v * stride0 / 4], bytes.data() + offset0 + v * stride0, stride0);
        return out;
    }

    std::vector<uint8_t> bytes;
    uint32_t stride0 = 0;
    uint32_t offset0 = 0;
    uint32_t vertexCount = 0;
    int uploads = 0;
    int draws = 0;
};

class RecordingGpuSkinningJob : public GPUSkinningInfo
{
  public:
    int sourceUploads = 0;
    int boneUploads = 0;
    int runs = 0;
};

class SkinningDevice : public RecordingGfxDevice
{
  public:
    VBO* CreateVBO() override
    {
        auto* vbo = new CapturingVBO();
        vbo->GetListNode().InsertBefore(vbos);
        return vbo;
    }
    GpuSkinningJob* CreateGpuSkinningJob() override
    {
        return offersGpuSkinning ? new RecordingGpuSkinningJob() : nullptr;
    }
    void DeleteGpuSkinningJob(GpuSkinningJob* job) override { delete job; }
    void UploadGpuSkinSource(GpuSkinningJob* job, const void*, const void*, bool) override
    {
        ++static_cast<RecordingGpuSkinningJob*>(job)->sourceUploads;
    }
    void UploadGpuSkinBones(GpuSkinningJob* job, int, const Matrix4x4f*) override
    {
        ++static_cast<RecordingGpuSkinningJob*>(job)->boneUploads;
    }
    void RunGpuSkinning(GpuSkinningJob* job, bool) override { ++static_cast<RecordingGpuSkinningJob*>(job)->runs; }

    bool offersGpuSkinning = false;
};

// The Animator class the renderer looks for (by ID only: the real one lives above the renderer).
class TestAnimator : public Component
{
    ZORVA_DECLARE_OBJECT_CLASS(TestAnimator, Component, 95, false)

  public:
    explicit TestAnimator(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : Component(label, mode)
    {
    }
    static void RegisterClass() { RegisterObjectClass<TestAnimator>(); }
};

// The skeleton pose of a fake Animator: world matrices by skeleton index, and the node IDs (bone name hashes).
struct FakePose
{
    std::vector<Matrix4x4f> matrices;
    std::vector<uint32_t> nodeIDs;
};

// The animation module's interface over FakePose: every Animator has the one pose.
class FakeAnimation : public IAnimation
{
  public:
    const void* GetAnimatorAvatarBinding(Object&) override { return poseAsBinding ? &pose : nullptr; }
    bool CalculateAnimatorBoneMatrices(Object&, const uint16_t* indices, Matrix4x4f* out, int count) override
    {
        ++matrixCalls;
        for (int i = 0; i < count; ++i)
            out[i] = pose.matrices[indices[i]];
        return count > 0;
    }
    AnimatorSkinningJobFunction GetSkinningJobFunction() override { return &Job; }
    bool BindBonesToAvatarSkeleton(Object&, const uint32_t* hashes, int count, uint16_t* out) override
    {
        ++bindCalls;
        for (int i = 0; i < count; ++i)
        {
            int found = -1;
            for (size_t n = 0; n < pose.nodeIDs.size(); ++n)
                if (pose.nodeIDs[n] == hashes[i])
                    found = static_cast<int>(n);
            if (found < 0)
                return false;
            out[i] = static_cast<uint16_t>(found);
        }
        return true;
    }
    static int Job(void* data)
    {
        AnimatorSkinningJob& job = *static_cast<AnimatorSkinningJob*>(data);
        const FakePose& pose = *static_cast<const FakePose*>(job.avatarBinding);
        for (int i = 0; i < job.boneCount; ++i)
            job.skinMatrices[i] = pose.matrices[job.skeletonIndices[i]];
        FinishAnimatorSkinningJob(job);
        s_JobsRun.fetch_add(1);
        return 0;
    }

    FakePose pose;
    bool poseAsBinding = true;
    int matrixCalls = 0;
    int bindCalls = 0;
    static inline std::atomic<int> s_JobsRun{0};
};

inline Mesh* NewMesh(const char* name)
{
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->Reset();
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    mesh->SetName(name);
    return mesh;
}

struct TestMeshOptions
{
    int columns = 5; // vertex columns along x, 0.5 apart, two rows (y 0 and 1)
    bool normals = true;
    bool tangents = true;
    bool uv = true;      // a second stream (texture coordinates) besides the skinned one
    bool skin = true;    // two bones: the root at the origin, the tip at x = 1
    int extraBones = 0;  // bind poses that influence no vertex
    int blendShapes = 0; // channels "Smile", "Frown", ...: each moves the top row up by 0.25 per unit
    bool mismatchedHashes = false;
};

inline const char* BlendShapeName(int i)
{
    static const char* const kNames[] = {"Smile", "Frown", "Blink", "Smile", "Wink"};
    return kNames[i % 5];
}

// The test mesh: a strip whose left half follows the root bone and right half blends into the tip bone.
inline Mesh* MakeTestMesh(const char* name, const TestMeshOptions& options = TestMeshOptions())
{
    Mesh* mesh = NewMesh(name);
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<Vector4f> tangents;
    std::vector<Vector2f> uv;
    std::vector<BoneInfluence> influences;
    for (int c = 0; c < options.columns; ++c)
        for (int row = 0; row < 2; ++row)
        {
            const float x = 0.5f * static_cast<float>(c);
            positions.emplace_back(x, static_cast<float>(row), 0.0f);
            normals.emplace_back(0.0f, 0.0f, -1.0f);
            tangents.emplace_back(1.0f, 0.0f, 0.0f, 1.0f);
            uv.emplace_back(x / 2.0f, static_cast<float>(row));
            BoneInfluence influence;
            const float t = std::fmin(std::fmax(x - 0.5f, 0.0f), 1.0f);
            influence.weight[0] = 1.0f - t;
            influence.weight[1] = t;
            influence.boneIndex[0] = 0;
            influence.boneIndex[1] = 1;
            influences.push_back(influence);
        }
    mesh->SetVertices(positions.data(), positions.size());
    if (options.normals)
        mesh->SetNormals(normals.data(), normals.size());
    if (options.tangents)
        mesh->SetTangents(tangents.data(), tangents.size());
    if (options.uv)
        mesh->SetUv(0, uv.data(), uv.size());
    std::vector<uint32_t> indices;
    for (int c = 0; c + 1 < options.columns; ++c)
    {
        const uint32_t a = static_cast<uint32_t>(2 * c);
        indices.insert(indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
    mesh->SetIndices(indices.data(), static_cast<uint32_t>(indices.size()), 0, kMeshTopologyTriangles, 0);
    if (options.skin)
    {
        mesh->SetBoneWeights(influences.data(), influences.size());
        std::vector<Matrix4x4f> bindPoses(2 + static_cast<size_t>(options.extraBones));
        bindPoses[1].SetTranslate(Vector3f(-1.0f, 0.0f, 0.0f));
        for (size_t i = 2; i < bindPoses.size(); ++i)
            bindPoses[i].SetTranslate(Vector3f(-5.0f * static_cast<float>(i), 0.0f, 0.0f));
        mesh->SetBindposes(bindPoses.data(), bindPoses.size());
        std::vector<uint32_t> hashes;
        for (size_t i = 0; i < bindPoses.size(); ++i)
        {
            const std::string bone = "Bone" + std::to_string(i);
            hashes.push_back(ComputeCRC32(bone.data(), bone.size()));
        }
        if (options.mismatchedHashes)
            hashes.pop_back();
        mesh->SetBoneNameHashes(hashes.data(), hashes.size());
    }
    if (options.blendShapes > 0)
    {
        BlendShapeData shapes;
        for (int s = 0; s < options.blendShapes; ++s)
        {
            MeshBlendShape shape;
            shape.firstVertex = static_cast<uint32_t>(shapes.vertices.size());
            for (int c = 0; c < options.columns; ++c)
            {
                BlendShapeVertex moved;
                moved.vertex = Vector3f(0.0f, 0.25f * static_cast<float>(s + 1), 0.0f);
                moved.index = static_cast<uint32_t>(2 * c + 1);
                shapes.vertices.push_back(moved);
            }
            shape.vertexCount = static_cast<uint32_t>(options.columns);
            shapes.shapes.push_back(shape);
            shapes.fullWeights.push_back(100.0f);
            MeshBlendShapeChannel channel;
            channel.name = BlendShapeName(s);
            channel.nameHash = ComputeCRC32(channel.name.c_str(), channel.name.size());
            channel.frameIndex = s;
            channel.frameCount = 1;
            shapes.channels.push_back(channel);
        }
        mesh->SetBlendShapeData(shapes);
    }
    return mesh;
}

// The scalar reference of one skin: position' = sum of weight x (root x bone x bind pose) x position, and the
// same for the normal and the tangent's direction, over the mesh's stream-0 layout (position, normal, tangent).
inline std::vector<float> ReferenceSkin(const Mesh& mesh, const Matrix4x4f& root, const std::vector<Matrix4x4f>& bones,
                                        const std::vector<float>& blendWeights = {})
{
    core::vector<Vector3f> positions;
    core::vector<Vector3f> normals;
    core::vector<Vector4f> tangents;
    mesh.GetVertices(positions);
    mesh.GetNormals(normals);
    mesh.GetTangents(tangents);
    const BlendShapeData& shapes = mesh.GetBlendShapeData();
    for (size_t c = 0; c < blendWeights.size() && c < shapes.channels.size(); ++c)
    {
        const MeshBlendShape& shape = shapes.shapes[static_cast<size_t>(shapes.channels[c].frameIndex)];
        const float w = blendWeights[c] / 100.0f;
        for (uint32_t i = 0; i < shape.vertexCount; ++i)
        {
            const BlendShapeVertex& moved = shapes.vertices[shape.firstVertex + i];
            positions[moved.index] = positions[moved.index] + moved.vertex * w;
        }
    }
    std::vector<float> out;
    const core::vector<BoneInfluence>& skin = mesh.GetBoneWeights();
    for (size_t v = 0; v < positions.size(); ++v)
    {
        float m[16] = {};
        if (skin.empty())
        {
            std::memcpy(m, Matrix4x4f::identity.m_Data, sizeof(m));
        }
        else
        {
            for (int k = 0; k < 4; ++k)
            {
                const float w = skin[v].weight[k];
                if (w == 0.0f)
                    continue;
                const int b = skin[v].boneIndex[k];
                Matrix4x4f rb;
                MultiplyMatrices4x4Kernel(root, bones[static_cast<size_t>(b)], rb);
                Matrix4x4f full;
                MultiplyMatrices4x4Kernel(rb, mesh.GetBindposes()[static_cast<size_t>(b)], full);
                for (int i = 0; i < 16; ++i)
                    m[i] += w * full.m_Data[i];
            }
        }
        Matrix4x4f blended;
        std::memcpy(blended.m_Data, m, sizeof(m));
        const Vector3f p = blended.MultiplyPoint3(positions[v]);
        out.insert(out.end(), {p.x, p.y, p.z});
        if (!normals.empty())
        {
            const Vector3f n = blended.MultiplyVector3(normals[v]);
            out.insert(out.end(), {n.x, n.y, n.z});
        }
        if (!tangents.empty())
        {
            const Vector3f t = blended.MultiplyVector3(Vector3f(tangents[v].x, tangents[v].y, tangents[v].z));
            out.insert(out.end(), {t.x, t.y, t.z, tangents[v].w});
        }
    }
    return out;
}

inline void ExpectNear(const std::vector<float>& actual, const std::vector<float>& expected, const std::string& what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << what << " float " << i;
}

class SkinnedMeshTest : public RendererTest
{
  protected:
    void AddMoreClassRegistrations() override
    {
        AddClassRegistration(SkinnedMeshRenderer::kClassID, &SkinnedMeshRenderer::RegisterClass, nullptr, nullptr,
                             nullptr);
        AddClassRegistration(TestAnimator::kClassID, &TestAnimator::RegisterClass, nullptr, nullptr, nullptr);
    }
    void InitializeMoreClasses() override { SkinnedMeshRenderer::InitializeClass(); }
    void SetUp() override
    {
        SetGfxDevice(&device);
        RendererTest::SetUp();
    }
    void TearDown() override
    {
        RendererTest::TearDown();
        SkinnedMeshRenderer::CleanupClass();
        SetIAnimation(nullptr);
        SetCameraRenderingSettingsQuery(nullptr);
        if (GetJobSchedulerPointer() != nullptr)
            DestroyJobScheduler();
        SetCpuSkinningFunction(nullptr);
        SetGfxDevice(nullptr);
    }

    // Two bone game objects (the root at the origin, the tip at x = 1 under it) and a renderer on its own
    // game object with the mesh, awake; visible (in the list of renderers to skin) when asked.
    SkinnedMeshRenderer* MakeSkinned(const char* name, Mesh* mesh, bool visible = true, bool withBones = true)
    {
        GameObject* owner = MakeGameObjectFromCode(name);
        auto* renderer = static_cast<SkinnedMeshRenderer*>(
            Object::Produce(SkinnedMeshRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        renderer->Reset();
        owner->AddComponentInternal(renderer);
        renderer->SetMesh(PPtr<Mesh>(mesh));
        if (withBones && mesh != nullptr)
        {
            std::vector<PPtr<Transform>> bones;
            Transform* parent = nullptr;
            for (size_t i = 0; i < mesh->GetBindposes().size(); ++i)
            {
                GameObject* bone = MakeGameObjectFromCode(("Bone" + std::to_string(i)).c_str(), parent);
                bone->GetTransformPtr()->SetPosition(Vector3f(i == 0 ? 0.0f : (i == 1 ? 1.0f : 5.0f * i), 0.0f, 0.0f));
                if (i == 0)
                    parent = bone->GetTransformPtr();
                bones.push_back(PPtr<Transform>(bone->GetTransformPtr()));
            }
            renderer->SetBones(bones.data(), bones.size());
        }
        renderer->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        if (visible)
            renderer->BecameVisible();
        return renderer;
    }
    static Transform& Bone(SkinnedMeshRenderer& renderer, int i)
    {
        return *renderer.GetBones()[static_cast<size_t>(i)].Resolve();
    }
    // The bones' world matrices now.
    static std::vector<Matrix4x4f> BoneMatrices(SkinnedMeshRenderer& renderer)
    {
        std::vector<Matrix4x4f> out;
        for (const PPtr<Transform>& bone : renderer.GetBones())
            out.push_back(bone.Resolve()->GetLocalToWorldMatrix());
        return out;
    }
    static CapturingVBO* OutputOf(const SkinnedMeshRenderer& renderer)
    {
        return static_cast<CapturingVBO*>(renderer.GetOutputVertexBuffer());
    }

    SkinningDevice device;
};
} // namespace skinningtests
