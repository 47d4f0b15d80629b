// Reads arbitrary bytes as a stored SkinnedMeshRenderer, as the level files are read, and checks that the
// record writes and reads back to the same bytes; then exercises what the renderer derives from its stored
// fields without a mesh or bones to resolve: blend-shape weights at and past the ends, local bounds from a
// script, the transform data of a detached renderer, the bone queries and a frame's skinning pass.

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Skinning/SkinnedMeshRenderer.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/Serialize/Player/ShellRegisterClasses.h"
#include "Tests/Support/FuzzSupport.h"

#include <cmath>
#include <cstdlib>

namespace
{
void SetUp()
{
    StartRuntime();
    ShellRegisterClasses();
    RunClassRegistrations();
    MakeRenderManager();
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void InspectSkinnedMeshRenderer(Object& object)
{
    SkinnedMeshRenderer& renderer = static_cast<SkinnedMeshRenderer&>(object);
    // The stored owner reference is whatever the bytes say; the renderer is inspected detached.
    renderer.SetGameObjectInternal(nullptr);
    const size_t weights = renderer.GetBlendShapeWeights().size();
    for (uint32_t i = 0; i <= static_cast<uint32_t>(weights) + 1; ++i)
        Check(renderer.GetBlendShapeWeight(i) == 0.0f); // no mesh: no channels
    renderer.SetBlendShapeWeight(0, 1.0f);
    Check(renderer.GetBlendShapeWeights().size() == weights);
    // Stored references resolve without a class check, so the bones and the root are cleared before the
    // queries that follow them: what is inspected here is the renderer's own arithmetic.
    const size_t bones = renderer.GetBones().size();
    renderer.m_RootBone = PPtr<Transform>();
    const PPtr<Transform> none[4];
    renderer.SetBones(none, bones < 4 ? bones : 4);
    Matrix4x4f matrices[4];
    Check(!renderer.GetBoneMatrices(matrices, static_cast<int>(renderer.GetBones().size())));
    MinMaxAABB box;
    Check(!renderer.CalculateBoundsFromBones(matrices, 4, box));
    renderer.SetTransformDirty();
    renderer.RefreshTransformInfoIfDirty();
    renderer.SetLocalAABB(AABB(Vector3f(1.0f, 2.0f, 3.0f), Vector3f(1.0f, 1.0f, 1.0f)));
    Check(!renderer.m_DirtyAABB);
    Check(renderer.m_UpdateWhenOffscreen || renderer.GetLocalAABB().GetCenter() == Vector3f(1.0f, 2.0f, 3.0f));
    SkinJobRecord info;
    Check(!renderer.PrepareSkin(0, kSkinAllowGpu, info, nullptr));
    Check(info.storage == nullptr);
    Check(!renderer.IsInSkinnedMeshList());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BeginFuzzInput(&SetUp);
    CheckTransferRoundTrip(SkinnedMeshRenderer::kClassID, data, size, &InspectSkinnedMeshRenderer);
    return 0;
}
