// The skinned mesh renderer's deformation: the per-frame pass over the list of renderers to skin, the
// preparation of one skin record, its output vertex buffer, running it on the GPU or the CPU, drawing the
// result and baking it into a mesh.
//
// Threads: preparation runs on the main thread. The Animator bone-matrix jobs (one group) write only the skin
// matrices of their own record and are waited for before any skin starts; the device copies each CPU skin
// record into its own pending list before its job runs and waits for all of them in EndSkinning. The frame's
// records live in arrays sized once per pass, so nothing a worker reads moves or dies while jobs run.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Skinning/BoneMatrixBuffer.h"
#include "Runtime/Camera/Skinning/SkinnedMeshRenderer.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/GfxDevice/GPUSkinningInfo.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Mesh/MeshDrawing.h"
#include "Runtime/Mesh/SkinnedMeshDeformation.h"

#include <algorithm>
#include <cstring>

namespace
{
// Bits 0, 1 and 5. PrepareSkinInfo reports a skinned stream that holds any other channel, and
// BakeMesh uses the inverse to pick the channels it copies undeformed.
constexpr uint32_t kSkinnedStreamChannels = 0x23; // position, normal, tangent
constexpr float kActiveBlendWeight = 0.0001f;

// The first vertex stream of the mesh: the skinned one.
const StreamInfo& SkinnedStream(const Mesh& mesh)
{
    return mesh.GetVertexData().GetStream(0);
}

// Runs the Animator jobs of the pass as one group; without a scheduler they run here.
void RunAnimatorJobs(AnimatorSkinningJobFunction function, AnimatorSkinningJob* jobs, int count)
{
    JobScheduler* scheduler = GetJobSchedulerPointer();
    // Group -1 stands for having no scheduler. Each job still runs then, because the loop falls
    // back to a direct call, as it also does when SubmitJob refuses one.
    const int group = scheduler != nullptr ? scheduler->BeginJobGroup(count) : -1;
    for (int i = 0; i < count; ++i)
        if (group < 0 || !scheduler->SubmitJob(group, function, &jobs[i], nullptr))
            function(&jobs[i]);
    if (group >= 0)
        scheduler->WaitForJobGroup(group);
}
} // namespace

// --- The per-frame pass ------------------------------------------------------------------------------------

