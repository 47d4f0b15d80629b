// The shadow maps' arithmetic: the fade of the shadow distance, the stable fit's sphere, the cascade splits on ES
// and desktop devices, the tiles and their viewports, map sizes, invalid cascades below the near plane; the
// shadow keywords per light type with and without native shadow maps; the receivers' parameters with dual
// lightmaps; the collector draws' depth and batching; the blur's screen scale and its fall-back.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ForwardShadows.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/ShadowMaps.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ShaderLanguage.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Tests/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Graphics/ShaderAssetTestSupport.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// The fade is a straight line over distance, stored as scale z and offset w. It starts at 80 of
// 100, so z is 1 / 20 = 0.05 and w is -80 / 20 = -4. The x component holds one minus the strength,
// here 1 - 0.75 = 0.25.
TEST(ShadowFadeTest, WithDEqualToTheShadowDistanceTheFadeRunsOverItsLastFifth)
{
    Vector4f data;
    ShadowFadeValues(100.0f, 100.0f, 100.0f, 0.75f, data);
    EXPECT_FLOAT_EQ(data.x, 0.25f);
    EXPECT_FLOAT_EQ(data.y, 1.0f);
    EXPECT_FLOAT_EQ(data.z, 0.05f);
    EXPECT_FLOAT_EQ(data.w, -4.0f);
    // saturate(distance x z + w): 0 at the fade's start (80), 1 at the shadow distance.
    EXPECT_FLOAT_EQ(80.0f * data.z + data.w, 0.0f);
    EXPECT_FLOAT_EQ(100.0f * data.z + data.w, 1.0f);

    // A third argument of 0 makes y infinite. With z = 0 and w = 1 the line gives 0 x distance + 1
    // = 1 everywhere, so the fade is complete at any distance and nothing is divided into a NaN.
    ShadowFadeValues(100.0f, 100.0f, 0.0f, 1.0f, data);
    EXPECT_EQ(data.y, std::numeric_limits<float>::infinity());
    EXPECT_EQ(data.z, 0.0f);
    EXPECT_EQ(data.w, 1.0f);
}

TEST(StableShadowSphereTest, ANinetyDegreeViewPutsTheSphereAFifthAheadWithFourFifthsRadius)
{
    // Starts away from the expected result, so the check for x = 0 shows that the centre is
    // written from the camera's position and not added to the old value.
    Vector3f centre(1.0f, 2.0f, 3.0f);
    float distance = 100.0f;
    // The centre moves 20 ahead and the radius becomes 80, so the sphere still ends exactly at the
    // shadow distance: 20 + 80 = 100. The last argument is overwritten with the radius.
    ASSERT_TRUE(
        ComputeStableShadowSphere(1, 90.0f, 1000.0f, 100.0f, Vector3f(0, 0, 0), Vector3f(0, 0, 1), centre, distance));
    EXPECT_FLOAT_EQ(centre.z, 20.0f);
    EXPECT_FLOAT_EQ(centre.x, 0.0f);
    EXPECT_FLOAT_EQ(distance, 80.0f);
    // Close fit uses no sphere and leaves the values alone; a field of view past 180 degrees gives f = 0.
    Vector3f untouched(1.0f, 2.0f, 3.0f);
    float d = 7.0f;
    EXPECT_FALSE(
        ComputeStableShadowSphere(0, 90.0f, 1000.0f, 100.0f, Vector3f(0, 0, 0), Vector3f(0, 0, 1), untouched, d));
    EXPECT_EQ(untouched.x, 1.0f);
    EXPECT_EQ(d, 7.0f);
    // With f = 0 nothing is taken off the radius, so it is the smaller of the two distances
    // passed, 50 and 100. The old value of d was 7, so the 50 was written by this call.
    ASSERT_TRUE(ComputeStableShadowSphere(1, 200.0f, 50.0f, 100.0f, Vector3f(0, 0, 0), Vector3f(0, 0, 1), centre, d));
    EXPECT_FLOAT_EQ(d, 50.0f);
}

