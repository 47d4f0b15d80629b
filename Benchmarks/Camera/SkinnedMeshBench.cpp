// The skinned mesh renderers' per-frame pass: SkinnedMeshRenderer::UpdateAllSkinnedMeshes over 50 visible
// renderers of 2,000-vertex meshes (positions, normals and tangents) with four bones per vertex, on the
// recording device with CPU skin jobs on a scheduler of four workers, against the same deformation done by a
// plain single-threaded scalar loop over the same arrays (the blended matrix of the four influences applied
// to the position, the normal and the tangent of every vertex), in the same run. Both include the skin
// matrices (root x bone x bind pose). The figure of interest is the ratio of BM_SkinnedMeshFramePass to
// BM_PlainSkinningOfTheSameMeshes; the goal is at most 1.

#include "Runtime/Camera/Skinning/SkinnedMeshRenderer.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Mesh/SkinnedMeshDeformation.h"
#include "Tests/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/TestGameObjects.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr int kRendererCount = 50;
constexpr int kVertexCount = 2000;
constexpr int kBoneCount = 4;
// Three floats, three and four, so 40 bytes. The plain loop's offsets 3, 6 and 9 depend on this
// layout.
constexpr int kFloatsPerVertex = 10; // position, normal, tangent
constexpr int kWorkers = 4;

// A vertex buffer that keeps stream 0 in memory and maps it, as a CPU-written skinned buffer does.
class MappedVBO : public RecordingVBO
{
  public:
    // Takes its own copy of the whole buffer, so the caller's data need not outlive the call, and
    // remembers where stream 0 lies in it. A later update replaces both.
    void UpdateVertexData(const VertexBufferData& data) override
    {
        m_Stride = data.streams[0].stride;
        m_Count = data.vertexCount;
        m_Offset = data.streams[0].offset;
        m_Bytes.assign(data.buffer, data.buffer + data.bufferSize);
    }
    // Fails for any stream but 0 and before the first upload. The pointer handed out refers to
    // this object's own storage, so the next UpdateVertexData may invalidate it.
    bool MapVertexStream(VertexStreamData& out, int stream) override
    {
        if (stream != 0 || m_Bytes.empty())
            return false;
        out.buffer = m_Bytes.data() + m_Offset;
        out.stride = m_Stride;
        out.vertexCount = static_cast<int>(m_Count);
        return true;
    }

  private:
    std::vector<uint8_t> m_Bytes;
    uint32_t m_Stride = 0;
    uint32_t m_Offset = 0;
    uint32_t m_Count = 0;
};

// Replaces only the buffer creation of the recording device, so vertex buffers made through it can
// be mapped and written by the CPU.
class MappingDevice : public RecordingGfxDevice
{
  public:
    VBO* CreateVBO() override { return new MappedVBO(); }
};

// Everything both benchmarks deform. The meshes, renderers, bones, sources and outputs are
// parallel arrays: index r is the same renderer in each of them.
struct Scene
{
    MappingDevice device;
    std::vector<Mesh*> meshes;
    std::vector<SkinnedMeshRenderer*> renderers;
    std::vector<std::vector<Transform*>> bones;
    // The baseline's arrays: the same vertices and influences, and one output per renderer.
    std::vector<std::vector<float>> sources;
    std::vector<std::vector<float>> outputs;
    // One array serves all renderers, because every mesh is given the same influences.
    std::vector<BoneInfluence> influences;

