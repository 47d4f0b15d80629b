// The skinned mesh renderer on Mesa's OpenGL ES 3.0: with the player's gpuSkinning on, a renderer with bones
// and no blend shapes skins through transform feedback into its own buffer, and what the buffer holds then
// matches the CPU skin of the same pose (the GPU normalises normals and tangents, the CPU does not, so those
// are compared as directions).

#include "Runtime/GfxDevice/GLES/DataBufferGLES30.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GLES/VBOGLES30.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GpuProgramCreation.h"
#include "Tests/Camera/Skinning/SkinnedMeshTestSupport.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <memory>

namespace skinningtests
{
namespace
{
// The camera settings as ReadSettings returns them to the renderer's query. The test switches
// gpuSkinning here between its two renderers, so the same pose is skinned once each way and both
// results are read back from GL.
CameraRenderingSettings g_Settings;
CameraRenderingSettings ReadSettings()
{
    return g_Settings;
}

class SkinnedMeshGLES30Mesa : public RendererTest
{
  protected:
    void SetUp() override
    {
        std::string reason;
        if (UseMesaGL(3, &reason) == nullptr)
            GTEST_SKIP() << reason;
        // Taken before the device is created and before a capability is changed below, so that
        // TearDown can put the global capabilities back as they were.
        m_SavedCaps = GetGraphicsCaps();
        {
            ScopedConsoleCapture quiet;
            m_Device.reset(static_cast<GfxDeviceGLES30*>(CreateGLES30Device()));
        }
        SetGfxDevice(m_Device.get());
        GetGraphicsCaps().hasProgramBinaryCache = false;
        RendererTest::SetUp();
        g_Settings = CameraRenderingSettings();
        SetCameraRenderingSettingsQuery(&ReadSettings);
        SetCpuSkinningFunction(&DeformSkinnedMeshJob);
    }
    void TearDown() override
    {
        // SetUp skips the test before it creates the device, and then the base fixture was never
        // set up either, so there is nothing to undo.
        if (m_Device == nullptr)
            return;
        RendererTest::TearDown();
        SkinnedMeshRenderer::CleanupClass();
        SetCameraRenderingSettingsQuery(nullptr);
        SetCpuSkinningFunction(nullptr);
        // Cleared before the reset, so the global device pointer never names a destroyed device.
        SetGfxDevice(nullptr);
        m_Device.reset();
        DataBufferPool::Get().DropAll();
        SetGlslGpuProgramFactory(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }
    void AddMoreClassRegistrations() override
    {
        AddClassRegistration(SkinnedMeshRenderer::kClassID, &SkinnedMeshRenderer::RegisterClass, nullptr, nullptr,
                             nullptr);
    }
    void InitializeMoreClasses() override { SkinnedMeshRenderer::InitializeClass(); }

    // A renderer with its two bones, the tip bent, awake and visible.
    SkinnedMeshRenderer* MakeBent(const char* name)
    {
        Mesh* mesh = MakeTestMesh(name);
        GameObject* owner = MakeGameObjectFromCode(name);
        auto* renderer = static_cast<SkinnedMeshRenderer*>(
            Object::Produce(SkinnedMeshRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        renderer->Reset();
        owner->AddComponentInternal(renderer);
        renderer->SetMesh(PPtr<Mesh>(mesh));
        GameObject* base = MakeGameObjectFromCode("Base");
        GameObject* tip = MakeGameObjectFromCode("Tip", base->GetTransformPtr());
        tip->GetTransformPtr()->SetPosition(Vector3f(1.0f, 0.0f, 0.0f));
        // A quaternion takes half the angle: 0.4 here turns the tip by 0.8 radians, about 46
        // degrees, around z.
        tip->GetTransformPtr()->SetRotation(Quaternionf(0.0f, 0.0f, std::sin(0.4f), std::cos(0.4f)));
        // The tip is a child of the base, so moving the base last carries it along, to (1.25, 0.5,
        // 0).
        base->GetTransformPtr()->SetPosition(Vector3f(0.25f, 0.5f, 0.0f));
        const PPtr<Transform> bones[2] = {PPtr<Transform>(base->GetTransformPtr()),
                                          PPtr<Transform>(tip->GetTransformPtr())};
        renderer->SetBones(bones, 2);
        renderer->SetQuality(4);
        renderer->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        // The pass takes only visible renderers. Without this call the renderer would get no
        // output buffer from it.
        renderer->BecameVisible();
        return renderer;
    }

    // Stream 0 of the renderer's buffer as the GL buffer holds it.
    static std::vector<float> ReadBack(const SkinnedMeshRenderer& renderer)
    {
        const auto* vbo = static_cast<const GLES3VBO*>(renderer.GetOutputVertexBuffer());
        const Mesh& mesh = *renderer.GetCachedMesh();
        const size_t bytes = mesh.GetVertexCount() * mesh.GetVertexData().GetStream(0).stride;
        std::vector<float> out(bytes / 4);
        const auto& stream = vbo->GetVertexStream(0);
        const GLDispatchTable& gl = GetGL();
        // The stream holds several buffers and current is the index of the one in use. The
        // copy-read target leaves the bindings used for drawing alone.
        gl.glBindBuffer(GL_COPY_READ_BUFFER, stream.buffers[stream.current]->GetGLName());
        const void* mapped =
            gl.glMapBufferRange(GL_COPY_READ_BUFFER, 0, static_cast<GLsizeiptr>(bytes), GL_MAP_READ_BIT);
        // A failed map leaves the vector at zeros instead of copying from null.
        if (mapped != nullptr)
            std::memcpy(out.data(), mapped, bytes);
        gl.glUnmapBuffer(GL_COPY_READ_BUFFER);
        gl.glBindBuffer(GL_COPY_READ_BUFFER, 0);
        return out;
    }

    std::unique_ptr<GfxDeviceGLES30> m_Device;
    GfxCapabilities m_SavedCaps;
};

// The directions of a 10-float vertex (normal at 3, tangent at 6) normalised.
std::vector<float> WithUnitDirections(std::vector<float> vertices)
{
    // Only floats 3 to 5 and 6 to 8 of each vertex change; the position and the tangent's w at 9
    // stay as they are. Every normal and tangent must have a length above zero, since it is the
    // divisor.
    for (size_t v = 0; v + 10 <= vertices.size(); v += 10)
        for (size_t at : {v + 3, v + 6})
        {
            const float length = std::sqrt(vertices[at] * vertices[at] + vertices[at + 1] * vertices[at + 1] +
                                           vertices[at + 2] * vertices[at + 2]);
            for (size_t i = 0; i < 3; ++i)
                vertices[at + i] /= length;
        }
    return vertices;
}

TEST_F(SkinnedMeshGLES30Mesa, BonesWithoutBlendShapesSkinOnTheGpuAsOnTheCpu)
{
    // Only the existence of the job matters, so it is deleted at once. A device that offers none
    // stops the test here, with a message that says why.
    GpuSkinningJob* probe = m_Device->CreateGpuSkinningJob();
    ASSERT_NE(probe, nullptr) << "the device offers no GPU skinning";
    m_Device->DeleteGpuSkinningJob(probe);
    g_Settings.gpuSkinning = true;
    SkinnedMeshRenderer* gpu = MakeBent("Gpu");
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(true, nullptr); // the draw-time skin is not involved here
    ASSERT_NE(gpu->GetOutputVertexBuffer(), nullptr);
    // The stream mode tells the two paths apart. Without this check, a fall back to the CPU would
    // go unnoticed and the CPU skin would be compared with itself.
    EXPECT_EQ(gpu->GetOutputVertexBuffer()->GetVertexStreamMode(0), kStreamModeDefault); // a feedback target
    const std::vector<float> onGpu = ReadBack(*gpu);

    // The first result is already copied into onGpu, so nothing the second pass does to the first
    // renderer can alter it.
    g_Settings.gpuSkinning = false;
    SkinnedMeshRenderer* cpu = MakeBent("Cpu");
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(true, nullptr);
    ASSERT_NE(cpu->GetOutputVertexBuffer(), nullptr);
    EXPECT_EQ(cpu->GetOutputVertexBuffer()->GetVertexStreamMode(0), kStreamModeDynamic);
    const std::vector<float> onCpu = ReadBack(*cpu);
    // The renderer's own object was never moved, so the root matrix is the identity. The CPU skin
    // is held against the scalar reference first, which gives the GPU comparison below a checked
    // side.
    ExpectNear(onCpu,
               ReferenceSkin(*cpu->GetCachedMesh(), Matrix4x4f::identity,
                             {cpu->GetBones()[0].Resolve()->GetLocalToWorldMatrix(),
                              cpu->GetBones()[1].Resolve()->GetLocalToWorldMatrix()}),
               "cpu");
    ExpectNear(WithUnitDirections(onGpu), WithUnitDirections(onCpu), "gpu against cpu");
    // GL keeps an error until it is queried, so one call at the end also catches errors raised by
    // earlier calls.
    EXPECT_EQ(GetGL().glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
} // namespace
} // namespace skinningtests
