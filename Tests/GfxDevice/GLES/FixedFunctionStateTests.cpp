// Fixed-function state of the OpenGL ES 2.0 device: material and light setters, the key a draw condenses
// its state into, and the caches that share shaders between keys.
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramCache.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/GlesConstantBuffers.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxVertexLight.h"
#include "Runtime/GfxDevice/GpuProgramCreation.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
class FixedFunctionDeviceTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_SavedCaps = GetGraphicsCaps();
        m_GL->SetString(GL_RENDERER, "PowerVR SGX 543");
        m_GL->SetInteger(GL_MAX_VERTEX_ATTRIBS, 16);
        m_GL->SetInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 8);
        m_GL->SetInteger(GL_DEPTH_BITS, 24);
        {
            ScopedConsoleCapture quiet;
            m_Device.reset(static_cast<GfxDeviceGLES20*>(CreateGLES20Device()));
        }
        SetGfxDevice(m_Device.get());
        m_GL->ClearCalls();
    }
    void TearDown() override
    {
        DestroyFixedFunctionCaches();
        SetGfxDevice(nullptr);
        m_Device.reset();
        SetGlslGpuProgramFactory(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }

    ScopedGLRecorder m_GL;
    GfxCapabilities m_SavedCaps;
    std::unique_ptr<GfxDeviceGLES20> m_Device;
};

TEST_F(FixedFunctionDeviceTest, MaterialShininessAndOpaqueColours)
{
    const struct
    {
        float shininess;
        float stored;
    } cases[] = {{2.0f, 128.0f}, {-1.0f, 0.0f}, {0.5f, 64.0f}, {1.0f, 128.0f}};
    const ColorRGBAf half(0.5f, 0.5f, 0.5f, 0.25f);
    for (const auto& c : cases)
    {
        m_Device->SetMaterial(half, half, half, half, c.shininess);
        EXPECT_EQ(m_Device->GetState().materialShininess, c.stored) << c.shininess;
    }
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
    m_Device->SetLight(3, light);
    EXPECT_EQ(m_Device->GetState().lightTypes[3], 2);
    EXPECT_EQ(m_Device->GetBuiltinParamValues().GetVectorParam(kShaderVecLightColor0 + 3).y, 0.5f);

    light.type = 0;
    m_Device->SetLight(4, light);
    EXPECT_EQ(m_Device->GetState().lightTypes[4], 1);
    EXPECT_EQ(m_Device->GetBuiltinParamValues().GetVectorParam(kShaderVecLightColor0 + 4).y, 0.0f);
}

TEST_F(FixedFunctionDeviceTest, FogIsKeptAndDisablingClearsModeAndDensity)
{
    GfxFogParams fog;
    fog.mode = 2;
    fog.density = 0.5f;
    m_Device->EnableFog(fog);
    EXPECT_EQ(m_Device->GetFogParams().mode, 2);
    m_Device->DisableFog();
    EXPECT_EQ(m_Device->GetFogParams().mode, 0);
    EXPECT_EQ(m_Device->GetFogParams().density, 0.0f);
}

void SetOneUnitState(DeviceStateGLES20& s)
{
    s.activeUnitCount = 1;
    s.textureUnits[0].Reset();
    s.textureUnits[0].colorCombiner = 0x01010100;
    s.textureUnits[0].alphaCombiner = 0x01010100;
    s.textureUnits[0].dimension = 2;
    s.alphaFunc = 0;
}

TEST(FixedFunctionKey, ConditionsOfTheKeyFields)
{
    const GfxCapabilities saved = GetGraphicsCaps();
    GetGraphicsCaps().hasQcomAlphaTest = false;
    DeviceStateGLES20 s;
    SetOneUnitState(s);
    const FixedFunctionKey none = BuildFixedFunctionKey(s, -1);
    EXPECT_EQ(none.fogMode, 0);
    EXPECT_EQ(none.lightTypes, 0xFFFFFFFFu);
    EXPECT_EQ(none.lightCount, 0);
    EXPECT_EQ(none.alphaTestFunc, 0);
    for (uint8_t alpha : {uint8_t(8), uint8_t(255)})
    {
        s.alphaFunc = alpha;
        const FixedFunctionKey key = BuildFixedFunctionKey(s, 0);
        EXPECT_EQ(std::memcmp(&key, &none, sizeof(key)), 0) << int(alpha);
    }
    s.alphaFunc = 5;
    EXPECT_EQ(BuildFixedFunctionKey(s, 0).alphaTestFunc, 5);
    GetGraphicsCaps().hasQcomAlphaTest = true;
    EXPECT_EQ(BuildFixedFunctionKey(s, 0).alphaTestFunc, 0);
    GetGraphicsCaps().hasQcomAlphaTest = false;

    // Lighting off: no light types whatever lights were set; on without lights: all directional.
    s.enabledLightCount = 2;
    s.lightTypes[0] = 2;
    EXPECT_EQ(BuildFixedFunctionKey(s, 0).lightTypes, 0xFFFFFFFFu);
    EXPECT_EQ(BuildFixedFunctionKey(s, 0).lightCount, 0);
    s.lightingEnabled = 1;
    s.enabledLightCount = 0;
    EXPECT_NE(BuildFixedFunctionKey(s, 0).flags & kFFFlagAllDirectional, 0);
    s.enabledLightCount = 2;
    const FixedFunctionKey lit = BuildFixedFunctionKey(s, 0);
    EXPECT_EQ(lit.lightTypes, 0xFFFFFF12u);
    EXPECT_EQ(lit.flags & kFFFlagAllDirectional, 0);

    for (int topology = 0; topology <= 5; ++topology)
    {
        s.primitiveTopology = topology;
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
    FixedFunctionProgramGLES& first = GetFixedFunctionProgram(GetGlslProgramBinding(), greater, 200);
    FixedFunctionProgramGLES& second = GetFixedFunctionProgram(GetGlslProgramBinding(), less, 200);
    EXPECT_EQ(first.vertexShader, second.vertexShader);
    EXPECT_NE(first.fragmentShader, second.fragmentShader);
    EXPECT_NE(first.program, second.program);
    EXPECT_EQ(&GetFixedFunctionProgram(GetGlslProgramBinding(), greater, 200), &first);
    EXPECT_EQ(m_GL->GetCallsStartingWith({"glCreateShader("}).size(), 3u);
    EXPECT_EQ(m_GL->GetCallsStartingWith({"glLinkProgram("}).size(), 2u);
}
} // namespace