TEST(CascadeSplitTest, SplitsForOneTwoFourAndOtherCounts)
{
    struct Case
    {
        int count;
        float fractions[5];
    };
    // Each cascade is twice as long as the one before. Four cascades have lengths 1, 2, 4 and 8
    // out of 15, which puts the borders at 1/15, 3/15 and 7/15; two have 1 and 2 out of 3.
    const Case cases[] = {{4, {0.0f, 1.0f / 15.0f, 0.2f, 7.0f / 15.0f, 1.0f}}, {2, {0.0f, 1.0f / 3.0f, 1.0f}}};
    for (const Case& c : cases)
    {
        float distances[5] = {}, fractions[5] = {};
        // The range from 1 to 31 is 30 long, so four cascades get their borders at 1, 3, 7, 15 and
        // 31.
        ComputeCascadeSplits(1.0f, 31.0f, c.count, distances, fractions);
        // A count of n cascades has n + 1 borders, hence the inclusive end.
        for (int i = 0; i <= c.count; ++i)
        {
            EXPECT_FLOAT_EQ(fractions[i], c.fractions[i]) << c.count << " slot " << i;
            EXPECT_FLOAT_EQ(distances[i], 1.0f + 30.0f * c.fractions[i]) << c.count << " slot " << i;
        }
    }
}

TEST(CascadeSplitTest, AnESDeviceGetsOneCascadeAndTheSlotsAfterItGrowByATenth)
{
    CameraShadowScope scope;
    scope.shadowDistance = 40.0f;
    // The quality asks for four cascades, but the ES flag, the third argument, brings the count
    // down to one.
    ComputeLightSplits(scope, true, true, 4, 0.5f);
    EXPECT_EQ(scope.cascadeCount, 1);
    // From the near plane 0.5 to the shadow distance 40, then 40 x 1.1 = 44, 44 x 1.1 = 48.4 and
    // 48.4 x 1.1 = 53.24. The unused slots stay filled and ascending.
    const float distances[5] = {0.5f, 40.0f, 44.0f, 48.4f, 53.24f};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(scope.splitDistances[i], distances[i], 1e-4f) << i;
    EXPECT_FLOAT_EQ(scope.splitFractions[1], 1.0f);

    // A desktop device takes the quality's count; three cascades render the first over the whole range.
    ComputeLightSplits(scope, true, false, 3, 0.5f);
    EXPECT_EQ(scope.cascadeCount, 3);
    EXPECT_FLOAT_EQ(scope.splitFractions[1], 1.0f);
    EXPECT_FLOAT_EQ(scope.splitDistances[1], 40.0f);
    // Any other light: one cascade from the near plane to the shadow distance.
    ComputeLightSplits(scope, false, false, 4, 0.5f);
    EXPECT_EQ(scope.cascadeCount, 1);
    EXPECT_FLOAT_EQ(scope.splitDistances[1], 40.0f);
}

TEST(ShadowTileTest, OneCascadeKeepsAOnePixelBorderAndOtherCountsTileTheMap)
{
    int rect[4];
    // One pixel is left free on every side, so the viewport starts at 1 and measures 512 - 2 =
    // 510.
    GetShadowTileLayout(1).Viewport(0, 512, 512, 1, rect);
    EXPECT_EQ(std::vector<int>(rect, rect + 4), std::vector<int>({1, 1, 510, 510}));
    const ShadowTileLayout three = GetShadowTileLayout(3);
    // With three cascades only one is rendered. It takes the whole map and, unlike a real single
    // cascade, has no border.
    EXPECT_EQ(three.renderedCascades, 1);
    three.Viewport(0, 512, 512, 3, rect);
    EXPECT_EQ(std::vector<int>(rect, rect + 4), std::vector<int>({0, 0, 512, 512}));
    const ShadowTileLayout two = GetShadowTileLayout(2);
    // Two cascades lie side by side in a map twice as wide as high, so the second starts at x =
    // 512.
    two.Viewport(1, 1024, 512, 2, rect);
    EXPECT_EQ(std::vector<int>(rect, rect + 4), std::vector<int>({512, 0, 512, 512}));
    // Four cascades form a two by two grid. Index 3 is the second column of the second row, which
    // gives the offset 512, 512.
    GetShadowTileLayout(4).Viewport(3, 1024, 1024, 4, rect);
    EXPECT_EQ(std::vector<int>(rect, rect + 4), std::vector<int>({512, 512, 512, 512}));
}

