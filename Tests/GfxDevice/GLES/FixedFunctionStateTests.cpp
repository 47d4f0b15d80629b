// Fixed-function state of the OpenGL ES 2.0 device: material and light setters, the key a draw condenses
// its state into, and the caches that share shaders between keys.
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramCache.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/GlesConstantBuffers.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxVertexLight.h"
#include "Runtime/GfxDevice/GpuProgramCreation.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/TexEnvBinding.h"
#include "Runtime/GfxDevice/TextureCombiners.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"
#include "Tests/GfxDevice/GLES/ModulatedTexelSetup.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
// Fixture with a real device on top of the GL recorder: nothing is drawn, and tests look at the
// device's state, at the keys and at the recorded calls.
class FixedFunctionDeviceTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_SavedCaps = GetGraphicsCaps();
        // The recorder's answers must be in place before the device is created below, since that
        // is when it looks at the GL.
        m_GL->SetString(GL_RENDERER, "PowerVR SGX 543");
        m_GL->SetInteger(GL_MAX_VERTEX_ATTRIBS, 16);
        m_GL->SetInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 8);
        m_GL->SetInteger(GL_DEPTH_BITS, 24);
        {
            ScopedConsoleCapture quiet;
            m_Device.reset(static_cast<GfxDeviceGLES20*>(CreateGLES20Device()));
        }
        // Makes the new device the current one; TearDown clears that pointer before it destroys
        // the device.
        SetGfxDevice(m_Device.get());
        // Drops the calls made while creating the device, so counts of shaders and links start
        // from zero.
        m_GL->ClearCalls();
    }
    void TearDown() override
    {
        // The caches go first, while the device and the recorded GL are still there to take the
        // deletions. The current-device pointer is cleared before the reset so that it never
        // points at a destroyed device.
        DestroyFixedFunctionCaches();
        SetGfxDevice(nullptr);
        m_Device.reset();
        SetGlslGpuProgramFactory(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }

    // Declared before m_Device, so it is built first and destroyed last, and the device has a GL
    // for its whole life.
    ScopedGLRecorder m_GL;
    GfxCapabilities m_SavedCaps;
    std::unique_ptr<GfxDeviceGLES20> m_Device;
};

TEST_F(FixedFunctionDeviceTest, MaterialShininessAndOpaqueColours)
{
    const struct
    {
        float shininess;
        // The stored value is the input limited to 0..1 and multiplied by 128: 2.0 becomes 1.0 and
        // then 128, -1.0 becomes 0, and 0.5 becomes 64.
        float stored;
    } cases[] = {{2.0f, 128.0f}, {-1.0f, 0.0f}, {0.5f, 64.0f}, {1.0f, 128.0f}};
    const ColorRGBAf half(0.5f, 0.5f, 0.5f, 0.25f);
    for (const auto& c : cases)
    {
        m_Device->SetMaterial(half, half, half, half, c.shininess);
        EXPECT_EQ(m_Device->GetState().materialShininess, c.stored) << c.shininess;
    }
    // Ambient, specular and emission were all given alpha 0.25 and are stored opaque; diffuse
    // keeps its own alpha.
    EXPECT_EQ(m_Device->GetState().materialAmbient.a, 1.0f);
    EXPECT_EQ(m_Device->GetState().materialSpecular.a, 1.0f);
    EXPECT_EQ(m_Device->GetState().materialEmission.a, 1.0f);
    EXPECT_EQ(m_Device->GetState().materialDiffuse.a, 0.25f);
}

TEST_F(FixedFunctionDeviceTest, SetLightKeepsLightsZeroToThreeAndWritesTheirBuiltIns)
{
    GfxVertexLight light;
    light.type = 2;
    light.color = ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f);
    light.position = Vector4f(1.0f, 2.0f, 3.0f, 1.0f);
    // Index 3 is the last light that is kept. Its type goes into the state and its colour into the
    // built-in vectors, which lie one after the other from kShaderVecLightColor0.
    m_Device->SetLight(3, light);
    EXPECT_EQ(m_Device->GetState().lightTypes[3], 2);
    EXPECT_EQ(m_Device->GetBuiltinParamValues().GetVectorParam(kShaderVecLightColor0 + 3).y, 0.5f);

    light.type = 0;
    m_Device->SetLight(4, light);
    // SetLight(4) changed nothing: the type keeps its initial 1 although the light passed in had
    // 0, and the colour vector is still black.
    EXPECT_EQ(m_Device->GetState().lightTypes[4], 1);
    EXPECT_EQ(m_Device->GetBuiltinParamValues().GetVectorParam(kShaderVecLightColor0 + 4).y, 0.0f);
}

