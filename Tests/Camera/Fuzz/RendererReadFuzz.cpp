// Reads arbitrary bytes as a stored renderer (through a concrete test subclass, the renderer being abstract),
// checks that the record writes and reads back to the same bytes, then exercises what the renderer derives
// from its stored arrays: the consistency repair of the subset indices, material and subset lookups at and
// past the ends, growing and shrinking the material array, and the transform data of a detached renderer.

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/Serialize/Player/ShellRegisterClasses.h"
#include "Tests/Support/FuzzSupport.h"

#include <cstdlib>

namespace
{
class FuzzRenderer : public Renderer
{
    ZORVA_DECLARE_OBJECT_CLASS(FuzzRenderer, Renderer, 233, false)

  public:
    explicit FuzzRenderer(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : Renderer(label, 1, mode)
    {
    }
    static void RegisterClass() { RegisterObjectClass<FuzzRenderer>(); }
    void DrawSubset(int, const VertexChannelMap&) override {}
};

void SetUp()
{
    StartRuntime();
    ShellRegisterClasses();
    AddClassRegistration(FuzzRenderer::kClassID, &FuzzRenderer::RegisterClass, nullptr, nullptr, nullptr);
    RunClassRegistrations();
    MakeRenderManager();
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void InspectRenderer(Object& object)
{
    FuzzRenderer& renderer = static_cast<FuzzRenderer&>(object);
    // The stored owner reference is whatever the bytes say; the renderer is inspected detached.
    renderer.SetGameObjectInternal(nullptr);
    renderer.CheckConsistency();
    const int count = renderer.GetMaterialCount();
    Check(renderer.GetSubsetIndices().empty() || renderer.GetSubsetIndices().size() == static_cast<size_t>(count));
    for (int i = -1; i <= count; ++i)
    {
        renderer.GetMaterial(i);
        renderer.GetSubsetIndex(i);
    }
    renderer.SetMaterialAt(count, PPtr<Material>(2));
    renderer.SetSubsetIndex(count, 1);
    renderer.SetMaterialCount(count + 1);
    Check(renderer.GetMaterialCount() == count + 1);
    renderer.SetMaterialCount(count / 2);
    Check(renderer.GetSubsetIndices().empty() || renderer.GetSubsetIndices().size() == static_cast<size_t>(count / 2));
    renderer.SetTransformDirty();
    renderer.RefreshTransformInfoIfDirty();
    Check(!renderer.IsRenderable());
    renderer.UpdateSceneNode();
    Check(!renderer.IsInScene());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BeginFuzzInput(&SetUp);
    CheckTransferRoundTrip(FuzzRenderer::kClassID, data, size, &InspectRenderer);
    return 0;
}
