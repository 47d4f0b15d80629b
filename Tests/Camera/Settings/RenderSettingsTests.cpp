// The scene's render settings on the recording device: transfer through our writer and reader, the
// consistency clamps, fog and ambient values in both colour spaces, the fog factor, the lightmap keywords
// without a lightmap and the soft-vegetation pass test.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Graphics/ColorSpaceSetting.h"
#include "Runtime/Graphics/Lumaquill/PassState.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Tests/Camera/RendererTestSupport.h"
#include "Tests/GfxDevice/RecordingGfxDevice.h"

#include <cmath>

namespace
{
// Stands in as the active graphics device and keeps only the last colour handed to SetAmbient, so
// a test can read what ApplyAmbient sent. The starting value of -1 in each channel matches no
// expected ambient, so a call that never arrives fails the comparison.
class AmbientRecordingDevice : public RecordingGfxDevice
{
  public:
    void SetAmbient(const ColorRGBAf& ambient) override { lastAmbient = ambient; }
    ColorRGBAf lastAmbient = ColorRGBAf(-1.0f, -1.0f, -1.0f, -1.0f);
};

class RenderSettingsTest : public RendererTest
{
  protected:
    // Make produces RenderSettings by class ID, which needs the class registered before a test
    // body runs.
    void AddMoreClassRegistrations() override
    {
        AddClassRegistration(Behaviour::kClassID, &Behaviour::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Light::kClassID, &Light::RegisterClass, &Light::InitializeClass, nullptr, nullptr);
        AddClassRegistration(RenderSettings::kClassID, &RenderSettings::RegisterClass, nullptr, nullptr, nullptr);
    }
    void SetUp() override
    {
        RendererTest::SetUp();
        // Remembers whether the names existed before this test, so TearDown cleans up only what
        // SetUp created and leaves a set made elsewhere alone.
        m_NamesWereReady = AreBuiltinParamNamesInitialized();
        if (!m_NamesWereReady)
            InitBuiltinParamNames();
        SetGfxDevice(&m_Device);
        // The active colour space is global. Tests start in space 0, where colours reach the
        // device unconverted, and switch to 1 themselves.
        SetActiveColorSpace(0);
    }
    void TearDown() override
    {
        // Colour space and scene fog mode outlive the fixture, so the values the tests change are
        // put back here for whichever test runs next.
        SetActiveColorSpace(0);
        Lumaquill::SetSceneFogMode(0);
        // The device is a member of this fixture, so the global pointer is cleared before the
        // member is destroyed.
        SetGfxDevice(nullptr);
        if (!m_NamesWereReady)
            CleanupBuiltinParamNames();
        RendererTest::TearDown();
    }
    // Reset runs right after Produce, so each object starts from the defaults that several tests
    // compare against.
    RenderSettings* Make()
    {
        RenderSettings* settings = static_cast<RenderSettings*>(
            Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        settings->Reset();
        return settings;
    }
    // An unknown name is reported as a failure but does not stop the test. The default vector is
    // returned then, so the device's values are not indexed with -1.
    Vector4f Vector(const char* name)
    {
        int index = -1;
        EXPECT_TRUE(FindBuiltinVector(name, index)) << name;
        return index >= 0 ? m_Device.GetBuiltinParamValues().GetVectorParam(index) : Vector4f();
    }

    AmbientRecordingDevice m_Device;
    bool m_NamesWereReady = false;
};

// The values differ from known defaults (mode 1 against 3, density 0.25 against 0.01, linear end
// 50 against 300), so a field lost in transfer shows up as the default that Make left in the copy.
TEST_F(RenderSettingsTest, StoredFieldsSurviveOurWriterAndReader)
{
    RenderSettings* settings = Make();
    settings->m_Fog = true;
    settings->m_FogColor = ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f);
    settings->m_FogMode = 1;
    settings->m_FogDensity = 0.25f;
    settings->m_LinearFogStart = 5.0f;
    settings->m_LinearFogEnd = 50.0f;
    settings->m_AmbientLight = ColorRGBAf(0.7f, 0.6f, 0.5f, 1.0f);
    settings->m_HaloStrength = 0.75f;
    settings->m_FlareFadeSpeed = 9.0f;
    SerializationBuffer bytes;
    ASSERT_TRUE(WriteObjectToVector(*settings, bytes, 0));
    RenderSettings* copy = Make();
    // The reader returns the number of bytes it used. Equality with the buffer's size means writer
    // and reader agree on the layout to the last byte, with nothing left over.
    EXPECT_EQ(ReadObjectFromVector(*copy, bytes, 0), bytes.size());
    EXPECT_TRUE(copy->m_Fog);
    EXPECT_EQ(copy->m_FogColor, settings->m_FogColor);
    EXPECT_EQ(copy->m_FogMode, 1);
    EXPECT_EQ(copy->m_FogDensity, 0.25f);
    EXPECT_EQ(copy->m_LinearFogStart, 5.0f);
    EXPECT_EQ(copy->m_LinearFogEnd, 50.0f);
    EXPECT_EQ(copy->m_AmbientLight, settings->m_AmbientLight);
    EXPECT_EQ(copy->m_HaloStrength, 0.75f);
    EXPECT_EQ(copy->m_FlareFadeSpeed, 9.0f);
}

TEST_F(RenderSettingsTest, ResetRestoresTheDefaultsAndTheConsistencyCheckClamps)
{
    RenderSettings* settings = Make();
    EXPECT_FALSE(settings->m_Fog);
    EXPECT_EQ(settings->m_FogMode, 3);
    EXPECT_EQ(settings->m_FogDensity, 0.01f);
    EXPECT_EQ(settings->m_LinearFogEnd, 300.0f);
    EXPECT_EQ(settings->m_AmbientLight, ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f));
    EXPECT_EQ(settings->m_HaloStrength, 0.5f);
    // One value goes above its range and the other below: 2 has to come back as 1, and -1 as 0.
    settings->m_FogDensity = 2.0f;
    settings->m_HaloStrength = -1.0f;
    settings->CheckConsistency();
    EXPECT_EQ(settings->m_FogDensity, 1.0f);
    EXPECT_EQ(settings->m_HaloStrength, 0.0f);
}