void SkinnedMeshRenderer::UpdateAllSkinnedMeshes(bool mainPass, core::vector<SkinnedMeshRenderer*>* processedOut)
{
    const bool playMode = IsPlayMode();
    // The main pass may use the GPU. The cloth pass must leave its vertices in m_CpuOutputBuffer,
    // where UpdateClothFromSkin reads them, and in play mode its skin matrices are relative to the
    // root's position but keep world orientation.
    const uint32_t flags = mainPass ? kSkinAllowGpu : (kSkinIntoCpuBuffer | (playMode ? kSkinWorldOrientedRoot : 0u));
    SkinnedMeshListNode& head = GetSkinnedMeshList();
    size_t listed = 0;
    for (SkinnedMeshListNode* node = head.next; node != &head; node = node->next)
        ++listed;
    if (listed == 0)
        return;

    // Sized once for the pass: the job workers point into these arrays.
    core::vector<SkinnedMeshRenderer*, kMemTempAlloc> renderers(listed, nullptr);
    core::vector<SkinJobRecord, kMemTempAlloc> infos(listed);
    core::vector<AnimatorSkinningJob, kMemTempAlloc> jobs(listed);
    core::vector<int32_t, kMemTempAlloc> jobOfInfo(listed, -1);
    int prepared = 0;
    int jobCount = 0;
    int lastGpu = -1;
    for (SkinnedMeshListNode* node = head.next; node != &head; node = node->next)
    {
        SkinnedMeshRenderer* renderer = node->owner;
        const bool clothPass = renderer->m_Cloth != nullptr && playMode;
        // Each renderer belongs to one of the two passes: cloth in play mode goes to the non-main
        // pass, everything else to the main one. Outside play mode a renderer with cloth is
        // therefore skinned by the main pass, on the CPU because PrepareSkinInfo rules out the GPU
        // when m_Cloth is set.
        if (clothPass == mainPass)
            continue;
        SkinJobRecord& info = infos[static_cast<size_t>(prepared)];
        AnimatorSkinningJob& job = jobs[static_cast<size_t>(jobCount)];
        // A renderer that fails to prepare does not advance the counters, so the next one gets the
        // same slots and must find them reset.
        info = SkinJobRecord();
        job = AnimatorSkinningJob();
        if (!renderer->PrepareSkin(renderer->m_ChannelsUsed, flags, info, &job))
            continue;
        renderers[static_cast<size_t>(prepared)] = renderer;
        if (info.gpu)
            lastGpu = prepared;
        // A job slot is used up only if PrepareSkinInfo filled it. With three prepared records of
        // which the first and third have jobs, jobOfInfo holds 0, -1, 1 and jobCount is 2.
        if (job.avatarBinding != nullptr)
            jobOfInfo[static_cast<size_t>(prepared)] = jobCount++;
        ++prepared;
    }

    if (jobCount > 0)
    {
        IAnimation* animation = GetIAnimation();
        AnimatorSkinningJobFunction function = animation != nullptr ? animation->GetSkinningJobFunction() : nullptr;
        if (function != nullptr)
        {
            RunAnimatorJobs(function, jobs.data(), jobCount);
        }
        else
        {
            // Nobody fills these skin matrices this frame: those renderers are not skinned.
            int kept = 0;
            // Closes the gaps in place and keeps list order. If records 0, 1 and 2 are prepared
            // and 1 needed a job, 1 is released, 2 moves to slot 1 and prepared becomes 2; a
            // lastGpu of 2 follows its record to 1.
            for (int i = 0; i < prepared; ++i)
            {
                const size_t at = static_cast<size_t>(i);
                if (jobOfInfo[at] >= 0)
                {
                    infos[at].Release();
                    if (lastGpu == i)
                        lastGpu = -1;
                    continue;
                }
                if (kept != i)
                {
                    renderers[static_cast<size_t>(kept)] = renderers[at];
                    infos[static_cast<size_t>(kept)] = infos[at];
                    // Clearing the old slot leaves the storage named by one record, so the release
                    // loop at the end of the pass does not free it a second time.
                    infos[at] = SkinJobRecord();
                    if (lastGpu == i)
                        lastGpu = kept;
                }
                ++kept;
            }
            prepared = kept;
        }
    }

    if (prepared > 0)
    {
        GfxDevice& device = GetGfxDevice();
        device.BeginSkinning(prepared);
        for (int i = 0; i < prepared; ++i)
            renderers[static_cast<size_t>(i)]->SkinPrepared(infos[static_cast<size_t>(i)], i == lastGpu, flags);
        device.EndSkinning();
    }

    if (!mainPass)
    {
        // Runs after EndSkinning because the CPU buffers are complete only once the device has
        // waited for its skin jobs. Normals and tangents are passed as pointers into the same
        // interleaved buffer, or as null when stream 0 lacks them.
        IPhysics* physics = GetIPhysics();
        for (int i = 0; i < prepared && physics != nullptr; ++i)
        {
            SkinnedMeshRenderer& renderer = *renderers[static_cast<size_t>(i)];
            const SkinJobRecord& info = infos[static_cast<size_t>(i)];
            if (renderer.m_Cloth == nullptr || renderer.m_CpuOutputBuffer.empty())
                continue;
            const uint8_t* vertices = renderer.m_CpuOutputBuffer.data();
            physics->UpdateClothFromSkin(
                *renderer.m_Cloth, vertices, info.hasNormals ? vertices + info.normalOffset : nullptr,
                info.hasTangents ? vertices + info.tangentOffset : nullptr, info.destinationStride);
        }
    }
    // Appends in list order to whatever the caller already holds. The array has one entry per
    // listed renderer, so the range stops at prepared to leave out null or stale entries.
    if (processedOut != nullptr)
        processedOut->insert(processedOut->end(), renderers.begin(), renderers.begin() + prepared);
    for (SkinJobRecord& info : infos)
        info.Release(); // only records that never reached the device still hold storage
}