TEST(ShadowMapSizeTest, SizesFollowTheScreenWithinTheirBounds)
{
    struct Case
    {
        int type;
        float rect;
        int shift, cascades;
        int width, height;
    };
    const Case cases[] = {
        {0, 0.001f, 0, 1, 16, 16},   // a tiny spot still gets 16
        {0, 0.5f, 0, 1, 1024, 1024}, // 2 x 640 -> 2048, capped at 1024
        {1, 1.0f, 3, 1, 512, 512},   // 640 x 3.8 -> 4096, then >> 3
        {1, 1.0f, 0, 2, 2048, 1024}, // two cascades: half as high
        {1, 1.0f, 10, 1, 32, 32},    // never below 32
        {2, 0.2f, 0, 1, 128, 128},   // 128 of a 640 viewport
        {5, 1.0f, 0, 1, 128, 128},   // other lights
    };
    for (const Case& c : cases)
    {
        ShadowMapSizeInputs in;
        in.lightType = c.type;
        in.rectWidth = in.rectHeight = c.rect;
        // The longer side of the viewport counts. In the third case 640 x 3.8 = 2432 rounds up to
        // 4096, and shifted by 3 that is 512; the height would give 1824, then 2048, and only 256.
        in.viewportWidth = 640.0f;
        in.viewportHeight = 480.0f;
        in.resolutionShift = c.shift;
        in.cascadeCount = c.cascades;
        in.maxRenderTextureSize = 4096;
        in.maxCubeMapSize = 4096;
        int width = 0, height = 0;
        ChooseShadowMapSize(in, width, height);
        EXPECT_EQ(width, c.width) << "type " << c.type << " rect " << c.rect;
        EXPECT_EQ(height, c.height) << "type " << c.type << " rect " << c.rect;
    }
}

TEST(ShadowMapSizeTest, ALowBudgetHalvesTheMapUntilItFitsAndASideBelowFiveGivesNoMap)
{
    // Takes the cost from the engine's own memory function, so the budget below follows the real
    // size of a 16-bit depth map instead of a fixed number.
    auto kilobytes = [](int side)
    { return RenderTexture::GetRenderTextureMemorySize(side, side, 1, 0, kRTDepth16, 2, false) / 1024; };
    // The division drops any fraction of a kilobyte; the added 1 makes up for it, so that the 128
    // map is sure to fit.
    const int budget = kilobytes(128) + 1; // 512 no, 256 no, 128 fits
    int width = 512, height = 512;
    ASSERT_TRUE(FitShadowMapToBudget(width, height, budget, 0, false));
    EXPECT_EQ(width, 128);
    EXPECT_EQ(height, 128);
    // Nothing fits a budget of 0, so the side goes 16, 8, 4 and then stops below five, and the
    // caller learns from the false result that there is no map.
    width = height = 16;
    EXPECT_FALSE(FitShadowMapToBudget(width, height, 0, 0, false));
}

// The device, the shader system and a camera for what needs them.
class ShadowDeviceTest : public ::testing::Test
{
  protected:
    // The order matters: device, parameter names, registered classes, render manager and texture
    // pool are all in place before the camera is produced and its owner activated.
    void SetUp() override
    {
        SetGfxDevice(&m_Device);
        m_SavedCaps = GetGraphicsCaps();
        Lumaquill::ShaderLanguage::Initialize();
        // True only if this fixture creates the names, so that TearDown does not remove a set that
        // was there before.
        m_OwnsParamNames = !AreBuiltinParamNamesInitialized();
        if (m_OwnsParamNames)
            InitBuiltinParamNames();
        m_Assets.Start(
            []()
            {
                AddSceneClassRegistrations();
                AddClassRegistration(Behaviour::kClassID, &Behaviour::RegisterClass, nullptr, nullptr, nullptr);
                AddClassRegistration(Camera::kClassID, &Camera::RegisterClass, &Camera::InitializeClass, nullptr,
                                     nullptr);
                AddClassRegistration(Light::kClassID, &Light::RegisterClass, nullptr, nullptr, nullptr);
            });
        MakeRenderManager();
        GetRenderManager().StoreWindowArea(Rectf(0.0f, 0.0f, 64.0f, 64.0f));
        CreateTempRenderTexturePool();
        GameObject* owner = MakeGameObjectFromCode("Eye");
        m_Camera = static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Camera->Reset();
        m_Camera->SetFarClipPlane(1000.0f);
        owner->AddComponentInternal(m_Camera);
        owner->Activate();
        // Keywords are global and would survive from an earlier test, so each test begins with
        // none enabled.
        Lumaquill::GetGlobalKeywordSet() = Lumaquill::KeywordBitSet();
    }
    // Takes things down in the reverse order of SetUp: the pool and the render manager go while
    // the scene and the device still exist, and the saved capabilities are written back last.
    void TearDown() override
    {
        DestroyTempRenderTexturePool();
        DisposeRenderManager();
        m_Assets.Stop();
        if (m_OwnsParamNames)
            CleanupBuiltinParamNames();
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }
    static bool On(const char* keyword)
    {
        return Lumaquill::GetGlobalKeywordSet().IsEnabled(Lumaquill::KeywordRegistry::GetKeyword(keyword));
    }
    // The name has to be a known built-in, as the index is used without a check. The result is a
    // reference, so a value that must survive a later parameter change has to be copied, as the
    // dual lightmap test does.
    const Vector4f& Builtin(const char* name) const
    {
        int index = -1;
        FindBuiltinVector(name, index);
        return m_Device.GetBuiltinParamValues().GetVectorParam(index);
    }