TEST_F(FixedFunctionDeviceTest, DisableLightsDarkensTheRestAndAmbientReachesTheLightModel)
{
    GfxVertexLight light;
    light.color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    for (int i = 0; i < 4; ++i)
        m_Device->SetLight(i, light);
    // The argument is both the number of lights that stay on and the index of the first one to go
    // dark: lights 0 and 1 keep their colours, 2 and 3 are overwritten.
    m_Device->DisableLights(2);
    EXPECT_EQ(m_Device->GetState().enabledLightCount, 2);
    // A reference and not a copy, so the check after SetAmbient at the end of the test sees the
    // new value through it.
    const BuiltinShaderParamValues& params = m_Device->GetBuiltinParamValues();
    EXPECT_EQ(params.GetVectorParam(kShaderVecLightColor0 + 1).x, 1.0f);
    for (int i = 2; i < 4; ++i)
    {
        EXPECT_EQ(params.GetVectorParam(kShaderVecLightColor0 + i).x, 0.0f);
        // A disabled light gets a black colour and also a position with z of 1, so the vector is
        // not left at zero length.
        EXPECT_EQ(params.GetVectorParam(kShaderVecLightPosition0 + i).z, 1.0f);
    }
    // A count above the limit is cut to maxLights instead of being stored as 20.
    m_Device->DisableLights(20);
    EXPECT_EQ(m_Device->GetState().enabledLightCount, GetGraphicsCaps().maxLights);

    m_Device->SetAmbient(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    int index = -1;
    // The ambient slot is found by name, going through the built-in vector names until the null
    // that ends them. If the name is absent, index stays -1 and the assert stops the test before
    // the lookup.
    for (int i = 0; GetBuiltinVectorName(i) != nullptr; ++i)
        if (std::strcmp(GetBuiltinVectorName(i), "glstate_lightmodel_ambient") == 0)
            index = i;
    ASSERT_GE(index, 0);
    EXPECT_EQ(params.GetVectorParam(index).y, 0.5f);
}

TEST_F(FixedFunctionDeviceTest, FogIsKeptAndDisablingClearsModeAndDensity)
{
    GfxFogParams fog;
    fog.mode = 2;
    fog.density = 0.5f;
    m_Device->EnableFog(fog);
    EXPECT_EQ(m_Device->GetFogParams().mode, 2);
    // Disabling resets the stored parameters themselves, so a later reader sees mode 0 and density
    // 0 rather than the old values behind a switch.
    m_Device->DisableFog();
    EXPECT_EQ(m_Device->GetFogParams().mode, 0);
    EXPECT_EQ(m_Device->GetFogParams().density, 0.0f);
}

// Puts one textured unit with no alpha test into the state. Reset comes before the unit's fields
// are set, as it would otherwise wipe them.
void SetOneUnitState(DeviceStateGLES20& s)
{
    s.activeUnitCount = 1;
    s.textureUnits[0].Reset();
    // 0x01010100 is scale 1 and operation 1 with the texture as operand A and the previous result
    // as operand B: texture times previous.
    s.textureUnits[0].colorCombiner = 0x01010100;
    s.textureUnits[0].alphaCombiner = 0x01010100;
    s.textureUnits[0].dimension = 2;
    s.alphaFunc = 0;
}

TEST(FixedFunctionKey, ConditionsOfTheKeyFields)
{
    // This test has no fixture, so it saves and restores the global capabilities itself.
    const GfxCapabilities saved = GetGraphicsCaps();
    GetGraphicsCaps().hasQcomAlphaTest = false;
    DeviceStateGLES20 s;
    SetOneUnitState(s);
    // Fog mode -1 means no fog here and ends up as 0 in the key, the same as passing 0. The byte
    // comparison in the loop below depends on that.
    const FixedFunctionKey none = BuildFixedFunctionKey(s, -1);
    EXPECT_EQ(none.fogMode, 0);
    EXPECT_EQ(none.lightTypes, 0xFFFFFFFFu);
    EXPECT_EQ(none.lightCount, 0);
    EXPECT_EQ(none.alphaTestFunc, 0);
    // Functions 8 and 255 both condense to 0, so such draws share the program of draws without an
    // alpha test.
    for (uint8_t alpha : {uint8_t(8), uint8_t(255)})
    {
        s.alphaFunc = alpha;
        const FixedFunctionKey key = BuildFixedFunctionKey(s, 0);
        // memcmp covers any padding too, so equal states must give keys that are equal in every
        // byte, not merely field by field.
        EXPECT_EQ(std::memcmp(&key, &none, sizeof(key)), 0) << int(alpha);
    }
    s.alphaFunc = 5;
    EXPECT_EQ(BuildFixedFunctionKey(s, 0).alphaTestFunc, 5);
    GetGraphicsCaps().hasQcomAlphaTest = true;
    // With the QCOM alpha test the GL does the comparison itself. The function is left out of the
    // key, and draws that differ in it need no separate shaders.
    EXPECT_EQ(BuildFixedFunctionKey(s, 0).alphaTestFunc, 0);
    GetGraphicsCaps().hasQcomAlphaTest = false;

    // Lighting off: no light types whatever lights were set; on without lights: all directional.
    s.enabledLightCount = 2;
    // Only light 0 is set. Light 1 keeps its initial type 1, which gives the 1 in 0xFFFFFF12
    // further down.
    s.lightTypes[0] = 2;
    EXPECT_EQ(BuildFixedFunctionKey(s, 0).lightTypes, 0xFFFFFFFFu);
    EXPECT_EQ(BuildFixedFunctionKey(s, 0).lightCount, 0);
    s.lightingEnabled = 1;
    s.enabledLightCount = 0;
    // No lights at all counts as all directional, because no light needs a position.
    EXPECT_NE(BuildFixedFunctionKey(s, 0).flags & kFFFlagAllDirectional, 0);
    s.enabledLightCount = 2;
    const FixedFunctionKey lit = BuildFixedFunctionKey(s, 0);
    // Light 0 has type 2 in the lowest four bits, light 1 has type 1 above it, and the unused
    // places stay at F. The one light of type 2 is enough to clear the all-directional flag.
    EXPECT_EQ(lit.lightTypes, 0xFFFFFF12u);
    EXPECT_EQ(lit.flags & kFFFlagAllDirectional, 0);

    for (int topology = 0; topology <= 5; ++topology)
    {
        s.primitiveTopology = topology;
        // Topology 5 alone sets the points flag; 0 to 4 leave it clear.
        EXPECT_EQ((BuildFixedFunctionKey(s, 0).flags & kFFFlagPoints) != 0, topology == 5) << topology;
    }

    // Units above 7 are not part of the key.
    s.activeUnitCount = 12;
    EXPECT_EQ(BuildFixedFunctionKey(s, 0).unitCount, 8);
    GetGraphicsCaps() = saved;
}

TEST_F(FixedFunctionDeviceTest, DrawsDifferingInAlphaTestShareOnlyTheVertexShader)
{
    DeviceStateGLES20 s;
    SetOneUnitState(s);
    s.alphaFunc = 5;
    const FixedFunctionKey greater = BuildFixedFunctionKey(s, 0);
    s.alphaFunc = 2;
    const FixedFunctionKey less = BuildFixedFunctionKey(s, 0);
    // The cache returns references, and first is still used after the second program has been
    // added. Entries therefore have to stay where they are when the cache grows.
    FixedFunctionProgramGLES& first = GetFixedFunctionProgram(GetGlslProgramBinding(), greater, 200);
    FixedFunctionProgramGLES& second = GetFixedFunctionProgram(GetGlslProgramBinding(), less, 200);
    EXPECT_EQ(first.vertexShader, second.vertexShader);
    EXPECT_NE(first.fragmentShader, second.fragmentShader);
    EXPECT_NE(first.program, second.program);
    EXPECT_EQ(&GetFixedFunctionProgram(GetGlslProgramBinding(), greater, 200), &first);
    // One vertex shader and two fragment shaders, linked into two programs. The vertex text does
    // not depend on the alpha test, so its shader is shared, and the repeated lookup of the first
    // key adds no call.
    EXPECT_EQ(m_GL->GetCallsStartingWith({"glCreateShader("}).size(), 3u);
    EXPECT_EQ(m_GL->GetCallsStartingWith({"glLinkProgram("}).size(), 2u);
}

// The device takes its generated programs with it: their parameter tables and uniform caches come from the
// engine's allocators, which stop with the runtime long before the caches' static destructor would run. With
// the GL still installed the names are deleted; once the shell has let go of its GL they are only forgotten.
TEST_F(FixedFunctionDeviceTest, DestroyingTheDeviceEmptiesTheProgramCachesWithOrWithoutAGL)
{
    DeviceStateGLES20 s;
    SetOneUnitState(s);
    const FixedFunctionKey key = BuildFixedFunctionKey(s, 0);
    // Each pass ends with a fresh device in place, which the next pass, and finally TearDown, then
    // works with.
    for (const bool glInstalled : {true, false})
    {
        SCOPED_TRACE(glInstalled ? "GL installed" : "no GL");
        FixedFunctionProgramGLES& program = GetFixedFunctionProgram(GetGlslProgramBinding(), key, 200);
        ASSERT_NE(program.program, 0u);
        ASSERT_NE(program.uniformCache.slots, nullptr);
        m_GL->ClearCalls();
        // Taken away before the device is destroyed, so the second pass runs the device's clean-up
        // with no GL to call.
        if (!glInstalled)
            m_GL->Uninstall();
        SetGfxDevice(nullptr);
        m_Device.reset();
        // The GL is back before the next device is created, which needs it. In the second pass the
        // log must show no deletion at all.
        m_GL->Install();
        EXPECT_EQ(m_GL->GetCallsStartingWith({"glDeleteProgram("}).size(), glInstalled ? 1u : 0u);
        EXPECT_EQ(m_GL->GetCallsStartingWith({"glDeleteShader("}).size(), glInstalled ? 2u : 0u);

        // Nothing of the old device is served to the next one: its first draw of the key links anew.
        {
            ScopedConsoleCapture quiet;
            m_Device.reset(static_cast<GfxDeviceGLES20*>(CreateGLES20Device()));
        }
        SetGfxDevice(m_Device.get());
        m_GL->ClearCalls();
        // The result is not needed; the link count tells the story. An entry that had survived the
        // old device would be found here and give 0 links instead of 1.
        GetFixedFunctionProgram(GetGlslProgramBinding(), key, 200);
        EXPECT_EQ(m_GL->GetCallsStartingWith({"glLinkProgram("}).size(), 1u);
    }
}
} // namespace