void SkinnedMeshRenderer::UploadClothSkinnedVertices(const core::vector<SkinnedMeshRenderer*>& renderers)
{
    for (SkinnedMeshRenderer* renderer : renderers)
    {
        if (renderer == nullptr || renderer->m_CpuOutputBuffer.empty() || renderer->m_VBO == nullptr)
            continue;
        VertexStreamData stream;
        if (!renderer->m_VBO->MapVertexStream(stream, 0))
            continue;
        // The mapped stream may differ in size from the CPU buffer, so the copy stops at the
        // smaller: 4000 buffered bytes and a stream of 90 vertices at 40 bytes copy 3600.
        const size_t bytes = std::min(renderer->m_CpuOutputBuffer.size(),
                                      static_cast<size_t>(stream.vertexCount) * static_cast<size_t>(stream.stride));
        std::memcpy(stream.buffer, renderer->m_CpuOutputBuffer.data(), bytes);
        renderer->m_VBO->UnmapVertexStream(0);
    }
}

// --- Preparation ---------------------------------------------------------------------------------------------

bool SkinnedMeshRenderer::PrepareSkinInfo(uint32_t channelRequest, uint32_t flags, SkinJobRecord& info,
                                          AnimatorSkinningJob* job)
{
    (void)channelRequest; // every channel a mesh has is already in its vertex data here
    m_SkinRequested = false;
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0)
        return false;
    const uint32_t vertexCount = mesh->GetVertexCount();
    const VertexData& vertexData = mesh->GetVertexData();
    if (vertexCount == 0 || vertexData.GetDataPtr() == nullptr)
        return false;

    const int boneCount = static_cast<int>(mesh->GetBindposes().size());
    int activeBlendCount = 0;
    const size_t weighted = std::min(static_cast<size_t>(m_ChannelCount), m_BlendShapeWeights.size());
    // Finds the highest active shape, not the number of active ones, because the weights are
    // handed over as a prefix of the array. Weights 0, 0.5, 0, 0.2, 0 give 4, and the zeros in
    // between travel along.
    for (size_t i = 0; i < weighted; ++i)
        if (m_BlendShapeWeights[i] > kActiveBlendWeight)
            activeBlendCount = static_cast<int>(i) + 1;

    bool bones = false;
    bool blendActive = false;
    if (boneCount < 1 || mesh->GetBoneWeights().empty())
    {
        // Without bones the blend path is taken even when all weights are zero, because
        // PrepareVertexBuffer rejects a mesh with neither bones nor blending.
        // activeBlendShapeCount is then 0.
        blendActive = m_ChannelCount != 0;
    }
    else
    {
        if (mesh->GetMaxBoneIndex() >= boneCount || mesh->GetMinBoneIndex() < 0)
        {
            ErrorStringObject("Bone influences do not match bones.", GetInstanceID());
            return false;
        }
        // Loaded influences are outside input: the kernels read one per vertex.
        if (mesh->GetBoneWeights().size() < vertexCount)
        {
            ErrorStringObject("Bone influences do not match vertices.", GetInstanceID());
            return false;
        }
        bones = true;
        blendActive = activeBlendCount > 0;
    }

    const CameraRenderingSettings settings = GetCameraRenderingSettings();
    // GPU skinning is limited to bones. An active blend shape, cloth, a missing m_GpuSkinningJob,
    // the camera setting or a caller without kSkinAllowGpu each sends the renderer to the CPU
    // path, so the choice can change between frames and PrepareVertexBuffer has to replace a
    // buffer of the wrong kind.
    const bool gpu = m_Cloth == nullptr && m_GpuSkinningJob != nullptr && settings.gpuSkinning &&
                     (flags & kSkinAllowGpu) != 0 && bones && !blendActive;
    m_ChannelsUsed = mesh->GetAvailableChannels();
    if (!PrepareVertexBuffer(bones, blendActive, gpu, flags))
        return false;

    info.boneCount = bones ? boneCount : 0;
    info.activeBlendShapeCount = blendActive ? activeBlendCount : 0;
    info.vertexCount = static_cast<int32_t>(vertexCount);
    info.gpu = gpu;
    // Allocate takes no arguments, so the counts must be set before it. From here on the record
    // may own storage, and each failing path releases it.
    if (!info.Allocate())
        return false;

    if (bones)
    {
        info.bonesPerVertex = GetBonesPerVertex();
        info.influences = mesh->GetSkinInfluence(info.bonesPerVertex);
        info.lowestBoneIndex = mesh->GetMinBoneIndex();
        info.highestBoneIndex = mesh->GetMaxBoneIndex();
        Transform* root = GetRootTransform();
        if (root == nullptr || info.influences == nullptr)
        {
            info.Release();
            return false;
        }
        Matrix4x4f rootMatrix;
        // Moves the root to the origin without undoing its rotation: a root at (2, 0, 5) gives a
        // translation of (-2, 0, -5).
        if ((flags & kSkinWorldOrientedRoot) != 0)
            rootMatrix.SetTranslate(-root->GetPosition());
        else
            rootMatrix = root->GetWorldToLocalMatrixNoScale();
        bool byJob = false;
        // The Animator job replaces CalculateSkinMatrices only when the caller offers a job and
        // the renderer lists no bone transforms of its own. If the Animator has no avatar binding,
        // the matrices are calculated here after all.
        if (job != nullptr && m_Bones.empty() && !mesh->GetBindposes().empty())
        {
            if (m_SkeletonIndices.empty())
                BindToAnimator();
            IAnimation* animation = GetIAnimation();
            if (m_SkeletonIndices.empty() || m_Animator == nullptr || animation == nullptr)
            {
                info.Release();
                return false;
            }
            if (const void* pose = animation->GetAnimatorAvatarBinding(*m_Animator))
            {
                job->avatarBinding = pose;
                // The job holds bare pointers into this renderer, its mesh and the record's
                // storage. None of these may be resized or released until UpdateAllSkinnedMeshes
                // has waited for the job group.
                job->skeletonIndices = m_SkeletonIndices.data();
                job->rootMatrix = rootMatrix;
                job->boneCount = boneCount;
                job->bindPoses = mesh->GetBindposes().data();
                job->skinMatrices = info.skinMatrices;
                byJob = true;
            }
        }
        if (!byJob && !CalculateSkinMatrices(rootMatrix, info.skinMatrices, boneCount))
        {
            info.Release();
            return false;
        }
    }

    if (info.activeBlendShapeCount > 0)
    {
        // The weights are copied into the record, so later changes to m_BlendShapeWeights do not
        // reach a skin in progress. The shape data is only pointed to and must stay alive in the
        // mesh.
        std::memcpy(info.blendWeights, m_BlendShapeWeights.data(),
                    static_cast<size_t>(info.activeBlendShapeCount) * sizeof(float));
        info.blendShapes = &mesh->GetBlendShapeData();
    }

    const StreamInfo& stream = SkinnedStream(*mesh);
    info.sourceVertices = vertexData.GetDataPtr() + stream.offset;
    info.sourceStride = info.destinationStride = stream.stride;
    if ((stream.channelMask & ~kSkinnedStreamChannels) != 0)
        ErrorString(FormatString("Skinned mesh stream should contain only positions, normals and tangents. "
                                 "channelMask was %x",
                                 stream.channelMask)
                        .c_str());
    if (info.gpu)
        return true;

    const ChannelInfo& normal = vertexData.GetChannel(kVertexChannelNormal);
    const ChannelInfo& tangent = vertexData.GetChannel(kVertexChannelTangent);
    info.hasNormals = normal.IsValid() && normal.stream == 0;
    info.hasTangents = tangent.IsValid() && tangent.stream == 0;
    info.normalOffset = info.hasNormals ? normal.offset : 0;
    info.tangentOffset = info.hasTangents ? tangent.offset : 0;
    if ((flags & kSkinIntoCpuBuffer) != 0)
    {
        // The size must be exact, because UploadClothSkinnedVertices takes it as the number of
        // valid bytes: 100 vertices of 40 bytes make 4000. The record keeps the raw pointer, so
        // the buffer must not be resized again before the skin has finished.
        m_CpuOutputBuffer.resize_exact(static_cast<size_t>(vertexCount) * stream.stride);
        info.destinationVertices = m_CpuOutputBuffer.data();
    }
    return true;
}

