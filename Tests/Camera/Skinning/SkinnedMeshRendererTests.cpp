// The skinned mesh renderer on the recording device: CPU skins on the job scheduler against a scalar
// reference, bounds from the bone pose (stack and heap bone buffers, bones without vertices), the draw-time
// skin, local bounds from scripts, blend-shape weights, the stream report, baking, the GPU path's choice, the
// Animator binding through the animation module's interface, and the stored fields.

#include "Runtime/Camera/Skinning/BoneMatrixBuffer.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Serialize/ObjectTypeTree.h"
#include "Runtime/Serialize/SerializationRenames.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"
#include "Runtime/Serialize/Transfer/MemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/PersistentPointerConversion.h"
#include "Runtime/Serialize/Transfer/ResourceImage.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Tests/Camera/Skinning/SkinnedMeshTestSupport.h"
#include "Tests/Support/SerializedFileRoundTrip.h"

#include <cstdio>
#include <unistd.h>

namespace skinningtests
{
namespace
{
// The log callback is a plain function without a context argument, so the messages it collects
// have to live in a global.
std::vector<std::string> g_Reports;
void RecordReport(const char* message, const char*, LogType)
{
    g_Reports.emplace_back(message);
}

// Collects the log messages from its construction to the end of its scope. Only one may be alive
// at a time: a second would clear the messages of the first, and its destructor removes the
// callback instead of restoring the previous one.
struct ReportCapture
{
    ReportCapture()
    {
        g_Reports.clear();
        SetLogCallback(&RecordReport, false);
    }
    ~ReportCapture() { SetLogCallback(nullptr, false); }
    // Matches any part of a message, so a test can name just the text it cares about.
    bool Saw(const std::string& text) const
    {
        for (const std::string& report : g_Reports)
            if (report.find(text) != std::string::npos)
                return true;
        return false;
    }
};

// Tests change these settings directly. ReadSettings returns a copy at each query, so a change
// counts from the next query on.
CameraRenderingSettings g_Settings;
CameraRenderingSettings ReadSettings()
{
    return g_Settings;
}

// Positions (the first three floats of each vertex) of a stream of strideFloats floats per vertex.
std::vector<float> Positions(const std::vector<float>& stream, size_t strideFloats)
{
    std::vector<float> out;
    // Takes floats 0 to 2 of each whole vertex and drops an incomplete one at the end. With a
    // stride of 10 and 20 floats it copies 0 to 2 and 10 to 12. The stride must be at least 3; at
    // 0 the loop would not advance.
    for (size_t v = 0; v + strideFloats <= stream.size(); v += strideFloats)
        out.insert(out.end(), stream.begin() + static_cast<std::ptrdiff_t>(v),
                   stream.begin() + static_cast<std::ptrdiff_t>(v + 3));
    return out;
}

Quaternionf AroundZ(float degrees)
{
    // Dividing by 360 instead of 180 gives half the angle in radians, as a quaternion needs. For
    // 40 degrees, half is about 0.349, so z is 0.342 and w is 0.940.
    const float half = degrees * 3.14159265f / 360.0f;
    return Quaternionf(0.0f, 0.0f, std::sin(half), std::cos(half));
}

class SkinnedMeshRendererTest : public SkinnedMeshTest
{
  protected:
    void SetUp() override
    {
        SkinnedMeshTest::SetUp();
        // Back to the defaults before each test, because some tests switch gpuSkinning on and the
        // variable outlives them.
        g_Settings = CameraRenderingSettings();
        SetCameraRenderingSettingsQuery(&ReadSettings);
        SetCpuSkinningFunction(&DeformSkinnedMeshJob);
    }
    // A renderer with the tip bone bent by the angle and the renderer's own object moved, so root, bones and
    // bind poses all take part.
    SkinnedMeshRenderer* MakeBent(const char* name, Mesh* mesh, float degrees, int quality = 4)
    {
        SkinnedMeshRenderer* renderer = MakeSkinned(name, mesh);
        renderer->SetQuality(quality);
        Bone(*renderer, 1).SetRotation(AroundZ(degrees));
        Bone(*renderer, 0).SetPosition(Vector3f(0.25f, -0.5f, 0.0f));
        renderer->GetGameObject().GetTransformPtr()->SetPosition(Vector3f(0.5f, 0.0f, 2.0f));
        return renderer;
    }
    // The root's space without its scale is the space the skinned vertices are expected in. Tests
    // pass this to ReferenceSkin as the root matrix, next to the world matrices of the bones.
    static Matrix4x4f RootOf(SkinnedMeshRenderer& renderer)
    {
        return renderer.GetRootTransform()->GetWorldToLocalMatrixNoScale();
    }
};

TEST_F(SkinnedMeshRendererTest, CpuSkinsOnTheJobSchedulerEqualTheScalarReference)
{
    // With no workers the jobs have to run on the calling thread; with four they can run side by
    // side. Both must give the same vertices.
    for (int workers : {0, 4})
    {
        CreateJobScheduler(workers);
        struct Case
        {
            const char* name;
            TestMeshOptions options;
            int quality;
        };
        TestMeshOptions positionsOnly;
        positionsOnly.normals = positionsOnly.tangents = false;
        TestMeshOptions noTangents;
        noTangents.tangents = false;
        TestMeshOptions wide;
        wide.columns = 40;
        const Case cases[] = {{"positions, normals, tangents", TestMeshOptions(), 4},
                              {"positions", positionsOnly, 4},
                              {"normals, two bones", noTangents, 2},
                              {"wide strip", wide, 4}};
        std::vector<SkinnedMeshRenderer*> renderers;
        float angle = 20.0f;
        // The angle runs on across the cases: four cases of three copies make 12 renderers, bent
        // by 20, 35 and so on up to 185 degrees. As no two share a pose, vertices written into
        // another renderer's buffer would show up in the comparison.
        for (const Case& c : cases)
            for (int copy = 0; copy < 3; ++copy, angle += 15.0f)
                renderers.push_back(MakeBent(c.name, MakeTestMesh(c.name, c.options), angle, c.quality));

        core::vector<SkinnedMeshRenderer*> processed;
        SkinnedMeshRenderer::UpdateAllSkinnedMeshes(true, &processed);
        EXPECT_EQ(processed.size(), renderers.size());
        for (SkinnedMeshRenderer* renderer : renderers)
        {
            ASSERT_NE(OutputOf(*renderer), nullptr);
            ExpectNear(OutputOf(*renderer)->Stream0(),
                       ReferenceSkin(*renderer->GetCachedMesh(), RootOf(*renderer), BoneMatrices(*renderer)),
                       std::string(renderer->GetName()) + " workers " + std::to_string(workers));
            // A stream still mapped here would mean that the pass returned before it had finished
            // with the buffer.
            EXPECT_FALSE(renderer->GetOutputVertexBuffer()->IsVertexStreamMapped(0));
        }
        // Without this the renderers of the first round would still be in the list in the second,
        // and the pass would process 24 instead of 12. They are destroyed while the scheduler
        // still exists.
        DestroyLiveObjects();
        DestroyJobScheduler();
    }
}

TEST_F(SkinnedMeshRendererTest, OnlyVisibleEnabledActiveRenderersAreInThePass)
{
    SkinnedMeshRenderer* seen = MakeSkinned("Seen", MakeTestMesh("A"));
    SkinnedMeshRenderer* unseen = MakeSkinned("Unseen", MakeTestMesh("B"), false);
    SkinnedMeshRenderer* disabled = MakeSkinned("Disabled", MakeTestMesh("C"));
    EXPECT_TRUE(seen->IsInSkinnedMeshList());
    EXPECT_FALSE(unseen->IsInSkinnedMeshList());
    disabled->SetEnabled(false);
    // Called by hand, so that the check below does not depend on when the change of the enabled
    // state would otherwise reach the list.
    disabled->UpdateSceneNode();
    EXPECT_FALSE(disabled->IsInSkinnedMeshList());
    seen->BecameInvisible();
    EXPECT_FALSE(seen->IsInSkinnedMeshList());
    // Made visible again first, so that it is the deactivation which takes the renderer off the
    // list.
    seen->BecameVisible();
    seen->Deactivate(0);
    EXPECT_FALSE(seen->IsInSkinnedMeshList());
}

TEST_F(SkinnedMeshRendererTest, BoneBoundsLeaveOutBonesWithoutVerticesOnTheStackAndOnTheHeap)
{
    // The stack holds up to 31 matrices. The loop below takes a small count and then the counts on
    // both sides of that limit, so both kinds of storage go through the same bounds code.
    EXPECT_FALSE(BoneMatrixBuffer(31).UsesHeap());
    EXPECT_TRUE(BoneMatrixBuffer(32).UsesHeap());
    std::vector<AABB> bounds;
    for (int bones : {2, 31, 32})
    {
        TestMeshOptions options;
        options.extraBones = bones - 2; // far away along x, influencing nothing
        SkinnedMeshRenderer* renderer = MakeSkinned("Bounds", MakeTestMesh("Bounds", options));
        ASSERT_EQ(renderer->GetCachedMesh()->GetBindposes().size(), static_cast<size_t>(bones));
        MinMaxAABB box;
        ASSERT_TRUE(renderer->CalculateRootLocalBounds(box)) << bones;
        bounds.emplace_back(box.GetCenter(), box.GetExtent());
        // The same box becomes m_AABB at the first transform refresh.
        renderer->RefreshTransformInfoIfDirty();
        // A cleared flag says that m_AABB now holds a computed box and need not be derived from
        // the bones again.
        EXPECT_FALSE(renderer->m_DirtyAABB);
        EXPECT_EQ(renderer->m_AABB.GetCenter(), box.GetCenter()) << bones;
        // From here on the bounds are to follow the bones. The world extent can equal the
        // root-local one only while the root is neither turned nor scaled.
        renderer->SetUpdateWhenOffscreen(true);
        renderer->RefreshTransformInfoIfDirty();
        EXPECT_EQ(renderer->GetTransformInfo().worldAABB.GetExtent(), box.GetExtent()) << bones;
    }
    for (const AABB& box : bounds)
    {
        // The box runs from 0 to 2 in x and 0 to 1 in y and is flat in z, for all three bone
        // counts. A bone without vertices that was counted in would stretch it along x.
        EXPECT_EQ(box.GetCenter(), Vector3f(1.0f, 0.5f, 0.0f));
        EXPECT_EQ(box.GetExtent(), Vector3f(1.0f, 0.5f, 0.0f));
    }
}

TEST_F(SkinnedMeshRendererTest, LocalBoundsFromAScriptReachTheTransformInfoAtItsNextRefresh)
{
    SkinnedMeshRenderer* renderer = MakeSkinned("Bounds", MakeTestMesh("Bounds"));
    renderer->RefreshTransformInfoIfDirty();
    // A copy, because the transform info itself is changed by the later refresh.
    const AABB before = renderer->GetTransformInfo().localAABB;
    const AABB box(Vector3f(3.0f, 2.0f, 1.0f), Vector3f(4.0f, 4.0f, 4.0f));
    renderer->SetLocalAABB(box);
    EXPECT_EQ(renderer->GetLocalAABB().GetCenter(), box.GetCenter());
    EXPECT_EQ(renderer->GetTransformInfo().localAABB.GetCenter(), before.GetCenter()); // not at once
    // The refresh does its work only on a dirty transform, so the test marks it before asking for
    // one.
    renderer->SetTransformDirty();
    renderer->RefreshTransformInfoIfDirty();
    EXPECT_EQ(renderer->GetTransformInfo().localAABB.GetCenter(), box.GetCenter());
    EXPECT_EQ(renderer->GetTransformInfo().localAABB.GetExtent(), box.GetExtent());
}

TEST_F(SkinnedMeshRendererTest, ADrawInTheFrameItBecameVisibleSkinsOnTheSpotOnTheCpu)
{
    // Together with the setting below, this makes GPU skinning possible. The draw therefore
    // chooses the CPU because it is a draw, and not because the GPU path is missing.
    device.offersGpuSkinning = true;
    g_Settings.gpuSkinning = true;
    SkinnedMeshRenderer* renderer = MakeBent("Late", MakeTestMesh("Late"), 40.0f);
    // Becoming visible has requested a skin, but no frame pass has run yet, so there is no output
    // buffer and the draw itself has to serve the request.
    ASSERT_TRUE(renderer->IsSkinRequested());
    ASSERT_EQ(renderer->GetOutputVertexBuffer(), nullptr);
    VertexChannelMap channels;
    channels.sourceMask = 1;
    renderer->DrawSubset(0, channels);
    EXPECT_FALSE(renderer->IsSkinRequested());
    ASSERT_NE(OutputOf(*renderer), nullptr);
    EXPECT_EQ(OutputOf(*renderer)->draws, 1);
    // The job object already exists after the draw but has not been run.
    EXPECT_EQ(static_cast<RecordingGpuSkinningJob*>(renderer->GetGpuSkinningJob())->runs, 0);
    ExpectNear(OutputOf(*renderer)->Stream0(),
               ReferenceSkin(*renderer->GetCachedMesh(), RootOf(*renderer), BoneMatrices(*renderer)), "draw");

    // The next draw takes the buffer as it is; the frame pass then chooses the GPU.
    renderer->DrawSubset(0, channels);
    EXPECT_EQ(OutputOf(*renderer)->draws, 2);
    // The same renderer with the same settings now goes to the GPU, which shows that the CPU
    // choice above held for that draw alone.
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(true, nullptr);
    EXPECT_EQ(static_cast<RecordingGpuSkinningJob*>(renderer->GetGpuSkinningJob())->runs, 1);
}

TEST_F(SkinnedMeshRendererTest, GpuSkinningOnlyForBonesWithoutBlendShapesWithAJobAndTheSetting)
{
    device.offersGpuSkinning = true;
    TestMeshOptions shaped;
    shaped.blendShapes = 1;
    struct Case
    {
        const char* what;
        bool setting;
        bool shapes;
        float weight;
        bool cloth;
        bool gpu;
    };
    // The first row meets every condition for the GPU; the others vary the setting, the blend
    // shape or the cloth. The two small weights lie around the threshold: 0.0001 itself still
    // counts as inactive and 0.00011 is already active, so the comparison is a strict one.
    const Case cases[] = {
        {"bones, setting on", true, false, 0.0f, false, true},
        {"setting off", false, false, 0.0f, false, false},
        {"active blend shape", true, true, 50.0f, false, false},
        {"blend shape at 0.0001 is not active", true, true, 0.0001f, false, true},
        {"blend shape at 0.00011 is active", true, true, 0.00011f, false, false},
        {"cloth", true, false, 0.0f, true, false},
    };
    // Only the presence of a cloth matters for the choice, so an empty game object is enough.
    Object* cloth = MakeGameObjectFromCode("Cloth");
    for (const Case& c : cases)
    {
        g_Settings.gpuSkinning = c.setting;
        SkinnedMeshRenderer* renderer =
            MakeBent(c.what, MakeTestMesh(c.what, c.shapes ? shaped : TestMeshOptions()), 30.0f);
        if (c.shapes)
            renderer->SetBlendShapeWeight(0, c.weight);
        if (c.cloth)
            renderer->SetCloth(cloth);
        SkinJobRecord info;
        // Preparing is enough to see the choice: the path is read from the record and the skin
        // itself is never run.
        ASSERT_TRUE(renderer->PrepareSkin(renderer->GetChannelsUsed(), kSkinAllowGpu, info, nullptr)) << c.what;
        EXPECT_EQ(info.gpu, c.gpu) << c.what;
        if (c.gpu)
        {
            EXPECT_EQ(info.gpuJob, renderer->GetGpuSkinningJob()) << c.what;
            // The mesh's source vertices are handed to the GPU job once, while the skin is
            // prepared.
            EXPECT_EQ(static_cast<RecordingGpuSkinningJob*>(info.gpuJob)->sourceUploads, 1) << c.what;
            EXPECT_EQ(renderer->GetOutputVertexBuffer()->GetVertexStreamMode(0), kStreamModeDefault) << c.what;
        }
        // No pass takes this record over, so the test has to release it, and does so before
        // destroying the renderer whose job it may point to.
        info.Release();
        renderer->SetCloth(nullptr);
        DestroySingleObject(renderer);
    }
}

TEST_F(SkinnedMeshRendererTest, WithoutAGraphicsDeviceNothingIsSkinnedAndNothingCrashes)
{
    TestMeshOptions shaped;
    shaped.blendShapes = 1;
    SkinnedMeshRenderer* blended = MakeBent("Blended", MakeTestMesh("Blended", shaped), 30.0f);
    blended->SetBlendShapeWeight(0, 50.0f);
    SkinnedMeshRenderer* boned = MakeBent("Boned", MakeTestMesh("Boned"), 30.0f);
    // The device goes away only after the meshes and renderers exist, so it is the skinning code
    // that meets a null device. One renderer has an active blend shape and the other has bones
    // alone.
    SetGfxDevice(nullptr);
    for (SkinnedMeshRenderer* renderer : {blended, boned})
    {
        SkinJobRecord info;
        EXPECT_FALSE(renderer->PrepareSkin(renderer->GetChannelsUsed(), kSkinAllowGpu, info, nullptr));
        // Release is called after a refusal too, so it must cope with a record that was filled in
        // part or not at all.
        info.Release();
    }
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(true, nullptr);
    EXPECT_EQ(blended->GetOutputVertexBuffer(), nullptr);
    EXPECT_EQ(boned->GetOutputVertexBuffer(), nullptr);
    // Put back so that the fixture's teardown finds the recording device again.
    SetGfxDevice(&device);
}

TEST_F(SkinnedMeshRendererTest, BlendShapeWeightsGrowToTheChannelsAndOutOfBoundsIsReported)
{
    TestMeshOptions five;
    five.blendShapes = 5;
    SkinnedMeshRenderer* renderer = MakeSkinned("Weights", MakeTestMesh("Five", five));
    EXPECT_EQ(renderer->GetBlendShapeWeights().size(), 5u); // awake sized them
    // Emptied by hand to get fewer weights than channels. Setting weight 3 must then grow the
    // array to all five channels, not just to four, and leave the others at 0.
    renderer->m_BlendShapeWeights.clear();
    renderer->SetBlendShapeWeight(3, 42.0f);
    ASSERT_EQ(renderer->GetBlendShapeWeights().size(), 5u);
    EXPECT_EQ(renderer->GetBlendShapeWeight(3), 42.0f);
    EXPECT_EQ(renderer->GetBlendShapeWeight(0), 0.0f);
    {
        ReportCapture reports;
        // The channels are 0 to 4, so 5 is the first index out of bounds. The write is reported
        // and not stored.
        renderer->SetBlendShapeWeight(5, 1.0f);
        EXPECT_TRUE(reports.Saw("Array index (5) is out of bounds (size=5)"));
    }

    // A mesh with fewer channels: the weights stay until the next awake, reads beyond the channels are 0.
    TestMeshOptions two;
    two.blendShapes = 2;
    renderer->SetMesh(PPtr<Mesh>(MakeTestMesh("Two", two)));
    EXPECT_EQ(renderer->GetBlendShapeWeights().size(), 5u);
    // The array still has five entries, but the mesh now has only channels 0 and 1, so the stored
    // 42 is not returned.
    EXPECT_EQ(renderer->GetBlendShapeWeight(3), 0.0f);
    // Awake fits the array to the mesh in both directions: it grew to five above and is cut to two
    // here.
    renderer->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    EXPECT_EQ(renderer->GetBlendShapeWeights().size(), 2u);
}

TEST_F(SkinnedMeshRendererTest, BlendShapesWithoutBonesGoThroughTheOwnBufferAndAForeignStreamIsReported)
{
    TestMeshOptions shapesOnly;
    shapesOnly.skin = false;
    shapesOnly.blendShapes = 2;
    Mesh* mesh = MakeTestMesh("Shapes", shapesOnly); // no skin: every channel in stream 0
    SkinnedMeshRenderer* renderer = MakeSkinned("Shapes", mesh, true, false);
    VertexChannelMap channels;
    channels.sourceMask = 1;
    // The whole vertex lies in stream 0, so its stride is not the ten floats of the reference.
    // Both sides are reduced to positions before they are compared.
    const size_t strideFloats = mesh->GetVertexData().GetStream(0).stride / 4;
    {
        // All weights at 0: the vertices are copied unchanged into the renderer's buffer and drawn from it.
        ReportCapture reports;
        renderer->DrawSubset(0, channels);
        // The mask is printed in hexadecimal: 2b has bits 0, 1, 3 and 5 set, which is four
        // channels where the message allows three. The report does not stop the draw, as the
        // checks below show.
        EXPECT_TRUE(reports.Saw("Skinned mesh stream should contain only positions, normals and tangents. "
                                "channelMask was 2b"));
        ASSERT_NE(OutputOf(*renderer), nullptr);
        EXPECT_EQ(OutputOf(*renderer)->draws, 1);
        ExpectNear(Positions(OutputOf(*renderer)->Stream0(), strideFloats),
                   Positions(ReferenceSkin(*mesh, Matrix4x4f::identity, {}), 10), "weights at 0");
    }
    renderer->SetBlendShapeWeight(1, 50.0f);
    // Requests a new skin. Without it the draw would take the buffer as the first draw left it,
    // with both weights at 0.
    renderer->BecameVisible();
    renderer->DrawSubset(0, channels);
    ExpectNear(Positions(OutputOf(*renderer)->Stream0(), strideFloats),
               Positions(ReferenceSkin(*mesh, Matrix4x4f::identity, {}, {0.0f, 50.0f}), 10), "second shape at 50");
}

TEST_F(SkinnedMeshRendererTest, MismatchedInfluencesAndMeshesWithoutSkinAreRefused)
{
    VertexChannelMap channels;
    channels.sourceMask = 1;
    TestMeshOptions plain;
    plain.skin = false;
    SkinnedMeshRenderer* rigid = MakeSkinned("Rigid", MakeTestMesh("Rigid", plain), true, false);
    {
        ReportCapture reports;
        rigid->DrawSubset(0, channels);
        EXPECT_TRUE(reports.Saw("SkinnedMeshRenderer requires a mesh with skinning or blendshape information."));
        // The mesh is refused before an output buffer is made for it.
        EXPECT_EQ(rigid->GetOutputVertexBuffer(), nullptr);
    }
    // Three bones named by the influences, two bind poses.
    Mesh* mesh = MakeTestMesh("Beyond");
    core::vector<BoneInfluence> influences = mesh->GetBoneWeights();
    // Two bind poses allow bone indices 0 and 1, so 2 is the first one beyond them. A single bad
    // influence is enough for the whole mesh to be refused.
    influences[3].boneIndex[1] = 2;
    influences[3].weight[1] = 0.5f;
    // The influences are changed in a copy and set before the renderer is made, so it never sees
    // the matching ones.
    mesh->SetBoneWeights(influences.data(), influences.size());
    SkinnedMeshRenderer* beyond = MakeSkinned("Beyond", mesh);
    {
        ReportCapture reports;
        SkinJobRecord info;
        EXPECT_FALSE(beyond->PrepareSkin(beyond->GetChannelsUsed(), 0, info, nullptr));
        EXPECT_TRUE(reports.Saw("Bone influences do not match bones."));
        // The refusal comes before any storage is taken, so there is nothing to release here.
        EXPECT_EQ(info.storage, nullptr);
    }
}

TEST_F(SkinnedMeshRendererTest, BakeMeshWritesTheCpuSkin)
{
    SkinnedMeshRenderer* renderer = MakeBent("Baker", MakeTestMesh("Baker"), 55.0f);
    const PPtr<Transform> root(&Bone(*renderer, 0));
    // With a root bone set, the test can tell whether baking really leaves it out of account and
    // whether it is put back afterwards.
    renderer->SetRootBone(root);
    Mesh* target = NewMesh("Baked");
    renderer->BakeMesh(*target);
    EXPECT_EQ(renderer->GetRootBone().GetInstanceID(), root.GetInstanceID()); // restored
    // Baking uses the renderer's own Transform as the root.
    const Matrix4x4f bakeRoot = renderer->GetGameObject().GetTransformPtr()->GetWorldToLocalMatrixNoScale();
    const std::vector<float> expected = ReferenceSkin(*renderer->GetCachedMesh(), bakeRoot, BoneMatrices(*renderer));
    std::vector<float> baked;
    core::vector<Vector3f> positions;
    core::vector<Vector3f> normals;
    core::vector<Vector4f> tangents;
    target->GetVertices(positions);
    target->GetNormals(normals);
    target->GetTangents(tangents);
    ASSERT_EQ(positions.size(), renderer->GetCachedMesh()->GetVertexCount());
    // Interleaves the separate arrays into the layout of the reference: three floats of position,
    // three of normal and four of tangent for each vertex.
    for (size_t v = 0; v < positions.size(); ++v)
        baked.insert(baked.end(), {positions[v].x, positions[v].y, positions[v].z, normals[v].x, normals[v].y,
                                   normals[v].z, tangents[v].x, tangents[v].y, tangents[v].z, tangents[v].w});
    ExpectNear(baked, expected, "baked");
    // The baked mesh is a still pose: its vertices are already skinned, so it carries no
    // influences, while the indices and texture coordinates are those of the source.
    EXPECT_TRUE(target->GetBoneWeights().empty());
    EXPECT_EQ(target->GetIndexBuffer(), renderer->GetCachedMesh()->GetIndexBuffer());
    core::vector<Vector2f> uv;
    target->GetUv(0, uv);
    EXPECT_EQ(uv.size(), positions.size());
    EXPECT_EQ(uv[9], Vector2f(1.0f, 1.0f));
    // The bake's bounds: the bone pose relative to the renderer without scale.
    EXPECT_NE(target->GetBounds().GetExtent(), Vector3f(0.0f, 0.0f, 0.0f));
}

// Records what the cloth pass hands to the physics module.
class ClothRecorder : public IPhysics
{
  public:
    void SetCapsuleHeight(Object&, float) override {}
    void GetRigidbodyVelocity(Object&, float velocity[3]) override { velocity[0] = velocity[1] = velocity[2] = 0.0f; }
    void UpdateClothFromSkin(Object& cloth, const void* positions, const void* normals, const void* tangents,
                             int stride) override
    {
        clothes.push_back(&cloth);
        // Only the pointer is kept, not the vertices. The test compares it with the renderer's own
        // buffer and reads the vertices from there.
        this->positions = static_cast<const float*>(positions);
        hadNormals = normals != nullptr;
        hadTangents = tangents != nullptr;
        this->stride = stride;
    }
    std::vector<Object*> clothes;
    const float* positions = nullptr;
    bool hadNormals = false;
    bool hadTangents = false;
    int stride = 0;
};

TEST_F(SkinnedMeshRendererTest, TheClothPassSkinsIntoTheCpuBufferForThePhysicsModuleAndUploadsItAfterwards)
{
    ClothRecorder physics;
    SetIPhysics(&physics);
    SkinnedMeshRenderer* plain = MakeBent("Plain", MakeTestMesh("Plain"), 25.0f);
    SkinnedMeshRenderer* clothed = MakeBent("Clothed", MakeTestMesh("Clothed"), 25.0f);
    GameObject* cloth = MakeGameObjectFromCode("Cloth");
    clothed->SetCloth(cloth);

    core::vector<SkinnedMeshRenderer*> mainPass;
    // The first argument selects the pass: true for the renderers without cloth, false for those
    // with one. Each pass lists the renderers it processed in the vector it is given.
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(true, &mainPass);
    EXPECT_EQ(mainPass, (core::vector<SkinnedMeshRenderer*>{plain})); // the cloth's renderer waits for its pass
    core::vector<SkinnedMeshRenderer*> clothPass;
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(false, &clothPass);
    // The recorder is a local object, so it is taken out again before the first ASSERT, which
    // could leave the test early.
    SetIPhysics(nullptr);
    ASSERT_EQ(clothPass, (core::vector<SkinnedMeshRenderer*>{clothed}));
    ASSERT_EQ(physics.clothes, (std::vector<Object*>{cloth}));
    EXPECT_TRUE(physics.hadNormals);
    EXPECT_TRUE(physics.hadTangents);
    // Ten floats of four bytes: three for the position, three for the normal and four for the
    // tangent.
    EXPECT_EQ(physics.stride, 40);
    // The physics module gets the renderer's CPU buffer itself and not a copy, so the buffer has
    // to stay in place while the module uses it.
    EXPECT_EQ(static_cast<const void*>(physics.positions), clothed->GetCpuOutputBuffer().data());
    // World-oriented: the root is only moved to the origin, not turned into the renderer's space.
    Matrix4x4f root;
    root.SetTranslate(-clothed->GetRootTransform()->GetPosition());
    const std::vector<float> expected = ReferenceSkin(*clothed->GetCachedMesh(), root, BoneMatrices(*clothed));
    // The buffer holds bytes, so its size is divided by four and the content is copied into
    // floats.
    std::vector<float> skinned(clothed->GetCpuOutputBuffer().size() / 4);
    std::memcpy(skinned.data(), clothed->GetCpuOutputBuffer().data(), skinned.size() * 4);
    ExpectNear(skinned, expected, "cloth buffer");

    // The upload works on the list that the cloth pass filled, so it has to come after that pass,
    // with the list kept in between.
    SkinnedMeshRenderer::UploadClothSkinnedVertices(clothPass);
    ExpectNear(OutputOf(*clothed)->Stream0(), expected, "uploaded");
    clothed->SetCloth(nullptr);
}

// --- The Animator binding --------------------------------------------------------------------------------------

class AnimatorBindingTest : public SkinnedMeshRendererTest
{
  protected:
    void SetUp() override
    {
        SkinnedMeshRendererTest::SetUp();
        // The counter is static and shared by all instances, so it would otherwise carry over from
        // the test before.
        FakeAnimation::s_JobsRun = 0;
        SetIAnimation(&animation);
    }
    // A renderer with an empty bone list under an Animator's game object.
    SkinnedMeshRenderer* MakeUnderAnimator(const char* name, Mesh* mesh, GameObject*& animatorObject)
    {
        animatorObject = MakeGameObjectFromCode("Animated");
        auto* animator = static_cast<TestAnimator*>(
            Object::Produce(TestAnimator::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        animator->Reset();
        animatorObject->AddComponentInternal(animator);
        SkinnedMeshRenderer* renderer = MakeSkinned(name, mesh, true, false);
        renderer->SetQuality(4);
        // This parenting connects the two: the renderer has no bones of its own and finds its
        // Animator among the objects above it.
        renderer->GetGameObject().GetTransformPtr()->SetParent(animatorObject->GetTransformPtr(), 0);
        return renderer;
    }
    void UsePose(const Mesh& mesh)
    {
        // The extra node in front belongs to no bone of the mesh. It shifts the mesh's bones 0 and
        // 1 to pose entries 1 and 2, so only a lookup by name hash finds the right matrices;
        // taking the bone index as the pose index would fail.
        animation.pose.nodeIDs = {0xDEADu};
        animation.pose.nodeIDs.insert(animation.pose.nodeIDs.end(), mesh.GetBoneNameHashes().begin(),
                                      mesh.GetBoneNameHashes().end());
        animation.pose.matrices.assign(animation.pose.nodeIDs.size(), Matrix4x4f::identity);
        // Entry 2 is the mesh's second bone, so the mesh must have at least two name hashes.
        animation.pose.matrices[2].SetTR(Vector3f(1.0f, 0.0f, 0.0f), AroundZ(35.0f));
    }
    FakeAnimation animation;
};

TEST_F(AnimatorBindingTest, AnEmptyBoneListBindsToTheNearestAnimatorOnceAndTakesItsMatrices)
{
    Mesh* mesh = MakeTestMesh("Animated");
    UsePose(*mesh);
    GameObject* animatorObject = nullptr;
    SkinnedMeshRenderer* renderer = MakeUnderAnimator("Animated", mesh, animatorObject);
    animation.poseAsBinding = false; // bone matrices through CalculateAnimatorBoneMatrices
    // Two passes separate what happens once from what happens every frame: the binding is made in
    // the first pass and kept, while the matrices are fetched in both.
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(true, nullptr);
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(true, nullptr);
    EXPECT_EQ(animation.bindCalls, 1);
    EXPECT_EQ(animation.matrixCalls, 2);
    EXPECT_EQ(renderer->GetBoundAnimator(), animatorObject->FindComponentDerivedFrom(TestAnimator::kClassID));
    EXPECT_EQ(renderer->GetSkeletonIndices(), (core::vector<uint16_t>{1, 2}));
    ASSERT_NE(OutputOf(*renderer), nullptr);
    const std::vector<Matrix4x4f> bones = {animation.pose.matrices[1], animation.pose.matrices[2]};
    ExpectNear(OutputOf(*renderer)->Stream0(), ReferenceSkin(*mesh, RootOf(*renderer), bones), "animator");

    // Setting an empty bone list keeps the binding; the Animator's release of its data drops it.
    renderer->SetBones(nullptr, 0);
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(true, nullptr);
    EXPECT_NE(renderer->GetBoundAnimator(), nullptr);
    // Sent by hand in place of the Animator. The skeleton indices must go together with the
    // binding, since they mean nothing without the skeleton they point into.
    Object::InvokeEvent(renderer->GetBoundAnimator(), kObjectEventAnimatorCleared);
    EXPECT_EQ(renderer->GetBoundAnimator(), nullptr);
    EXPECT_TRUE(renderer->GetSkeletonIndices().empty());
    // The next use binds again; a bone list of its own drops the binding.
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(true, nullptr);
    ASSERT_NE(renderer->GetBoundAnimator(), nullptr);
    // The count of 2 shows that the binding was really made anew and not just kept.
    EXPECT_EQ(animation.bindCalls, 2);
    const PPtr<Transform> own[2] = {PPtr<Transform>(animatorObject->GetTransformPtr()),
                                    PPtr<Transform>(animatorObject->GetTransformPtr())};
    renderer->SetBones(own, 2);
    EXPECT_EQ(renderer->GetBoundAnimator(), nullptr);
}

TEST_F(AnimatorBindingTest, SkinningJobsRunInOneGroupThroughTheModulesJobFunction)
{
    for (int workers : {0, 4})
    {
        CreateJobScheduler(workers);
        FakeAnimation::s_JobsRun = 0;
        std::vector<SkinnedMeshRenderer*> renderers;
        for (int i = 0; i < 5; ++i)
        {
            Mesh* mesh = MakeTestMesh("Job");
            // Each round overwrites the one shared pose. That works because the five meshes are
            // built alike and have the same name hashes, so the last pose fits them all.
            UsePose(*mesh);
            GameObject* animatorObject = nullptr;
            renderers.push_back(MakeUnderAnimator("Job", mesh, animatorObject));
        }
        SkinnedMeshRenderer::UpdateAllSkinnedMeshes(true, nullptr);
        // One job for each of the five renderers. The counter is read with load because the jobs
        // may have counted on different threads.
        EXPECT_EQ(FakeAnimation::s_JobsRun.load(), 5) << workers;
        // No matrices are asked for on the calling thread here; the jobs fetch them through the
        // module's function.
        EXPECT_EQ(animation.matrixCalls, 0);
        const std::vector<Matrix4x4f> bones = {animation.pose.matrices[1], animation.pose.matrices[2]};
        for (SkinnedMeshRenderer* renderer : renderers)
            ExpectNear(OutputOf(*renderer)->Stream0(),
                       ReferenceSkin(*renderer->GetCachedMesh(), RootOf(*renderer), bones),
                       "job, workers " + std::to_string(workers));
        DestroyLiveObjects();
        DestroyJobScheduler();
    }
}

TEST_F(AnimatorBindingTest, BindPosesAndHashesOfDifferentCountsAreReported)
{
    TestMeshOptions options;
    options.mismatchedHashes = true;
    Mesh* mesh = MakeTestMesh("Mismatch", options);
    GameObject* animatorObject = nullptr;
    SkinnedMeshRenderer* renderer = MakeUnderAnimator("Mismatch", mesh, animatorObject);
    ReportCapture reports;
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(true, nullptr);
    EXPECT_TRUE(reports.Saw("Bones do not match bindpose."));
    EXPECT_EQ(renderer->GetBoundAnimator(), nullptr);
    // The counts are compared before the animation module is asked, so no binding is attempted.
    EXPECT_EQ(animation.bindCalls, 0);
    SkinJobRecord info;
    AnimatorSkinningJob job;
    // The mesh has bind poses but no usable bones. It is refused rather than skinned with wrong
    // matrices, and the job record stays empty.
    EXPECT_FALSE(renderer->PrepareSkin(renderer->GetChannelsUsed(), kSkinAllowGpu, info, &job)); // not skinned
    EXPECT_EQ(job.avatarBinding, nullptr);
}

// --- Stored form ------------------------------------------------------------------------------------------------

int32_t PathIDAsInstanceID(int32_t, int32_t pathID)
{
    // The number is passed through unchanged and the file index is ignored. With
    // InstanceIDAsPathID as its inverse, a reference reads back with the instance ID it was
    // written with.
    return pathID;
}
FileObjectRef InstanceIDAsPathID(int32_t instanceID)
{
    return FileObjectRef{0, instanceID};
}

TEST_F(SkinnedMeshRendererTest, TypeTreeListsTheFieldsAfterTheRenderersInOrder)
{
    SkinnedMeshRenderer* renderer = MakeSkinned("Tree", MakeTestMesh("Tree"));
    TypeTree tree;
    GenerateTypeTree(*renderer, tree, 0);
    EXPECT_EQ(tree.m_Type, "SkinnedMeshRenderer");
    EXPECT_EQ(tree.m_Version, 2);
    struct Field
    {
        const char* name;
        const char* type;
        int32_t metaFlags;
    };
    // The order of the rows is checked as well as their content: binary data has no field names,
    // so a field that moves would make stored data read wrongly.
    const Field expected[] = {
        {"m_Quality", "int", 0x800},
        {"m_UpdateWhenOffscreen", "bool", 0x800},
        {"m_Mesh", "PPtr<Mesh>", 0},
        {"m_Bones", "vector", 1},
        {"m_BlendShapeWeights", "vector", 0},
        {"m_RootBone", "PPtr<Transform>", 0},
        {"m_AABB", "AABB", 0},
        {"m_DirtyAABB", "bool", 1},
    };
    // The fields of the base renderer come first, so the rows above are compared from child 13 on.
    constexpr size_t kRendererFields = 13;
    ASSERT_EQ(tree.m_Children.size(), kRendererFields + std::size(expected));
    // The alignment bits are masked out of the comparison in the loop and checked on their own for
    // three fields below it.
    constexpr int32_t kAlignBits = kAlignBytesFlag | kAnyChildUsesAlignBytesFlag;
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        const TypeTree& node = *tree.m_Children[kRendererFields + i];
        EXPECT_EQ(node.m_Name, expected[i].name) << i;
        EXPECT_EQ(node.m_Type, expected[i].type) << i;
        EXPECT_EQ(node.m_MetaFlag & ~kAlignBits, expected[i].metaFlags) << expected[i].name;
    }
    // Children 14, 16 and 20: the two bools and the bone array. A bool takes one byte, so without
    // alignment the data after it would start at an odd place.
    EXPECT_NE(tree.m_Children[kRendererFields + 1]->m_MetaFlag & kAlignBytesFlag, 0);
    EXPECT_NE(tree.m_Children[kRendererFields + 3]->m_MetaFlag & kAlignBytesFlag, 0);
    EXPECT_NE(tree.m_Children[kRendererFields + 7]->m_MetaFlag & kAlignBytesFlag, 0);
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "m_Bones.Array.data")->m_Type, "PPtr<Transform>");
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "m_BlendShapeWeights.Array.data")->m_Type, "float");
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "m_AABB.m_Extent")->m_Type, "Vector3f");
}