namespace
{
// ---- Mesa: fixed-function and GLSL draws through PrepareDraw -------------------------------------------------

class PrepareDrawMesa : public ::testing::Test
{
  protected:
    // The target is 8 by 8 pixels. The quads cover all of it in a single colour, so a small size
    // loses nothing.
    static constexpr int kSize = 8;

    void SetUp() override
    {
        std::string reason;
        // The skip returns from SetUp before a device exists. TearDown still runs after that,
        // which is why it checks m_Device first.
        if (UseMesaGL(2, &reason) == nullptr)
            GTEST_SKIP() << reason;
        m_SavedCaps = GetGraphicsCaps();
        {
            ScopedConsoleCapture quiet;
            m_Device.reset(static_cast<GfxDeviceGLES20*>(CreateGLES20Device()));
        }
        SetGfxDevice(m_Device.get());
        GetGraphicsCaps().hasProgramBinaryCache = false;
        const GLDispatchTable& gl = GetGL();
        gl.glGenRenderbuffers(1, &m_Color);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, m_Color);
        // Eight bits for alpha as well, because the tests compare the alpha that was written and
        // not just the colour.
        gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, kSize, kSize);
        gl.glGenFramebuffers(1, &m_Framebuffer);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_Color);
        gl.glViewport(0, 0, kSize, kSize);
        // Without depth test and blending each quad replaces what was there: repeated draws at the
        // same depth all land, and an alpha of 0.5 is stored as it is.
        gl.glDisable(GL_DEPTH_TEST);
        gl.glDisable(GL_BLEND);
        gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        // Projection and view are left at their default matrices, so the quad's corners at -1 and
        // 1 reach the edges of the target and z is also the fog distance.
        m_Device->SetProjectionMatrix(Matrix4x4f());
        m_Device->SetViewMatrix(Matrix4x4f());
        // The quad supplies positions alone, so the colour has to come from SetColor instead of a
        // vertex attribute.
        m_Device->SetVertexColorPresent(false);
    }
    void TearDown() override
    {
        // m_Device is null when SetUp skipped; then nothing was created or saved, and restoring
        // m_SavedCaps would overwrite the real capabilities with unset ones.
        if (m_Device == nullptr)
            return;
        const GLDispatchTable& gl = GetGL();
        gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.glDeleteFramebuffers(1, &m_Framebuffer);
        gl.glDeleteRenderbuffers(1, &m_Color);
        // Runs before the device goes, while the GL that owns the cached programs can still delete
        // them.
        DestroyFixedFunctionCaches();
        SetGfxDevice(nullptr);
        m_Device.reset();
        SetGlslGpuProgramFactory(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }

    // PrepareDraw, then a quad over the target at depth z from client-side arrays.
    void DrawQuad(float z)
    {
        // PrepareDraw picks and binds the program for the current state, so state set by a test
        // before DrawQuad takes effect here.
        m_Device->PrepareDraw(0);
        const GLDispatchTable& gl = GetGL();
        const float vertices[] = {-1, -1, z, 1, 1, -1, z, 1, -1, 1, z, 1, 1, 1, z, 1};
        // With a buffer bound, GL would read the pointer below as an offset into it. Binding 0
        // makes it an address in client memory, which has to stay valid until glDrawArrays
        // returns.
        gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
        gl.glEnableVertexAttribArray(0);
        gl.glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, vertices);
        gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        gl.glDisableVertexAttribArray(0);
    }

    ::testing::AssertionResult TargetIs(int r, int g, int b, int a, const char* name)
    {
        const RGBAImage image = ReadPixelsRGBA(0, 0, kSize, kSize);
        return ImageMatches(
            image,
            [&](int, int, uint8_t out[4])
            {
                // The position arguments are ignored, so every pixel is compared with the same
                // colour. Values must lie in 0..255 to survive the cast.
                out[0] = static_cast<uint8_t>(r);
                out[1] = static_cast<uint8_t>(g);
                out[2] = static_cast<uint8_t>(b);
                out[3] = static_cast<uint8_t>(a);
            },
            2, name);
    }

    // Function 0 turns the test off again. The reference value is not part of the blend state
    // object; it is passed when the state is set.
    void SetAlphaTest(int function, float reference)
    {
        GfxBlendState desc;
        desc.alphaTest = function;
        m_Device->SetBlendState(m_Device->CreateBlendState(desc), reference);
    }

    GfxCapabilities m_SavedCaps;
    std::unique_ptr<GfxDeviceGLES20> m_Device;
    GLuint m_Framebuffer = 0;
    GLuint m_Color = 0;
};