bool SkinnedMeshRenderer::PrepareSkin(uint32_t channelRequest, uint32_t flags, SkinJobRecord& info,
                                      AnimatorSkinningJob* job)
{
    if (!PrepareSkinInfo(channelRequest, flags, info, job))
    {
        info.Release();
        return false;
    }
    if (!info.gpu)
        return true;
    GPUSkinningInfo& gpuJob = *m_GpuSkinningJob;
    // The source data goes up on first use and again after a mesh change. PrepareVertexBuffer
    // nulls the destination when it drops a buffer, which brings the job back here to be pointed
    // at the new m_VBO. It also leaves m_MeshChanged set on the GPU path, so the flag is still
    // valid here and is cleared after the upload.
    if (gpuJob.GetDestinationBuffer() == nullptr || m_MeshChanged)
    {
        const StreamInfo& stream = SkinnedStream(*m_CachedMesh);
        gpuJob.SetVertexCount(info.vertexCount);
        gpuJob.SetChannelMask(stream.channelMask);
        gpuJob.SetSourceStride(stream.stride);
        gpuJob.SetDestinationBuffer(m_VBO);
        gpuJob.SetBonesPerVertex(info.bonesPerVertex);
        GetGfxDevice().UploadGpuSkinSource(&gpuJob, info.sourceVertices, info.influences, m_MeshChanged);
    }
    info.gpuJob = &gpuJob;
    m_MeshChanged = false;
    return true;
}