    GfxCapabilities m_SavedCaps;
    RecordingGfxDevice m_Device;
    ShaderAssetScene m_Assets;
    Camera* m_Camera = nullptr;
    bool m_OwnsParamNames = false;
};

TEST_F(ShadowDeviceTest, ReceiverKeywordsPerLightTypeWithAndWithoutNativeShadowMaps)
{
    struct Case
    {
        int lightType;
        bool native, forceSpotDepth;
        bool depth, cube, nativeOn;
    };
    // Spot (0) and directional (1) lights use the depth keyword and add the native one when the
    // format is supported. The third row shows the spot override switching native off despite that
    // support. Point lights (2) use the cube keyword and never the native one.
    const Case cases[] = {
        {0, false, false, true, false, false}, {0, true, false, true, false, true},
        {0, true, true, true, false, false},   {1, false, false, true, false, false},
        {1, true, false, true, false, true},   {2, false, false, false, true, false},
        {2, true, false, false, true, false},
    };
    for (const Case& c : cases)
    {
        GetGraphicsCaps().supportsRenderTextureFormat[3] = c.native;
        GetGraphicsCaps().forceSpotLightDepthShadows = c.forceSpotDepth;
        // Clearing turns SHADOWS_OFF on and wipes what the previous case chose, so the checks
        // below see only this case's keywords.
        ClearShadowVariantKeywords();
        EXPECT_TRUE(On("SHADOWS_OFF"));
        ChooseShadowVariantKeywords(c.lightType, 1, false, true);
        EXPECT_FALSE(On("SHADOWS_OFF"));
        EXPECT_EQ(On("SHADOWS_DEPTH"), c.depth) << c.lightType << " native " << c.native;
        EXPECT_EQ(On("SHADOWS_CUBE"), c.cube) << c.lightType << " native " << c.native;
        EXPECT_EQ(On("SHADOWS_NATIVE"), c.nativeOn) << c.lightType << " native " << c.native;
        EXPECT_FALSE(On("SHADOWS_SCREEN"));
        EXPECT_FALSE(On("SHADOWS_SOFT"));
        // Split spheres with stable fit (the default rendering settings) for a directional light only.
        EXPECT_EQ(On("SHADOWS_SPLIT_SPHERES"), c.lightType == 1);
    }
    // Screen space: native only without the second native-shadow-map flag; soft only when allowed.
    GetGraphicsCaps().supportsRenderTextureFormat[3] = true;
    // The second argument is 2 instead of 1 here, which moves a directional light from
    // SHADOWS_DEPTH to SHADOWS_SCREEN.
    ChooseShadowVariantKeywords(1, 2, true, true);
    EXPECT_TRUE(On("SHADOWS_SCREEN"));
    EXPECT_TRUE(On("SHADOWS_NATIVE"));
    EXPECT_TRUE(On("SHADOWS_SOFT"));
    EXPECT_FALSE(On("SHADOWS_DEPTH"));
    // No clearing in between: the soft keyword is still on from the call before, so choosing the
    // variant has to switch it off itself.
    ChooseShadowVariantKeywords(1, 2, true, false);
    EXPECT_FALSE(On("SHADOWS_SOFT"));
}