    Scene()
    {
        StartRuntime();
        SetGfxDevice(&device);
        InitializeObjectModule();
        AddSceneClassRegistrations();
        AddClassRegistration(Mesh::kClassID, &Mesh::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(SkinnedMeshRenderer::kClassID, &SkinnedMeshRenderer::RegisterClass, nullptr, nullptr,
                             nullptr);
        RunClassRegistrations();
        // The skinning function and the scheduler are set before the first UpdateAllSkinnedMeshes
        // at the end of this constructor.
        SetCpuSkinningFunction(&DeformSkinnedMeshJob);
        CreateJobScheduler(kWorkers);

        std::vector<Vector3f> positions(kVertexCount);
        std::vector<Vector3f> normals(kVertexCount);
        std::vector<Vector4f> tangents(kVertexCount);
        influences.resize(kVertexCount);
        for (int v = 0; v < kVertexCount; ++v)
        {
            // The vertices wind up a helix of radius 1, about four turns, rising to y = 1.999. The
            // normal points straight out and the tangent follows the circle, so both have unit
            // length and are perpendicular.
            const float a = 0.013f * static_cast<float>(v);
            positions[v] = Vector3f(std::cos(a), 0.001f * static_cast<float>(v), std::sin(a));
            normals[v] = Vector3f(std::cos(a), 0.0f, std::sin(a));
            tangents[v] = Vector4f(-std::sin(a), 0.0f, std::cos(a), 1.0f);
            // The weights add up to 1, so blending the four bone matrices leaves an affine matrix
            // and doesn't scale the translation.
            const float w[4] = {0.4f, 0.3f, 0.2f, 0.1f};
            for (int k = 0; k < 4; ++k)
            {
                influences[v].weight[k] = w[k];
                // The four bones are distinct for every vertex and rotate with the vertex number:
                // vertex 5 uses bones 1, 2, 3 and 0, in order of falling weight.
                influences[v].boneIndex[k] = (v + k) % kBoneCount;
            }
        }
        std::vector<uint16_t> indices;
        // Stops while a full triple remains. The last triangle is 1995, 1996, 1997, which gives
        // 666 triangles and leaves the last two vertices without one; they are still skinned.
        for (uint16_t i = 0; i + 2 < kVertexCount; i += 3)
            indices.insert(indices.end(), {i, static_cast<uint16_t>(i + 1), static_cast<uint16_t>(i + 2)});
        std::vector<Matrix4x4f> bindPoses(kBoneCount);
        // Undoes the height at which the bone is placed below: bone 2 stands at y = 1 and its bind
        // pose moves by -1, so at rest the two cancel in y.
        for (int b = 0; b < kBoneCount; ++b)
            bindPoses[b].SetTranslate(Vector3f(0.0f, -0.5f * static_cast<float>(b), 0.0f));

        for (int r = 0; r < kRendererCount; ++r)
        {
            Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            mesh->Reset();
            mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
            mesh->SetVertices(positions.data(), positions.size());
            mesh->SetNormals(normals.data(), normals.size());
            mesh->SetTangents(tangents.data(), tangents.size());
            mesh->SetIndices(indices.data(), static_cast<uint32_t>(indices.size()), 0, kMeshTopologyTriangles,
                             kMeshIndices16Bit);
            mesh->SetBoneWeights(influences.data(), influences.size());
            mesh->SetBindposes(bindPoses.data(), bindPoses.size());
            meshes.push_back(mesh);

            GameObject* owner = MakeGameObjectFromCode("Skinned");
            auto* renderer = static_cast<SkinnedMeshRenderer*>(
                Object::Produce(SkinnedMeshRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            renderer->Reset();
            owner->AddComponentInternal(renderer);
            renderer->SetMesh(PPtr<Mesh>(mesh));
            // Four influences per vertex, the same number the plain loop blends; a lower setting
            // would make the two workloads differ.
            renderer->SetQuality(4);
            std::vector<PPtr<Transform>> boneRefs;
            bones.emplace_back();
            for (int b = 0; b < kBoneCount; ++b)
            {
                GameObject* bone = MakeGameObjectFromCode("Bone");
                // Bones stack upwards by 0.5, and each renderer's set is shifted along x: renderer
                // 10 has its bones at x = 1.
                bone->GetTransformPtr()->SetPosition(Vector3f(0.1f * static_cast<float>(r), 0.5f * b, 0.0f));
                bones.back().push_back(bone->GetTransformPtr());
                boneRefs.emplace_back(bone->GetTransformPtr());
            }
            renderer->SetBones(boneRefs.data(), boneRefs.size());
            renderer->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
            // Nothing in this benchmark runs culling, so the renderer is told by hand that it is
            // visible.
            renderer->BecameVisible();
            renderers.push_back(renderer);

            const StreamInfo& stream = mesh->GetVertexData().GetStream(0);
            std::vector<float> source(static_cast<size_t>(kVertexCount) * kFloatsPerVertex);
            // Packs each vertex tightly into ten floats, stepping by the stream's own stride. This
            // relies on position, normal and tangent being stored as consecutive floats in that
            // order at the start of each stream 0 vertex.
            for (int v = 0; v < kVertexCount; ++v)
                std::memcpy(&source[static_cast<size_t>(v) * kFloatsPerVertex],
                            mesh->GetVertexData().GetDataPtr() + stream.offset + static_cast<size_t>(v) * stream.stride,
                            kFloatsPerVertex * sizeof(float));
            sources.push_back(std::move(source));
            outputs.emplace_back(static_cast<size_t>(kVertexCount) * kFloatsPerVertex);
        }
        // The first pass makes every renderer's buffer; the frames measured reuse them.
        SkinnedMeshRenderer::UpdateAllSkinnedMeshes(true, nullptr);
    }
};

Scene& TheScene()
{
    // One scene for both benchmarks, built by whichever asks first, so they deform the same meshes
    // with the same bones.
    static Scene s_Scene;
    return s_Scene;
}

// Each frame the bones move a little, as an animated skeleton's do.
void MoveBones(Scene& scene, int frame)
{
    for (std::vector<Transform*>& list : scene.bones)
        for (size_t b = 0; b < list.size(); ++b)
        {
            // This is half the rotation angle about y, as a quaternion needs, and the sine and
            // cosine pair keeps it at unit length. At frame 10 bone 2 gets 0.12, a turn of 0.24
            // radians. The angle wraps to zero every 50 frames, with each bone one frame ahead of
            // the one before.
            const float half = 0.01f * static_cast<float>((frame + static_cast<int>(b)) % 50);
            list[b]->SetRotation(Quaternionf(0.0f, std::sin(half), 0.0f, std::cos(half)));
        }
}

void BM_SkinnedMeshFramePass(benchmark::State& state)
{
    Scene& scene = TheScene();
    int frame = 0;
    for (auto _ : state)
    {
        // Moving the bones is kept out of the timing. The frame number starts at 0 in each
        // benchmark, so both go through the same sequence of poses.
        state.PauseTiming();
        MoveBones(scene, frame++);
        state.ResumeTiming();
        SkinnedMeshRenderer::UpdateAllSkinnedMeshes(true, nullptr);
    }
    state.SetItemsProcessed(state.iterations() * kRendererCount * kVertexCount);
}
// Part of the work can run on the scheduler's threads, which the main thread's CPU time would not
// count, so wall time is used here and in the baseline.
BENCHMARK(BM_SkinnedMeshFramePass)->UseRealTime();

// Applies the upper 3x3 part of a column-major matrix and leaves out the translation in elements
// 12 to 14. The input and output must not overlap, since out[0] is written before in[0] is read
// again.
void TransformDirection(const float m[16], const float* in, float* out)
{
    out[0] = m[0] * in[0] + m[4] * in[1] + m[8] * in[2];
    out[1] = m[1] * in[0] + m[5] * in[1] + m[9] * in[2];
    out[2] = m[2] * in[0] + m[6] * in[1] + m[10] * in[2];
}

void BM_PlainSkinningOfTheSameMeshes(benchmark::State& state)
{
    Scene& scene = TheScene();
    int frame = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        MoveBones(scene, frame++);
        state.ResumeTiming();
        for (size_t r = 0; r < scene.renderers.size(); ++r)
        {
            Matrix4x4f skin[kBoneCount];
            // Takes world space back to the renderer's own space, so the deformed vertices come
            // out relative to the renderer.
            const Matrix4x4f root =
                scene.renderers[r]->GetGameObject().GetTransformPtr()->GetWorldToLocalMatrixNoScale();
            for (int b = 0; b < kBoneCount; ++b)
            {
                Matrix4x4f rootBone;
                // The product applies from right to left: the bind pose takes a vertex into the
                // bone's space, the bone's matrix takes it to the world, and root brings it into
                // the renderer's space.
                MultiplyMatrices4x4Kernel(root, scene.bones[r][static_cast<size_t>(b)]->GetLocalToWorldMatrix(),
                                          rootBone);
                MultiplyMatrices4x4Kernel(rootBone, scene.meshes[r]->GetBindposes()[static_cast<size_t>(b)], skin[b]);
            }
            const float* in = scene.sources[r].data();
            float* out = scene.outputs[r].data();
            for (int v = 0; v < kVertexCount; ++v, in += kFloatsPerVertex, out += kFloatsPerVertex)
            {
                const BoneInfluence& influence = scene.influences[static_cast<size_t>(v)];
                float m[16];
                // Blending the matrices first means each vertex needs one matrix for its position,
                // normal and tangent. As the transform is linear, the result equals the weighted
                // sum of four separately transformed vertices, apart from rounding.
                for (int i = 0; i < 16; ++i)
                    m[i] = skin[influence.boneIndex[0]].m_Data[i] * influence.weight[0] +
                           skin[influence.boneIndex[1]].m_Data[i] * influence.weight[1] +
                           skin[influence.boneIndex[2]].m_Data[i] * influence.weight[2] +
                           skin[influence.boneIndex[3]].m_Data[i] * influence.weight[3];
                TransformDirection(m, in, out);
                // Only the position receives the blended translation; the normal and tangent are
                // directions and must not move with the bone.
                out[0] += m[12];
                out[1] += m[13];
                out[2] += m[14];
                TransformDirection(m, in + 3, out + 3);
                TransformDirection(m, in + 6, out + 6);
                // The tangent's fourth component is a handedness sign, not part of the direction,
                // so it is copied unchanged.
                out[9] = in[9];
            }
            benchmark::DoNotOptimize(out);
        }
        benchmark::ClobberMemory();
    }
    // Counts 50 x 2,000 = 100,000 vertices per iteration, as the frame pass does.
    state.SetItemsProcessed(state.iterations() * kRendererCount * kVertexCount);
}
BENCHMARK(BM_PlainSkinningOfTheSameMeshes)->UseRealTime();
} // namespace