void SkinnedMeshRenderer::DeleteVertexBuffer()
{
    if (m_VBO != nullptr && IsGfxDeviceCreated())
        GetGfxDevice().DeleteVBO(m_VBO);
    m_VBO = nullptr;
}

bool SkinnedMeshRenderer::PrepareVertexBuffer(bool bones, bool blendActive, bool gpu, uint32_t flags)
{
    if (!bones && !blendActive)
        return false;
    const bool bake = (flags & kSkinBake) != 0;
    // A player without a graphics device (headless tools, tests) has nowhere to skin into but a baked mesh.
    if (!bake && !IsGfxDeviceCreated())
        return false;
    bool created = false;
    if (blendActive)
    {
        if (m_VBO == nullptr && !bake)
        {
            m_VBO = GetGfxDevice().CreateVBO();
            if (m_VBO == nullptr)
                return false;
            m_VBO->SetVertexStreamMode(0, kStreamModeDynamic);
            m_VBO->SetIndicesDynamic(false);
            created = true;
        }
    }
    else
    {
        if (m_VBO != nullptr)
        {
            // A CPU-written buffer cannot take transform feedback, nor a feedback target CPU writes.
            const bool cpuWritten = m_VBO->GetVertexStreamMode(0) != kStreamModeDefault;
            // True in the two mismatched cases: a CPU-written buffer while the GPU is wanted, or a
            // feedback buffer while the CPU is. A matching buffer is kept.
            if (cpuWritten == gpu)
            {
                DeleteVertexBuffer();
                if (m_GpuSkinningJob != nullptr)
                    m_GpuSkinningJob->SetDestinationBuffer(nullptr);
            }
        }
        if (m_VBO == nullptr && !bake)
        {
            m_VBO = GetGfxDevice().CreateVBO();
            if (m_VBO == nullptr)
                return false;
            if (gpu)
            {
                // The stream mode is left alone here, and the default mode is how the next call
                // recognises a feedback buffer.
                m_CachedMesh->CopyToVertexBuffer(*m_VBO, m_ChannelsUsed);
                return true;
            }
            m_VBO->SetVertexStreamMode(0, kStreamModeDynamic);
            m_VBO->SetIndicesDynamic(false);
            created = true;
        }
    }
    if (gpu)
    {
        if (m_VBO != nullptr && (created || (!bake && m_MeshChanged)))
            m_CachedMesh->CopyToVertexBuffer(*m_VBO, m_ChannelsUsed);
        return true;
    }
    // A bake does not get in here, so m_MeshChanged survives it and the next draw still refreshes
    // the buffer. On the CPU path no later step needs the flag, so it is cleared at once.
    if (m_VBO != nullptr && (created || (!bake && (m_MeshChanged || m_VBO->IsVertexBufferLost()))))
    {
        m_CachedMesh->CopyToVertexBuffer(*m_VBO, m_ChannelsUsed);
        m_MeshChanged = false;
    }
    return true;
}