TEST_F(ShadowDeviceTest, WithDualLightmapsTheReceiversFadeIsOffWhileTheLightmapsKeepIt)
{
    GameObject* owner = MakeGameObjectFromCode("Sun");
    Light* light = static_cast<Light*>(Object::Produce(Light::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    light->Reset();
    owner->AddComponentInternal(light);
    owner->Activate();
    light->GetShadows().m_Strength = 0.6f;
    // The last argument turns dual lightmaps on. The receivers then get z = w = 0, so their fade
    // term is 0 at every distance, while the lightmap vector keeps its real scale and offset. The
    // x of both is 1 - 0.6 = 0.4.
    SetReceiverShadowParams(*m_Camera, *light, nullptr, Matrix4x4f::identity, true);
    const Vector4f fade = Builtin("zorva_LightmapFade");
    const Vector4f data = Builtin("_LightShadowData");
    EXPECT_FLOAT_EQ(data.x, 0.4f);
    EXPECT_EQ(data.z, 0.0f);
    EXPECT_EQ(data.w, 0.0f);
    EXPECT_NE(fade.z, 0.0f);
    EXPECT_NE(fade.w, 0.0f);
    EXPECT_FLOAT_EQ(fade.x, data.x);
    // Without dual lightmaps both vectors carry the same fade. It is compared with the copy taken
    // earlier, as this call writes the device's values anew.
    SetReceiverShadowParams(*m_Camera, *light, nullptr, Matrix4x4f::identity, false);
    EXPECT_EQ(Builtin("_LightShadowData").z, fade.z);
}

TEST_F(ShadowDeviceTest, AShadowDistanceInsideTheNearPlaneInvalidatesEveryCascade)
{
    m_Camera->SetNearClipPlane(5.0f);
    CameraShadowScope scope;
    FillCameraShadowScope(*m_Camera, m_Camera->GetPosition(), nullptr, -1, false, nullptr, scope);
    // Set after the scope is filled, because filling writes the shadow distance itself and would
    // replace this value.
    scope.shadowDistance = 2.0f; // below the 5 m near plane
    ComputeLightSplits(scope, true, false, 4, 5.0f);
    const MinMaxAABB box(Vector3f(-10, -10, -10), Vector3f(10, 10, 10));
    for (int projection : {0, 1})
    {
        CascadeFit fits[4];
        const int rendered = FitDirectionalCascades(scope, *m_Camera, projection, Vector3f(1, 0, 0), Vector3f(0, 1, 0),
                                                    Vector3f(0, 0, 1), box, box, 1024, 1024, fits);
        // The count still says four although no cascade can be used, so a caller has to look at
        // each cascade's valid flag and not at the returned number.
        EXPECT_EQ(rendered, 4);
        for (int c = 0; c < rendered; ++c)
            EXPECT_FALSE(fits[c].valid) << "projection " << projection << " cascade " << c;
    }
    // Past the near plane the single cascade fits.
    scope.shadowDistance = 50.0f;
    // The splits are worked out again because they depend on the changed distance. The ES flag
    // reduces them to a single cascade from 5 to 50.
    ComputeLightSplits(scope, true, true, 4, 5.0f);
    CascadeFit fits[4];
    FitDirectionalCascades(scope, *m_Camera, 0, Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, -1, 0), box, box, 512,
                           512, fits);
    EXPECT_TRUE(fits[0].valid);
}

TEST_F(ShadowDeviceTest, TheCameraScopeCutsItsFarPlaneAtTheShadowDistance)
{
    CameraShadowScope scope;
    FillCameraShadowScope(*m_Camera, m_Camera->GetPosition(), nullptr, -1, false, nullptr, scope);
    EXPECT_EQ(scope.camera, m_Camera);
    // The camera's far plane was set to 1000 in SetUp, so the scope takes the smaller of that and
    // the quality's distance.
    EXPECT_FLOAT_EQ(scope.shadowDistance, std::min(1000.0f, GetShadowQuality().distance));
    // Looking along +z from the origin: a box just inside the shadow distance is in reach, one beyond it not.
    scope.useFadeSphere = false;
    // The boxes reach 1 to each side of their centre, so the first ends 1 short of the shadow
    // distance and the second begins 1 past it. Neither touches the border.
    EXPECT_TRUE(BoundsInShadowReach(scope, AABB(Vector3f(0, 0, scope.shadowDistance - 2.0f), Vector3f(1, 1, 1))));
    EXPECT_FALSE(BoundsInShadowReach(scope, AABB(Vector3f(0, 0, scope.shadowDistance + 2.0f), Vector3f(1, 1, 1))));
    // Plane 5 is the far plane. Both versions have the same normal, so the difference of their w
    // is the length that was cut off, 1000 minus the shadow distance.
    EXPECT_NEAR(scope.cameraCullPlanes[5].w - scope.shadowCullPlanes[5].w, 1000.0f - scope.shadowDistance, 1e-2f);
}

TEST(CollectorDrawTest, AReceiverBehindTheCameraSortsWithDepthZero)
{
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.0f, 1.0f, 100.0f);
    Matrix4x4f view;
    // The projection expects the view to look down negative z, so z is mirrored to let the test
    // place its points along positive z.
    view.SetScale(Vector3f(1.0f, 1.0f, -1.0f)); // looking along +z
    const Matrix4x4f worldToClip = projection * view;
    // Behind the camera the clip w is negative, and a plain division of z by w would land beyond
    // the far end. The expected 0 puts such a receiver first instead of last.
    EXPECT_EQ(QuantiseCollectorDepth(worldToClip, Vector3f(0, 0, -5)), 0u);   // behind the camera
    EXPECT_EQ(QuantiseCollectorDepth(worldToClip, Vector3f(0, 0, 0.5f)), 0u); // in front, nearer than the near plane
    // 16383 is the largest 14-bit number. A point beyond the far plane at 100 is held there, so
    // its depth cannot spill into the sort key's higher bits.
    EXPECT_EQ(QuantiseCollectorDepth(worldToClip, Vector3f(0, 0, 500)), 16383u);
    const uint32_t near = QuantiseCollectorDepth(worldToClip, Vector3f(0, 0, 5));
    const uint32_t far = QuantiseCollectorDepth(worldToClip, Vector3f(0, 0, 50));
    EXPECT_LT(near, far);
    EXPECT_GT(near, 0u);
}

