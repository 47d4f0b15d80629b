// Older particles, a line and a trail on Mesa's OpenGL ES 2.0: one camera frame drawn by their renderers
// through the device's dynamic buffer reads back with each one's coverage and colour.

#include "Runtime/GfxDevice/GLES/FixedFunctionProgramCache.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramCreation.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"
#include "Tests/Particles/Rendering/OlderRenderingScene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{
constexpr int kSize = 32;

class OlderRenderingMesa : public ::testing::Test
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
        StartOlderRenderingScene(kSize, kSize);
        m_Ready = true;
    }
    void TearDown() override
    {
        if (!m_Ready)
            return;
        StopOlderRenderingScene();
        m_Screen.Destroy();
        DestroyFixedFunctionCaches();
        SetGfxDevice(nullptr);
        m_Device.reset();
        SetGlslGpuProgramFactory(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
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

TEST_F(OlderRenderingMesa, AFrameOfParticlesALineAndATrailReadsBackWithTheirCoverageAndColours)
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

    // Older particles: an 8 x 8 red billboard around (-8, 8).
    GameObject* effect = MakeGameObjectFromCode("effect");
    auto& emitter = AddOlderComponent<EllipsoidParticleEmitter>(*effect, [](EllipsoidParticleEmitter&) {});
    emitter.GetInfo().useWorldSpace = true;
    auto& particles =
        AddOlderComponent<ParticleRenderer>(*effect, [](ParticleRenderer& r) { r.m_MaxParticleSize = 100.0f; });
    Particle p;
    p.position = Vector3f(-8.0f, 8.0f, -10.0f);
    p.size = 8.0f;
    p.energy = p.startEnergy = 1.0f;
    p.color = ColorRGBA32(255, 0, 0, 255);
    emitter.GetParticles().push_back(p);

    // A green line from (2, -8) to (14, -8), 4 wide.
    GameObject* lineObject = MakeGameObjectFromCode("line");
    auto& line = AddOlderComponent<LineRenderer>(*lineObject, [](LineRenderer&) {});
    line.SetPosition(0, Vector3f(2.0f, -8.0f, -10.0f));
    line.SetPosition(1, Vector3f(14.0f, -8.0f, -10.0f));
    line.SetWidth(4.0f, 4.0f);
    line.SetColors(ColorRGBA32(0, 255, 0, 255), ColorRGBA32(0, 255, 0, 255));

    // A blue trail recorded from (-14, -8) to (-2, -8), 4 wide.
    GameObject* trailObject = MakeGameObjectFromCode("trail");
    auto& trail = AddOlderComponent<TrailRenderer>(*trailObject,
                                                   [](TrailRenderer& t)
                                                   {
                                                       t.GetParameters().startWidth = t.GetParameters().endWidth = 4.0f;
                                                       for (ColorRGBA32& c : t.GetColors().m_Color)
                                                           c = ColorRGBA32(0, 0, 255, 255);
                                                   });
    trailObject->GetTransformPtr()->SetPosition(Vector3f(-14.0f, -8.0f, -10.0f));
    trail.UpdateSceneNode();
    trailObject->GetTransformPtr()->SetPosition(Vector3f(-2.0f, -8.0f, -10.0f));
    trail.UpdateSceneNode();
    ASSERT_EQ(2u, trail.GetPoints().size());

    particles.Render(*output.channels);
    line.Render(*output.channels);
    trail.Render(*output.channels);

    const RGBAImage image = ReadPixelsRGBA(0, 0, kSize, kSize);
    const uint8_t red[3] = {255, 0, 0};
    const uint8_t green[3] = {0, 255, 0};
    const uint8_t blue[3] = {0, 0, 255};
    EXPECT_EQ(Count(image, red), 64);
    EXPECT_EQ(Count(image, green), 48);
    EXPECT_EQ(Count(image, blue), 48);
    // Each where it belongs.
    EXPECT_EQ(image.At(8, 24)[0], 255);
    EXPECT_EQ(image.At(24, 8)[1], 255);
    EXPECT_EQ(image.At(8, 8)[2], 255);
    if (HasFailure())
        WritePNG("older_particles_frame.png", image);

    programs[kShaderVertex] = nullptr;
    m_Device->SetShaders(programs, params, buffers);
}