TEST_F(PrepareDrawMesa, FixedFunctionConstantColourAlphaDiscardAndLinearFog)
{
    m_Device->SetColor(ColorRGBAf(0.0f, 1.0f, 0.0f, 0.5f));
    DrawQuad(0.5f);
    // Alpha 0.5 is 127.5 out of 255 and is expected as 128.
    EXPECT_TRUE(TargetIs(0, 255, 0, 128, "ff_constant_colour"));

    // Alpha 0.5 fails "greater than 0.75": everything is discarded and the red clear stays.
    const GLDispatchTable& gl = GetGL();
    // A red that no draw here produces, so pixels that were left alone can be told from pixels
    // that were drawn.
    gl.glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    SetAlphaTest(5, 0.75f);
    DrawQuad(0.5f);
    EXPECT_TRUE(TargetIs(255, 0, 0, 255, "ff_alpha_discard"));
    // Now 0.5 is greater than 0.25, so the same draw passes and replaces the red.
    SetAlphaTest(5, 0.25f);
    DrawQuad(0.5f);
    EXPECT_TRUE(TargetIs(0, 255, 0, 128, "ff_alpha_pass"));
    // Turned off so that the fog draw below is not affected by an alpha test.
    SetAlphaTest(0, 0.0f);

    GfxFogParams fog;
    fog.mode = kFogLinear;
    fog.color = ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f);
    fog.start = 0.0f;
    fog.end = 1.0f;
    m_Device->EnableFog(fog);
    DrawQuad(0.5f);
    // The fog factor is (1 - 0.5) / (1 - 0) = 0.5, so half of the green and half of the blue fog
    // colour remain, 128 each. Alpha is not fogged and stays at the 0.5 of the current colour.
    EXPECT_TRUE(TargetIs(0, 128, 128, 128, "ff_linear_fog"));
    m_Device->DisableFog();
}
} // namespace