TEST_F(RenderSettingsTest, FogValuesReachTheDeviceAndTheSceneFogMode)
{
    RenderSettings* settings = Make();
    // With fog off, values are still sent. In the usual linear formula (end - d) / (end - start),
    // a distance of 100 gives (20000 - 100) / 10000 = 1.99, which saturates to no fog.
    settings->ApplyFog();
    EXPECT_EQ(Lumaquill::GetSceneFogMode(), 0);
    EXPECT_EQ(Vector("zorva_FogStart").x, 10000.0f);
    EXPECT_EQ(Vector("zorva_FogEnd").w, 20000.0f);
    EXPECT_EQ(Vector("zorva_FogDensity").y, 0.0f);

    settings->m_Fog = true;
    settings->m_FogMode = 2;
    settings->m_LinearFogStart = 3.0f;
    settings->m_LinearFogEnd = 30.0f;
    settings->m_FogDensity = 0.5f;
    settings->ApplyFog();
    EXPECT_EQ(Lumaquill::GetSceneFogMode(), 2);
    // The checks read different components (z, x, w) of the three vectors, which works because a
    // single number is spread over the vector instead of sitting in x alone.
    EXPECT_EQ(Vector("zorva_FogStart").z, 3.0f);
    EXPECT_EQ(Vector("zorva_FogEnd").x, 30.0f);
    EXPECT_EQ(Vector("zorva_FogDensity").w, 0.5f);
    EXPECT_FLOAT_EQ(Vector("zorva_FogColor").x, 0.5f);

    SetActiveColorSpace(1);
    settings->ApplyFog();
    const Vector4f linear = Vector("zorva_FogColor");
    // The default fog colour 0.5 goes through the sRGB curve: ((0.5 + 0.055) / 1.055)^2.4 is about
    // 0.214. Alpha is not converted and stays 1.
    EXPECT_NEAR(linear.x, 0.214f, 0.001f);
    EXPECT_NEAR(linear.z, 0.214f, 0.001f);
    EXPECT_EQ(linear.w, 1.0f);
}