TEST(CollectorDrawTest, OnlyTheMaterialOrTheSortKeyAboveTheDepthBreaksABatch)
{
    const CollectorDrawItem a{0x00010000u | 100u, 7u, 0u};
    // Depth 9000 still fits below 16384, so only the depth part of the key and the last field
    // differ from the first item. Neither breaks a batch, so the same mesh at different depths can
    // be drawn together.
    const CollectorDrawItem sameButDeeper{0x00010000u | 9000u, 7u, 1u};
    const CollectorDrawItem otherMesh{0x00020000u | 100u, 7u, 2u};
    const CollectorDrawItem otherMaterial{0x00010000u | 100u, 8u, 3u};
    EXPECT_FALSE(CollectorDrawBreaksBatch(a, sameButDeeper));
    EXPECT_TRUE(CollectorDrawBreaksBatch(a, otherMesh));
    EXPECT_TRUE(CollectorDrawBreaksBatch(a, otherMaterial));
}

// The scale is the screen's area divided by that of 640 x 480, held between 1 and 2. For 800 x 600
// it is 480000 / 307200 = 1.5625; 1280 x 960 would give 4 and is held at 2, and 320 x 240 would
// give 0.25 and is raised to 1.
TEST(ShadowBlurTest, TheKernelGrowsWithTheScreenAreaUpToTwice)
{
    EXPECT_FLOAT_EQ(ShadowBlurScreenScale(640, 480), 1.0f);
    EXPECT_FLOAT_EQ(ShadowBlurScreenScale(1280, 960), 2.0f);
    EXPECT_FLOAT_EQ(ShadowBlurScreenScale(320, 240), 1.0f);
    EXPECT_FLOAT_EQ(ShadowBlurScreenScale(800, 600), 1.5625f);
    EXPECT_FLOAT_EQ(ShadowBlurKernel()[0], -0.95715201f);
    EXPECT_FLOAT_EQ(ShadowBlurKernel()[15], 0.31717801f);
}

TEST_F(ShadowDeviceTest, WithoutTheBlurShaderTheCollectedShadowsStayUnblurredAndTheCallersAndPointFiltered)
{
    TempRenderTexturePool& pool = *GetTempRenderTexturePoolPtr();
    RenderTexture* source = pool.GetTemporary(32, 32, kRTDepthNone, 0, 0u, kTempRTReadWriteLinear, 1);
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(pool.GetTakenCount(), 1);
    // Getting the same pointer back means that no blurred copy was made. The caller still owns the
    // texture and releases it once, at the end of the test.
    EXPECT_EQ(SoftenCollectedShadows(source, 100.0f, 4.0f, 1.0f), source);
    EXPECT_EQ(pool.GetTakenCount(), 1) << "the source is not given back";
    // The filter is set to nearest even though nothing was blurred, so the unblurred result is
    // read without blending neighbouring texels.
    EXPECT_EQ(source->GetFilterMode(), kTexFilterNearest);
    pool.ReleaseTemporary(source);
}
} // namespace