TEST_F(SkinnedMeshRendererTest, RoundTripsThroughASerializedFileAndRegistersItsOldFieldNames)
{
    TestMeshOptions shaped;
    shaped.blendShapes = 2;
    SkinnedMeshRenderer* stored = MakeSkinned("Stored", MakeTestMesh("Stored", shaped));
    stored->SetQuality(2);
    stored->SetUpdateWhenOffscreen(true);
    stored->SetBlendShapeWeight(1, 30.0f);
    stored->SetRootBone(PPtr<Transform>(&Bone(*stored, 0)));
    // Setting the box also clears m_DirtyAABB. Both are stored, so the loaded renderer keeps this
    // box instead of computing one from its bones.
    stored->SetLocalAABB(AABB(Vector3f(1.0f, 2.0f, 3.0f), Vector3f(4.0f, 5.0f, 6.0f)));
    // The conversion is global. It is set only around the round trip and removed before the first
    // ASSERT can leave the test.
    SetPersistentPointerConversion(&PathIDAsInstanceID, &InstanceIDAsPathID);
    Object* object = ReadBackThroughSerializedFile(*stored);
    SetPersistentPointerConversion(nullptr, nullptr);
    auto* back = dynamic_cast<SkinnedMeshRenderer*>(object);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetQuality(), 2);
    EXPECT_TRUE(back->GetUpdateWhenOffscreen());
    EXPECT_EQ(back->GetMeshReference().GetInstanceID(), stored->GetMeshReference().GetInstanceID());
    ASSERT_EQ(back->GetBones().size(), 2u);
    EXPECT_EQ(back->GetBones()[1].GetInstanceID(), stored->GetBones()[1].GetInstanceID());
    // Both weights come back, including the one at 0 that was never set.
    EXPECT_EQ(std::vector<float>(back->m_BlendShapeWeights.begin(), back->m_BlendShapeWeights.end()),
              (std::vector<float>{0.0f, 30.0f}));
    EXPECT_EQ(back->GetRootBone().GetInstanceID(), stored->GetRootBone().GetInstanceID());
    EXPECT_EQ(back->m_AABB.GetExtent(), Vector3f(4.0f, 5.0f, 6.0f));
    EXPECT_FALSE(back->m_DirtyAABB);
    DestroySingleObject(back);

    // The table is looked up by type and current field name, and each entry holds the older names
    // under which the field is also accepted.
    const auto& renames = GetSerializationConversions().fieldRenames;
    const auto mesh = renames.find({"SkinnedMeshRenderer", "m_Mesh"});
    ASSERT_NE(mesh, renames.end());
    EXPECT_EQ(mesh->second.count("m_LodMesh"), 1u);
    EXPECT_NE(renames.find({"SkinnedMeshRenderer", "m_DisableAnimationWhenOffscreen"}), renames.end());
}