// --- Running one skin -----------------------------------------------------------------------------------------

bool SkinnedMeshRenderer::SkinPrepared(SkinJobRecord& info, bool last, uint32_t flags)
{
    GfxDevice& device = GetGfxDevice();
    if (info.gpu)
    {
        // The upload reads the record's matrices, so it must come before the release; the run then
        // works from the uploaded bones.
        device.UploadGpuSkinBones(info.gpuJob, info.boneCount, info.skinMatrices);
        info.Release();
        device.RunGpuSkinning(info.gpuJob, last);
        device.GetFrameStats().AddSkinningDraw(info.vertexCount, 0);
        return true;
    }
    // A null target means the vertices go to info.destinationVertices instead. With neither there
    // is nowhere to write, and the record is released here since it will not reach the device.
    VBO* target = (flags & kSkinIntoCpuBuffer) != 0 ? nullptr : m_VBO;
    if (target == nullptr && info.destinationVertices == nullptr)
    {
        info.Release();
        return false;
    }
    return device.SkinMesh(info, target);
}

bool SkinnedMeshRenderer::SkinForRender(uint32_t channelRequest)
{
    GfxDevice& device = GetGfxDevice();
    // A one-renderer version of the pass. Flags of 0 rule out the GPU, and a null job has the bone
    // matrices calculated on this thread. EndSkinning is reached even when preparation fails,
    // which keeps the pair balanced, and its wait completes the vertices before DrawSubset uses
    // them.
    device.BeginSkinning(1);
    SkinJobRecord info;
    const bool skinned = PrepareSkin(channelRequest, 0, info, nullptr) && SkinPrepared(info, false, 0);
    device.EndSkinning();
    return skinned;
}

// --- Drawing -------------------------------------------------------------------------------------------------

void SkinnedMeshRenderer::DrawSubset(int subsetIndex, const VertexChannelMap& channels)
{
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
        return;
    if (mesh->GetBoneWeights().empty() && m_ChannelCount == 0)
    {
        ErrorStringObject("SkinnedMeshRenderer requires a mesh with skinning or blendshape information.",
                          GetInstanceID());
        return;
    }
    const uint32_t request = channels.sourceMask | (m_Cloth != nullptr ? (1u << kVertexChannelNormal) : 0u);
    // Covers what the per-frame pass has not already filled. A successful skin clears both flags,
    // so further subsets draw the same vertices without skinning again.
    if (m_SkinRequested || m_MeshChanged || m_VBO == nullptr || m_VBO->IsVertexBufferLost())
        if (!SkinForRender(request))
            return;
    if (m_VBO == nullptr)
        return;
    if (const CustomPropertyBlock* properties = GetCustomProperties())
        properties->ApplyToDevice(GetGfxDevice());
    DrawSubMeshVBO(*m_VBO, *mesh, channels, subsetIndex);
}

