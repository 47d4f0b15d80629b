// Particles on Mesa's OpenGL ES 2.0: one camera frame of a billboard, a stretched particle and a mesh
// particle, drawn by their renderers through the device's dynamic buffer, reads back with each shape's
// coverage and colour.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Scene/TagManager.h"
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramCache.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramCreation.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"
#include "Tests/ParticleSystem/Rendering/ParticleRenderingScene.h"
#include "Tests/Support/LiveObjects.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
constexpr int kSize = 32;

class ParticleRenderingMesa : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        std::string reason;
        if (UseMesaGL(2, &reason) == nullptr)
            GTEST_SKIP() << reason;
        m_SavedCaps = GetGraphicsCaps();
        {
            ScopedConsoleCapture quiet;
            m_Device.reset(static_cast<GfxDeviceGLES20*>(CreateGLES20Device()));
        }
        SetGfxDevice(m_Device.get());
        GetGraphicsCaps().hasProgramBinaryCache = false;
        m_Screen.width = m_Screen.height = kSize;
        m_Screen.Create();
        const GLDispatchTable& gl = GetGL();
        gl.glViewport(0, 0, kSize, kSize);
        gl.glDisable(GL_BLEND);
        gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // One pixel per unit of view space over [-16, 16].
        Matrix4x4f projection;
        projection.SetOrtho(-16.0f, 16.0f, -16.0f, 16.0f, 0.1f, 100.0f);
        m_Device->SetProjectionMatrix(projection);
        m_Device->SetViewMatrix(Matrix4x4f());

        StartParticleRenderingScene(kSize, kSize);
        m_Ready = true;
    }
    void TearDown() override
    {
        if (!m_Ready)
            return;
        StopParticleRenderingScene();
        m_Screen.Destroy();
        DestroyFixedFunctionCaches();
        SetGfxDevice(nullptr);
        m_Device.reset();
        SetGlslGpuProgramFactory(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }

    // A renderer of one particle of that colour and size at (x, y, -10) in world space.
    ParticleSystemRenderer& MakeParticle(const char* name, int mode, Vector3f position, float size, ColorRGBA32 color)
    {
        GameObject* owner = MakeGameObjectFromCode(name);
        auto* system = static_cast<ParticleSystem*>(
            Object::Produce(ParticleSystem::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        system->Reset();
        owner->AddComponentInternal(system);
        system->GetReadOnlyState().moveWithTransform = false;
        auto* renderer = static_cast<ParticleSystemRenderer*>(
            Object::Produce(ParticleSystemRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        renderer->Reset();
        owner->AddComponentInternal(renderer);
        renderer->SetRenderMode(mode);
        renderer->SetMaxParticleSize(100.0f);
        ParticleSystemParticles& ps = system->GetParticles();
        ps.SetCount(1);
        ps.position[0] = position;
        ps.velocity[0] = ps.animatedVelocity[0] = Vector3f(0.0f, 0.0f, 0.0f);
        ps.rotation[0] = 0.0f;
        ps.size[0] = size;
        ps.color[0] = color;
        ps.randomSeed[0] = 1;
        ps.lifetime[0] = ps.startLifetime[0] = 1.0f;
        return *renderer;
    }

    // Pixels of the colour (each channel within 2).
    static int Count(const RGBAImage& image, const uint8_t (&rgb)[3])
    {
        int count = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
            {
                const uint8_t* p = image.At(x, y);
                if (std::abs(p[0] - rgb[0]) <= 2 && std::abs(p[1] - rgb[1]) <= 2 && std::abs(p[2] - rgb[2]) <= 2)
                    ++count;
            }
        return count;
    }

    GfxCapabilities m_SavedCaps;
    std::unique_ptr<GfxDeviceGLES20> m_Device;
    TestScreen m_Screen;
    bool m_Ready = false;
};
} // namespace

TEST_F(ParticleRenderingMesa, BillboardsStretchedAndMeshParticlesReadBackWithTheirCoverageAndColours)
{
    const char text[] = "!!GLES#ifdef VERTEX\nattribute vec4 _glesVertex;\nattribute vec4 _glesColor;\n"
                        "uniform mat4 glstate_matrix_mvp;\nvarying lowp vec4 v;\n"
                        "void main() {\n  gl_Position = glstate_matrix_mvp * _glesVertex;\n  v = _glesColor;\n}\n"
                        "#endif\n#ifdef FRAGMENT\nvarying lowp vec4 v;\nvoid main() {\n  gl_FragColor = v;\n}\n"
                        "#endif\n";
    CreateGpuProgramOutput output;
    std::unique_ptr<GpuProgram> program(CreateGpuProgram(text, output, 8));
    ASSERT_NE(program, nullptr);
    ASSERT_NE(output.channels, nullptr);
    output.parameters->MakeReady();
    GpuProgram* programs[kShaderTypeCount] = {};
    const GpuProgramParameters* params[kShaderTypeCount] = {};
    const uint8_t* buffers[kShaderTypeCount] = {};
    programs[kShaderVertex] = program.get();
    params[kShaderVertex] = output.parameters;
    m_Device->SetShaders(programs, params, buffers);

    // A unit square mesh from the particle's position.
    Mesh* square = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    square->AwakeAfterLoad(4);
    const Vector3f corners[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    square->SetVertices(corners, 4);
    const uint32_t triangles[6] = {0, 1, 2, 2, 1, 3};
    square->SetIndices(triangles, 6, 0, kMeshTopologyTriangles, 0);

    // Billboard: 8 x 8 around (-8, 8). Stretched: from (8, 8) back 8 along its velocity, 4 wide. Mesh: 6 x 6
    // from (-8, -8).
    ParticleSystemRenderer& billboard = MakeParticle("Billboard", kParticleRenderBillboard,
                                                     Vector3f(-8.0f, 8.0f, -10.0f), 8.0f, ColorRGBA32(255, 0, 0, 255));
    ParticleSystemRenderer& stretched = MakeParticle("Stretched", kParticleRenderStretched,
                                                     Vector3f(8.0f, 8.0f, -10.0f), 4.0f, ColorRGBA32(0, 255, 0, 255));
    static_cast<ParticleSystem*>(stretched.GetGameObject().FindComponentDerivedFrom(ParticleSystem::kClassID))
        ->GetParticles()
        .velocity[0] = Vector3f(1.0f, 0.0f, 0.0f);
    ParticleSystemRenderer& mesh =
        MakeParticle("Mesh", kParticleRenderMesh, Vector3f(-8.0f, -8.0f, -10.0f), 6.0f, ColorRGBA32(0, 0, 255, 255));
    mesh.SetMeshReference(0, PPtr<Mesh>(square));
    mesh.AwakeAfterLoad(4);

    billboard.Render(0, *output.channels);
    stretched.Render(0, *output.channels);
    mesh.Render(0, *output.channels);

    const RGBAImage image = ReadPixelsRGBA(0, 0, kSize, kSize);
    const uint8_t red[3] = {255, 0, 0};
    const uint8_t green[3] = {0, 255, 0};
    const uint8_t blue[3] = {0, 0, 255};
    EXPECT_EQ(Count(image, red), 64);
    EXPECT_EQ(Count(image, green), 32);
    EXPECT_EQ(Count(image, blue), 36);
    // Each where it belongs: the billboard's centre, the stretched quad's middle, the mesh's centre.
    EXPECT_EQ(image.At(8, 24)[0], 255);
    EXPECT_EQ(image.At(20, 24)[1], 255);
    EXPECT_EQ(image.At(11, 11)[2], 255);
    if (HasFailure())
        WritePNG("particle_frame.png", image);

    programs[kShaderVertex] = nullptr;
    m_Device->SetShaders(programs, params, buffers);
}