// The renderer's binary form with m_Bones replaced by a resource image's count and offset.
SerializationBuffer WriteWithImageBones(SkinnedMeshRenderer& renderer, uint32_t count, uint32_t offset)
{
    // A bone ID with an easily recognised pattern, so that the place of the bone array can be
    // found in the written bytes.
    const int32_t marker = 0x5A5A5A5A;
    const PPtr<Transform> bone(marker);
    renderer.SetBones(&bone, 1);
    SerializationBuffer bytes;
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer(0, kCurrentTargetPlatform);
    transfer.GetCachedWriter().Init(&writer);
    renderer.TransferWrite(transfer);
    EXPECT_TRUE(transfer.GetCachedWriter().CompleteWriting());
    size_t at = 0;
    while (at + 4 <= bytes.size() && std::memcmp(&bytes[at], &marker, 4) != 0)
        ++at;
    EXPECT_LT(at, bytes.size());
    // The array's count lies in the four bytes before the marker and its single bone takes eight.
    // With the marker at 40, bytes 0 to 35 are kept, the two new words go to 36 to 43, and the
    // rest follows from byte 48 of the original.
    SerializationBuffer patched(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at - 4));
    for (uint32_t word : {count, offset})
        for (int i = 0; i < 4; ++i)
            patched.push_back(static_cast<uint8_t>(word >> (8 * i)));
    patched.insert(patched.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at + 8), bytes.end());
    return patched;
}