// --- Baking ----------------------------------------------------------------------------------------------------

void SkinnedMeshRenderer::BakeMesh(Mesh& target)
{
    Mesh* mesh = m_CachedMesh;
    // Baking into the source would rewrite the vertices the skin reads.
    if (mesh == nullptr || &target == mesh)
        return;
    // Preparation and the bounds step below both run with no root bone set. The member is shared
    // state, so each return from here on must put the saved one back.
    const PPtr<Transform> savedRoot = m_RootBone;
    m_RootBone = PPtr<Transform>();
    SkinJobRecord info;
    if (!PrepareSkinInfo(mesh->GetAvailableChannels(), kSkinBake, info, nullptr))
    {
        info.Release();
        m_RootBone = savedRoot;
        return;
    }
    target.WaitForPendingFence();
    target.SetBoneWeights(nullptr, 0);
    // Needs m_ChannelsUsed as PrepareSkinInfo has just set it. Passing the source's stream and
    // channel layouts lets the record's normal and tangent offsets, taken from the source, serve
    // for the target too.
    target.ResizeVertices(static_cast<uint32_t>(info.vertexCount), m_ChannelsUsed, mesh->GetStreamsLayout(),
                          mesh->GetChannelsLayout());
    VertexData& out = target.GetVertexDataForWriting();
    const VertexData& in = mesh->GetVertexData();
    if (out.GetDataPtr() != nullptr && out.GetVertexCount() == static_cast<uint32_t>(info.vertexCount))
    {
        const StreamInfo& outStream = out.GetStream(0);
        // PrepareSkinInfo leaves the destination unset for a bake, since kSkinIntoCpuBuffer is not
        // among the flags. The stride is taken from the target, as the record still carries the
        // source's.
        info.destinationVertices = out.GetDataPtr() + outStream.offset;
        info.destinationStride = outStream.stride;
        DeformSkinnedMesh(info);
        // Colours and texture coordinates lie outside the skinned stream: copied as they are.
        const uint32_t others = m_ChannelsUsed & ~kSkinnedStreamChannels;
        if (others != 0)
            CopyChannels(static_cast<uint32_t>(info.vertexCount), others, in.GetStreams(), in.GetChannels(),
                         in.GetDataPtr(), out.GetStreams(), out.GetChannels(), out.GetDataPtr());
    }
    info.Release();

    const uint32_t subMeshes = mesh->GetSubMeshCount();
    target.SetSubMeshCount(subMeshes);
    core::vector<uint32_t> indices;
    for (uint32_t s = 0; s < subMeshes; ++s)
    {
        mesh->GetIndices(indices, s);
        target.SetIndices(indices.data(), static_cast<uint32_t>(indices.size()), s, mesh->GetSubMeshFast(s).topology,
                          0);
    }
    target.SetChannelsDirty(m_ChannelsUsed, true);

    if (Transform* transform = GetTransformForRendering())
    {
        const int count = static_cast<int>(mesh->GetBindposes().size());
        BoneMatrixBuffer bones(count);
        MinMaxAABB box;
        // The bounds come from the posed bones, not from the baked vertices. If either call fails,
        // SetBounds is skipped.
        if (GetBoneMatricesRelativeTo(transform->GetWorldToLocalMatrixNoScale(), bones.Get(), count) &&
            CalculateBoundsFromBones(bones.Get(), count, box))
            target.SetBounds(AABB(box.GetCenter(), box.GetExtent()));
    }
    m_RootBone = savedRoot;
}