TEST_F(RenderSettingsTest, AmbientReachesTheDeviceHalved)
{
    RenderSettings* settings = Make();
    settings->m_AmbientLight = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    settings->ApplyAmbient();
    EXPECT_EQ(m_Device.lastAmbient, ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
    settings->m_AmbientLight = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    SetActiveColorSpace(1);
    settings->ApplyAmbient();
    // The conversion comes before the halving: 0.5 becomes 0.214, then 0.107. Halving first would
    // convert 0.25 and give about 0.051. Alpha is only halved, from 1 to 0.5.
    EXPECT_NEAR(m_Device.lastAmbient.r, 0.107f, 0.001f);
    EXPECT_EQ(m_Device.lastAmbient.a, 0.5f);
}

TEST_F(RenderSettingsTest, FogFactorIgnoresTheFogModeAndIsZeroWithFogOff)
{
    RenderSettings* settings = Make();
    EXPECT_EQ(settings->FogFactorAtDistance(100.0f), 0.0f);
    settings->m_Fog = true;
    for (int mode : {1, 2, 3})
    {
        settings->m_FogMode = mode;
        // The default density 0.01 times the distance 100 is 1, so the expected factor is 1 - 1/e,
        // about 0.632, whichever mode is set.
        EXPECT_NEAR(settings->FogFactorAtDistance(100.0f), 1.0f - std::exp(-1.0f), 1e-5f) << mode;
    }
}

TEST_F(RenderSettingsTest, NoLightmapSelectsTheOffKeywords)
{
    Lumaquill::KeywordBitSet& set = Lumaquill::GetGlobalKeywordSet();
    const Lumaquill::KeywordIndex on = Lumaquill::KeywordRegistry::GetKeyword("LIGHTMAP_ON");
    const Lumaquill::KeywordIndex off = Lumaquill::KeywordRegistry::GetKeyword("LIGHTMAP_OFF");
    const Lumaquill::KeywordIndex dirOff = Lumaquill::KeywordRegistry::GetKeyword("DIRLIGHTMAP_OFF");
    // Enabled beforehand so that the later check shows the call switching it off, not merely
    // leaving it off.
    set.Enable(on);
    const float st[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    EXPECT_EQ(ApplyRendererLightmap(nullptr, 255, st, 0), 0);
    EXPECT_TRUE(set.IsEnabled(off));
    EXPECT_TRUE(set.IsEnabled(dirOff));
    EXPECT_FALSE(set.IsEnabled(on));
    // The keyword set is global, so the two keywords the call enabled are taken out again.
    set.Disable(off);
    set.Disable(dirOff);
}

TEST_F(RenderSettingsTest, SoftVegetationPassesFollowTheQualityLevel)
{
    struct Case
    {
        bool softVegetation;
        uint32_t word;
        bool allowed;
    };
    // Two words are tried with the quality setting on and two with it off. Word 0x00040001 appears
    // under both settings and is allowed only with soft vegetation on, so the setting alone
    // decides there.
    const Case cases[] = {
        {true, 0x00040001u, true}, {false, 0x00040001u, false}, {false, 0x00040000u, true}, {true, 0x00040002u, false}};
    for (const Case& c : cases)
    {
        // The unary plus turns each captureless lambda into a plain function pointer, so both arms
        // of the conditional have the same type. The first arm relies on default settings having
        // soft vegetation on.
        SetCameraRenderingSettingsQuery(
            c.softVegetation ? +[]() { return CameraRenderingSettings(); }
                             : +[]()
                                   {
                                       CameraRenderingSettings settings;
                                       settings.softVegetation = false;
                                       return settings;
                                   });
        EXPECT_EQ(GetQualitySoftVegetation(), c.softVegetation ? 1 : 0);
        EXPECT_EQ(IsPassAllowedBySoftVegetation(c.word), c.allowed) << std::hex << c.word;
    }
    // The query is global. Without this the last case's answer would carry over into later tests.
    SetCameraRenderingSettingsQuery(nullptr);
}
} // namespace