namespace
{
TEST_F(PrepareDrawMesa, UserProgramDrawsWithItsValuesAndFogModeZeroWithoutAVariant)
{
    // One text holds both stages, separated by the VERTEX and FRAGMENT defines. That is why a
    // single program in the vertex slot is enough further down.
    const char text[] = "!!GLES#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\n"
                        "void main() {\n  gl_Position = glstate_matrix_mvp * _glesVertex;\n}\n#endif\n"
                        "#ifdef FRAGMENT\nuniform lowp vec4 _Color;\nvoid main() {\n  gl_FragColor = _Color;\n}\n"
                        "#endif\n";
    CreateGpuProgramOutput output;
    std::unique_ptr<GpuProgram> program(CreateGpuProgram(text, output, 8));
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->IsSupported());
    // Called before the parameters are looked up; the MVP slot on the next line must then have a
    // valid index, as the vertex shader uses that matrix.
    output.parameters->MakeReady();
    EXPECT_GE(output.parameters->GetBuiltinSlot(kShaderInstanceMatMVP).gpuIndex, 0);

    const float yellow[4] = {1.0f, 1.0f, 0.0f, 1.0f};
    // Zero-initialised, so the stages that are not filled in below are null.
    GpuProgram* programs[kShaderTypeCount] = {};
    const GpuProgramParameters* params[kShaderTypeCount] = {};
    const uint8_t* buffers[kShaderTypeCount] = {};
    programs[kShaderVertex] = program.get();
    params[kShaderVertex] = output.parameters;
    // The value buffer is raw bytes. The _Color uniform takes its four floats from here.
    buffers[kShaderVertex] = reinterpret_cast<const uint8_t*>(yellow);
    m_Device->SetShaders(programs, params, buffers);
    EXPECT_TRUE(m_Device->IsShaderActive());