TEST_F(SkinnedMeshRendererTest, BonesFromAResourceImageAreCheckedAgainstItBeforeUse)
{
    // The image is 16 bytes long. The leading -1 must never turn up as a bone, so it shows whether
    // the offset is applied.
    const int32_t words[4] = {-1, 300, 302, 304};
    // A writable array, because mkstemp puts the real name in place of the X characters.
    char name[] = "/tmp/zorva-skinned-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_EQ(write(fd, words, sizeof(words)), static_cast<ssize_t>(sizeof(words)));
    close(fd);
    ResourceImage image(name, false);
    ResourceImage* images[3] = {&image, nullptr, nullptr};
    struct Case
    {
        const char* what;
        uint32_t count, offset;
        std::vector<int> expected;
        bool reported;
    };
    // Offsets are in bytes and each ID takes four. Three IDs from offset 4 end exactly at 16; from
    // 8 they would end at 20. A count of 0x40000000 times four is 0 in 32 bits, so a check in that
    // width would let it pass. The last offset would be -16 if it were taken as signed.
    const Case cases[] = {{"inside the image", 3, 4, {300, 302, 304}, false},
                          {"runs past the image", 3, 8, {}, true},
                          {"count far beyond it", 0x40000000u, 0, {}, true},
                          {"offset far beyond it", 1, 0xFFFFFFF0u, {}, true}};
    for (const Case& c : cases)
    {
        SkinnedMeshRenderer* source = MakeSkinned(c.what, nullptr, false, false);
        const SerializationBuffer bytes = WriteWithImageBones(*source, c.count, c.offset);
        // Starts without bones, so a refused array can be recognised by a list that is still
        // empty.
        SkinnedMeshRenderer* back = MakeSkinned("Back", nullptr, false, false);
        MemoryCacheReader reader(bytes);
        BinaryReadTransfer transfer(0);
        transfer.GetCachedReader().Init(&reader, 0, bytes.size());
        transfer.GetCachedReader().SetResourceImages(images);
        ReportCapture reports;
        back->TransferRead(transfer);
        // The read must end exactly at the last byte even when the array is refused; otherwise the
        // fields after the bones would be read from the wrong place.
        EXPECT_EQ(transfer.GetCachedReader().End(), bytes.size()) << c.what;
        EXPECT_EQ(!g_Reports.empty(), c.reported) << c.what;
        std::vector<int> ids;
        for (const PPtr<Transform>& bone : back->GetBones())
            ids.push_back(bone.GetInstanceID());
        EXPECT_EQ(ids, c.expected) << c.what;
    }
    unlink(name);
}
} // namespace
} // namespace skinningtests
