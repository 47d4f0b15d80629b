// Light shader set-up on the recording device: the base pass's four vertex-light slots and SH vectors, the
// light-texture matrices of a directional cookie and of a spot light, the light keyword.

#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/LightSetup.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Tests/Camera/RendererTestSupport.h"
#include "Tests/GfxDevice/RecordingGfxDevice.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Runs the light shader set-up against a recording device, then reads back the parameters,
// matrices and keywords it produced. SetUp builds the world, the light manager and the built-in
// names before the device is installed, and TearDown starts by removing the device. Lights come
// from MakeLight, already active and placed, and Vector looks a parameter up by name in the
// device's recorded values. The keyword set is global and outlives a test.
class LightSetupTest : public RendererTest
{
  protected:
    void AddMoreClassRegistrations() override
    {
        AddClassRegistration(Behaviour::kClassID, &Behaviour::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Light::kClassID, &Light::RegisterClass, &Light::InitializeClass, nullptr, nullptr);
    }
    void InitializeMoreClasses() override { Light::InitializeClass(); }
    void SetUp() override
    {
        RendererTest::SetUp();
        MakeLightManager();
        // The name table is global, so the fixture notes whether it was already there; TearDown
        // then cleans up only a table that this SetUp made.
        m_NamesWereReady = AreBuiltinParamNamesInitialized();
        if (!m_NamesWereReady)
            InitBuiltinParamNames();
        SetGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        // The global device pointer goes first, because m_Device is a member and dies with the
        // fixture.
        SetGfxDevice(nullptr);
        if (!m_NamesWereReady)
            CleanupBuiltinParamNames();
        DestroyLiveObjects();
        DisposeLightManager();
        RendererTest::TearDown();
    }
    Light* MakeLight(LightKind type, const Vector3f& position, const Vector3f& euler = Vector3f(0, 0, 0))
    {
        GameObject* owner = MakeGameObjectFromCode("Lamp");
        owner->GetTransformPtr()->SetPosition(position);
        owner->GetTransformPtr()->SetLocalEulerAngles(euler);
        Light* light = static_cast<Light*>(Object::Produce(Light::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        light->Reset();
        owner->AddComponentInternal(light);
        owner->Activate();
        light->SetType(type);
        // The position and angles were set before the light was attached, so the light is told of
        // them here by hand.
        light->OnTransformChanged();
        return light;
    }
    Vector4f Vector(const char* name)
    {
        int index = -1;
        EXPECT_TRUE(FindBuiltinVector(name, index)) << name;
        // The failed expectation above does not stop the test, so an unknown name must not be used
        // as an index.
        return index >= 0 ? m_Device.GetBuiltinParamValues().GetVectorParam(index) : Vector4f();
    }

    RecordingGfxDevice m_Device;
    bool m_NamesWereReady = false;
};

TEST_F(LightSetupTest, TwoVertexLightsFillTwoSlotsAndLeaveTheOthersDark)
{
    Light* a = MakeLight(LightKind::Point, Vector3f(1, 2, 3));
    Light* b = MakeLight(LightKind::Point, Vector3f(4, 5, 6));
    b->SetRange(5.0f);
    std::vector<VisibleLight> records(2);
    records[0].light = a;
    records[1].light = b;
    // A set head followed by its two vertex-light pointers.
    std::vector<uint8_t> buffer(sizeof(ForwardLightSet) + 2 * sizeof(const VisibleLight*));
    ForwardLightSet set;
    set.vertexCount = 2;
    set.sh[0] = set.sh[1] = set.sh[2] = 1.0f;
    std::memcpy(buffer.data(), &set, sizeof(set));
    // The pointers lead into records, which was sized up front and must neither grow nor go away
    // before the set-up call.
    const VisibleLight* pointers[2] = {&records[0], &records[1]};
    std::memcpy(buffer.data() + sizeof(set), pointers, sizeof(pointers));
    SetupForwardBaseLights(m_Device, *reinterpret_cast<const ForwardLightSet*>(buffer.data()));

    // The positions are stored by axis: one vector holds the x of four lights, here 1 and 4, with
    // 0 in the unused slots.
    EXPECT_EQ(Vector("zorva_4LightPosX0"), Vector4f(1, 4, 0, 0));
    EXPECT_EQ(Vector("zorva_4LightPosZ0"), Vector4f(3, 6, 0, 0));
    const Vector4f atten = Vector("zorva_4LightAtten0");
    // The values fit 25 / range²: 25 / 100 = 0.25 for the default range of 10, and 25 / 25 = 1 for
    // the range of 5.
    EXPECT_FLOAT_EQ(atten.x, 0.25f);
    EXPECT_FLOAT_EQ(atten.y, 1.0f);
    EXPECT_EQ(atten.z, 1.0f);
    EXPECT_EQ(atten.w, 1.0f);
    int first = -1;
    ASSERT_TRUE(FindBuiltinVector("zorva_LightColor0", first));
    EXPECT_EQ(m_Device.GetBuiltinParamValues().GetVectorParam(first).x, 2.0f); // white x 2 x intensity 1
    // The four colours lie in consecutive parameters. Unused slots must be written black, or
    // lights of an earlier draw would still shine.
    EXPECT_EQ(m_Device.GetBuiltinParamValues().GetVectorParam(first + 2), Vector4f(0, 0, 0, 0));
    EXPECT_EQ(m_Device.GetBuiltinParamValues().GetVectorParam(first + 3), Vector4f(0, 0, 0, 0));
    EXPECT_TRUE(Lumaquill::GetGlobalKeywordSet().IsEnabled(Lumaquill::KeywordRegistry::GetKeyword("VERTEXLIGHT_ON")));
    // The constant SH term: L0 / (2 sqrt(pi)).
    EXPECT_NEAR(Vector("zorva_SHAr").w, 1.0f / (2.0f * 1.7724539f), 1e-6f);
    EXPECT_EQ(Vector("zorva_SHC").w, 1.0f);
    // No main light: its colour is black.
    EXPECT_EQ(Vector("_LightColor0"), Vector4f(0, 0, 0, 0));
}

TEST_F(LightSetupTest, LightTextureMatricesMapTheCookieAndTheConeEdge)
{
    // A directional light looking down +z with a cookie of size 10: 5 units to its right is u = 1.
    Light* sun = MakeLight(LightKind::Directional, Vector3f(0, 0, 0));
    Light* cookie = MakeLight(LightKind::Point, Vector3f(0, 0, 0)); // any live object as the cookie's stand-in
    sun->SetCookie(cookie->GetInstanceID());
    ASSERT_EQ(sun->GetLightTextureKind(), LightTextureKind::DirectionalCookie);
    Matrix4x4f matrix;
    ASSERT_TRUE(ComputeLightTextureMatrix(*sun, sun->GetWorldToLightMatrix(), matrix));
    const Vector3f uv = matrix.MultiplyPoint3(Vector3f(5.0f, 0.0f, 7.0f));
    // u = 5 / 10 + 0.5 = 1 and v = 0 / 10 + 0.5 = 0.5; the depth of 7 plays no part.
    EXPECT_NEAR(uv.x, 1.0f, 1e-6f);
    EXPECT_NEAR(uv.y, 0.5f, 1e-6f);

    // A 90-degree spot: the cone's edge at depth z projects to x = ±0.5.
    Light* spot = MakeLight(LightKind::Spot, Vector3f(0, 0, 0));
    spot->SetSpotAngle(90.0f);
    spot->SetRange(10.0f);
    ASSERT_TRUE(ComputeLightTextureMatrix(*spot, spot->GetWorldToLightMatrix(), matrix));
    for (float side : {1.0f, -1.0f})
    {
        // The projection needs the divide by w, hence MultiplyPoint4. At half of 90 degrees the
        // cone is as wide as it is deep, so x = 4 at z = 4 is the edge. The result is centred on
        // 0, unlike the cookie's 0 to 1.
        const Vector4f p = matrix.MultiplyPoint4(Vector3f(side * 4.0f, 0.0f, 4.0f));
        EXPECT_NEAR(p.x / p.w, side * 0.5f, 1e-5f);
    }
    // A directional light without a cookie has no light texture, so there is no matrix to compute.
    EXPECT_FALSE(
        ComputeLightTextureMatrix(*MakeLight(LightKind::Directional, Vector3f(0, 0, 0)), Matrix4x4f::identity, matrix));

    SetLightKeyword(*spot);
    const Lumaquill::KeywordBitSet& keywords = Lumaquill::GetGlobalKeywordSet();
    EXPECT_TRUE(keywords.IsEnabled(kLightKeywordSpot));
    EXPECT_FALSE(keywords.IsEnabled(kLightKeywordDirectionalCookie));
    // The keyword would otherwise stay on for later tests.
    Lumaquill::GetGlobalKeywordSet().Disable(kLightKeywordSpot);
}
} // namespace