    // Fog on without the variant: drawn by the fog-mode-0 program, never with no program.
    GfxFogParams fog;
    // A density of 1 would be visible if fog were applied, but the expected result is the plain
    // yellow.
    fog.mode = 2;
    fog.density = 1.0f;
    m_Device->EnableFog(fog);
    DrawQuad(0.0f);
    EXPECT_TRUE(TargetIs(255, 255, 0, 255, "user_program"));
    m_Device->DisableFog();

    // A per-draw property of the same name and kind overrides the value for one draw only.
    GfxPerDrawProperty property;
    // The property is matched to the program's _Color by this name index. It takes one row of four
    // values, starting at offset 0 of the block's data.
    property.name = Lumaquill::FastPropertyName::IndexOf("_Color");
    property.rowCount = 1;
    property.dataOffset = 0;
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    uint32_t words[4];
    // The block carries 32-bit words, so the floats are copied bit for bit rather than converted
    // or read through a cast pointer.
    std::memcpy(words, green, sizeof(words));
    GfxPerDrawPropertyBlock block;
    // The block merely points at property and words, so both have to stay alive until the draw has
    // used them.
    block.properties = &property;
    block.propertyCount = 1;
    block.data = words;
    // Counted in 32-bit words, not bytes: four for one vec4.
    block.dataCount = 4;
    m_Device->SetPerDrawProperties(block);
    DrawQuad(0.0f);
    EXPECT_TRUE(TargetIs(0, 255, 0, 255, "user_program_per_draw"));
    // The same draw without setting the block again: the first draw used it up, so the yellow from
    // the value buffer is back.
    DrawQuad(0.0f);
    EXPECT_TRUE(TargetIs(255, 255, 0, 255, "user_program_after_per_draw"));

    // A null vertex program is enough to switch the user program off, even though the parameter
    // and buffer arrays are still filled.
    programs[kShaderVertex] = nullptr;
    m_Device->SetShaders(programs, params, buffers);
    EXPECT_FALSE(m_Device->IsShaderActive());
}
} // namespace

namespace
{
TEST_F(PrepareDrawMesa, FixedFunctionTextureModulate)
{
    // Texture times the current colour, for colour and alpha alike.
    const uint8_t texel[4] = {255, 128, 0, 255};
    ModulatedTexel modulated = ApplyModulatedTexel(*m_Device, texel);
    // Stops here without combiners, as the draw below would then not be a textured one.
    ASSERT_NE(modulated.combiners, nullptr);
    m_Device->SetColor(ColorRGBAf(0.5f, 1.0f, 1.0f, 1.0f));
    DrawQuad(0.5f);
    // Channel by channel: 255 * 0.5 = 127.5, expected as 128; 128 * 1 = 128; 0 * 1 = 0; alpha 255
    // * 1 = 255.
    EXPECT_TRUE(TargetIs(128, 128, 0, 255, "ff_texture_modulate"));
    // Freed through the device while it still exists; TearDown destroys it right after the test.
    m_Device->DeleteTextureCombiners(modulated.combiners);
    m_Device->DeleteTexture(modulated.texture);
}
} // namespace
