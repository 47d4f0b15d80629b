// Lights: a new light's defaults and its round trip with the type tree, the clamps, the linear final colour,
// halos of inactive lights; light culling per camera (fade band, intensity, the main directional light,
// shadow reach, unknown types); the ranked light sets (distance and render mode, lightmapped objects, the
// vertex-lit fallback, the SH of a light at the object's centre).

#include "Platform/Occlusion/OcclusionKit.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Graphics/ColorSpaceSetting.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Runtime/Serialize/ObjectTypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Tests/Camera/RendererTestSupport.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Follows lights from their defaults and serialized form through camera culling to the ranked sets
// used for drawing an object. LightTest makes lights and an orthographic camera; Cull runs the
// camera's gathering pass and RecordOf finds a light in its result. LightSetTest builds on it but
// skips culling: it writes the visible list by hand and passes it with indices to LightManager.
// The log callback, colour space, manager table and device limits are global, so the fixtures set
// them before a test and put them back after it. Logged errors collect in this list, which SetUp
// empties.
std::vector<std::string> g_Errors;
void CaptureErrors(const char* message, const char*, LogType type)
{
    // Other log types are dropped, so an empty list says nothing about warnings.
    if (type == kLogTypeError)
        g_Errors.emplace_back(message);
}

class LightTest : public RendererTest
{
  protected:
    void AddMoreClassRegistrations() override
    {
        AddClassRegistration(Behaviour::kClassID, &Behaviour::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Camera::kClassID, &Camera::RegisterClass, &Camera::InitializeClass, nullptr, nullptr);
        AddClassRegistration(Light::kClassID, &Light::RegisterClass, &Light::InitializeClass, nullptr, nullptr);
        AddClassRegistration(HaloManager::kClassID, &HaloManager::RegisterClass, nullptr, nullptr, nullptr);
    }
    void InitializeMoreClasses() override { Light::InitializeClass(); }
    void SetUp() override
    {
        RendererTest::SetUp();
        MakeLightManager();
        // In colour space 0 the final colour is plainly colour times intensity; a test that wants
        // linear space switches it on itself.
        SetActiveColorSpace(0);
        g_Errors.clear();
        SetLogCallback(&CaptureErrors, false);
    }
    void TearDown() override
    {
        SetLogCallback(nullptr, false);
        SetActiveColorSpace(0);
        // A halo manager made by a test is an object like the lights, so the table must let go of
        // it before the objects are destroyed.
        SetManagerInTable(kHaloManagerSlot, nullptr);
        DestroyLiveObjects();
        DisposeLightManager();
        RendererTest::TearDown();
    }

    Light* MakeLight(const char* name, LightKind type, const Vector3f& position, bool active = true)
    {
        GameObject* owner = MakeGameObjectFromCode(name);
        owner->GetTransformPtr()->SetPosition(position);
        Light* light = static_cast<Light*>(Object::Produce(Light::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        light->Reset();
        owner->AddComponentInternal(light);
        // The type is set before the owner is activated, so the light already has its final type
        // when it becomes active.
        light->SetType(type);
        if (active)
            owner->Activate();
        return light;
    }
    // An orthographic camera at the origin looking down +z over x, y in [-10, 10], far 1000.
    Camera* MakeCamera()
    {
        GameObject* owner = MakeGameObjectFromCode("Eye");
        Camera* camera =
            static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        camera->Reset();
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(10.0f);
        // The aspect is forced so that the side planes stay at x = ±10 whatever the size of the
        // render target.
        camera->ForceAspect(1.0f);
        camera->SetFarClipPlane(1000.0f);
        owner->AddComponentInternal(camera);
        owner->Activate();
        return camera;
    }
    // Goes through the camera's whole gathering pass, so the tests see the lights as a frame
    // would. The list is returned by value and outlives the report; its records still point at the
    // live lights.
    VisibleLightList Cull(Camera& camera)
    {
        VisibilityReport report;
        camera.GatherVisibleForFrame(report);
        return report.activeLights;
    }
    // Null means that the light was culled. The result points into the list, so the list must be a
    // named variable that outlives it, not the temporary returned by Cull.
    static const VisibleLight* RecordOf(const VisibleLightList& list, const Light* light)
    {
        for (const VisibleLight& record : list.lights)
            if (record.light == light)
                return &record;
        return nullptr;
    }
};

TEST_F(LightTest, ANewLightIsAWhitePointLightAndRoundTripsWithItsTypeTree)
{
    Light* light = MakeLight("Lamp", LightKind::Point, Vector3f(0, 0, 0));
    EXPECT_EQ(light->GetType(), LightKind::Point);
    EXPECT_EQ(light->GetColor(), ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(light->GetIntensity(), 1.0f);
    EXPECT_EQ(light->GetRange(), 10.0f);
    EXPECT_EQ(light->GetSpotAngle(), 30.0f);
    EXPECT_EQ(light->GetCookieSize(), 10.0f);
    EXPECT_EQ(light->GetLightmapping(), LightBakeMode::Auto);
    EXPECT_EQ(light->GetCullingMask(), 0xFFFFFFFFu);
    const ShadowSettings& shadows = light->GetShadows();
    EXPECT_EQ(shadows.m_Type, 0);
    EXPECT_EQ(shadows.m_Resolution, -1);
    EXPECT_EQ(shadows.m_Strength, 1.0f);
    EXPECT_EQ(shadows.m_Bias, 0.05f);
    EXPECT_EQ(shadows.m_Softness, 4.0f);
    EXPECT_EQ(shadows.m_SoftnessFade, 1.0f);
    // The two handles mark "none" differently: 0 for the halo, -1 for the flare.
    EXPECT_EQ(light->GetHaloHandle(), 0);
    EXPECT_EQ(light->GetFlareHandle(), -1);
    EXPECT_EQ(light->GetLightKeyword(), kLightKeywordPoint);

    light->SetType(LightKind::Spot);
    light->SetSpotAngle(60.0f);
    light->SetIntensity(0.75f);
    light->SetCullingMask(0x12u);
    light->SetRenderMode(LightPriority::Important);
    light->GetShadows().m_Type = 2;
    // The spot angle is the full cone, so these are taken at 30 degrees: cot 30 = 1.7320508 and 1
    // / cos 30 = 1.1547005. The setter alone must bring them up to date.
    EXPECT_NEAR(light->GetCotanHalfSpotAngle(), 1.7320508f, 1e-6f);
    EXPECT_NEAR(light->GetInvCosHalfSpotAngle(), 1.1547005f, 1e-6f);

    SerializationBuffer bytes;
    ASSERT_TRUE(WriteObjectToVector(*light, bytes, 0));
    Light* copy = static_cast<Light*>(Object::Produce(Light::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The copy starts from the defaults, which differ from the values checked below, so a match
    // can only come from the bytes.
    copy->Reset();
    // The reader must use up exactly what the writer produced; a field missing on one side would
    // shift those after it.
    EXPECT_EQ(ReadObjectFromVector(*copy, bytes, 0), bytes.size());
    EXPECT_EQ(copy->GetType(), LightKind::Spot);
    EXPECT_EQ(copy->GetSpotAngle(), 60.0f);
    EXPECT_EQ(copy->GetIntensity(), 0.75f);
    EXPECT_EQ(copy->GetCullingMask(), 0x12u);
    EXPECT_EQ(copy->GetRenderMode(), LightPriority::Important);
    EXPECT_EQ(copy->GetShadows().m_Type, 2);

    TypeTree tree;
    GenerateTypeTree(*light, tree, 0);
    EXPECT_EQ(tree.m_Version, 3);
    const struct
    {
        const char* path;
        const char* type;
        int metaFlags;
    } fields[] = {{"m_Type", "int", 2048},           {"m_Intensity", "float", 0},
                  {"m_Range", "float", 2048},        {"m_SpotAngle", "float", 2048},
                  {"m_CookieSize", "float", 0},      {"m_Shadows", "ShadowSettings", 0},
                  {"m_Shadows.m_Type", "int", 2048}, {"m_Shadows.m_SoftnessFade", "float", 0},
                  {"m_Cookie", "PPtr<Texture>", 0},  {"m_DrawHalo", "bool", 2048},
                  {"m_Flare", "PPtr<Flare>", 0},     {"m_RenderMode", "int", 0},
                  {"m_CullingMask", "BitField", 0},  {"m_Lightmapping", "int", 0}};
    for (const auto& field : fields)
    {
        const TypeTree* node = FindTypeTreeNodeByPath(tree, field.path);
        // The node is dereferenced next, so a missing path has to end the test here.
        ASSERT_NE(node, nullptr) << field.path;
        EXPECT_EQ(node->m_Type, field.type) << field.path;
        // Bit 0x4000 is masked out, and the remaining flags must match exactly: 2048 in the table
        // means that bit and no other.
        EXPECT_EQ(node->m_MetaFlag & ~0x4000, field.metaFlags) << field.path;
    }
    const TypeTree* baked = FindTypeTreeNodeByPath(tree, "m_ActuallyLightmapped");
    ASSERT_NE(baked, nullptr);
    // Here one bit is tested and the others are left open, unlike in the table above.
    EXPECT_NE(baked->m_MetaFlag & 0x800000, 0);
    EXPECT_NE(FindTypeTreeNodeByPath(tree, "m_Color")->m_MetaFlag & 2048, 0);
}

TEST_F(LightTest, OutOfRangeValuesAreClampedWithoutAReport)
{
    Light* light = MakeLight("Lamp", LightKind::Spot, Vector3f(0, 0, 0));
    const struct
    {
        float spot, range, bias, softness, fade;
        // The rows go below, above and inside the limits: spot angle 1 to 179, range from 0 up,
        // bias 0 to 10, softness 1 to 8, fade 0.1 to 5. NaN must end at the lower limit; it fails
        // ordinary comparisons, so a clamp that merely asks "too small?" and "too large?" would
        // let it through.
        float spotOut, rangeOut, biasOut, softnessOut, fadeOut;
    } cases[] = {{0, -5, 12, 0.5f, 0, 1, 0, 10, 1, 0.1f},
                 {200, 3, -1, 9, 7, 179, 3, 0, 8, 5},
                 {45, 2, NAN, NAN, NAN, 45, 2, 0, 1, 0.1f}};
    for (const auto& c : cases)
    {
        light->SetSpotAngle(c.spot);
        light->SetRange(c.range);
        // The shadow fields are written directly through the reference, with no setter in between,
        // so the clamping is left to CheckConsistency.
        light->GetShadows().m_Bias = c.bias;
        light->GetShadows().m_Softness = c.softness;
        light->GetShadows().m_SoftnessFade = c.fade;
        light->CheckConsistency();
        EXPECT_EQ(light->GetSpotAngle(), c.spotOut);
        EXPECT_EQ(light->GetRange(), c.rangeOut);
        EXPECT_EQ(light->GetShadows().m_Bias, c.biasOut);
        EXPECT_EQ(light->GetShadows().m_Softness, c.softnessOut);
        EXPECT_EQ(light->GetShadows().m_SoftnessFade, c.fadeOut);
    }
    EXPECT_TRUE(g_Errors.empty());
}

TEST_F(LightTest, InLinearSpaceTheFinalColourIsConvertedExceptAlpha)
{
    Light* light = MakeLight("Lamp", LightKind::Point, Vector3f(0, 0, 0));
    SetActiveColorSpace(1);
    light->SetIntensity(2.0f);
    light->SetColor(ColorRGBAf(0.5f, 2.0f, 0.02f, 0.5f));
    const ColorRGBAf& c = light->GetFinalColor();
    // The colour is converted first and multiplied by the intensity of 2 afterwards: 0.5 becomes
    // 0.2140411, then 0.428. Multiplying first would convert 1.0 and give 1.0.
    EXPECT_NEAR(c.r, 2.0f * 0.2140411f, 1e-5f);
    // Above 1 the conversion is a bare power of 2.4, without the offset and scale that the sRGB
    // curve uses below 1.
    EXPECT_NEAR(c.g, 2.0f * std::pow(2.0f, 2.4f), 1e-4f);
    // 0.02 lies in the short straight part of the sRGB curve near black, where the conversion is a
    // division by 12.92.
    EXPECT_NEAR(c.b, 2.0f * 0.02f / 12.92f, 1e-7f);
    // Alpha skips the conversion but not the intensity: 0.5 x 2 = 1.
    EXPECT_EQ(c.a, 1.0f);
    SetActiveColorSpace(0);
    // The final colour is cached, so it is recomputed after the switch; without conversion red is
    // 0.5 x 2 = 1.
    light->RecomputeCachedState();
    EXPECT_EQ(light->GetFinalColor().r, 1.0f);
}

TEST_F(LightTest, ALightOnAnInactiveGameObjectKeepsNoHalo)
{
    Light* light = MakeLight("Lamp", LightKind::Point, Vector3f(1, 2, 3));
    HaloManager* halos =
        static_cast<HaloManager*>(Object::Produce(HaloManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    halos->Reset();
    // The manager has to be in its slot before the light asks for a halo.
    SetManagerInTable(kHaloManagerSlot, halos);
    light->SetDrawHalo(true);
    light->RecomputeCachedState();
    ASSERT_NE(light->GetHaloHandle(), 0);
    ASSERT_EQ(halos->GetHalos().size(), 1u);
    light->GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_EQ(light->GetHaloHandle(), 0);
    EXPECT_TRUE(halos->GetHalos().empty());
    // The light still has its draw-halo setting, so this recompute would bring the halo back if it
    // did not also look at whether the object is active.
    light->RecomputeCachedState();
    EXPECT_EQ(light->GetHaloHandle(), 0);
    EXPECT_EQ(light->GetFlareHandle(), -1);
}

TEST_F(LightTest, CullingKeepsLightsInsideFadesThoseNearAndDropsTheRest)
{
    Camera* camera = MakeCamera();
    // Range 2: the left plane is x = -10; centres 1.5 and 2.5 radii outside it, one inside, one too dim.
    Light* fading = MakeLight("Fading", LightKind::Point, Vector3f(-13.0f, 0.0f, 20.0f));
    // x = -14 is 4 units outside the plane, two radii of 2, which is where the fade has run out.
    Light* gone = MakeLight("Gone", LightKind::Point, Vector3f(-14.0f, 0.0f, 20.0f));
    Light* inside = MakeLight("Inside", LightKind::Point, Vector3f(0.0f, 0.0f, 20.0f));
    Light* dim = MakeLight("Dim", LightKind::Point, Vector3f(0.0f, 0.0f, 20.0f));
    for (Light* light : {fading, gone, inside, dim})
        light->SetRange(2.0f);
    // Same place and range as the inside light, so the intensity alone decides that this one is
    // dropped.
    dim->SetIntensity(0.005f);
    const VisibleLightList list = Cull(*camera);
    ASSERT_NE(RecordOf(list, fading), nullptr);
    EXPECT_TRUE(RecordOf(list, fading)->offScreen);
    // The centre is 3 units outside the plane, or 1.5 radii. The fade fits a straight ramp from 1
    // at one radius to 0 at two: 2 - 1.5 = 0.5.
    EXPECT_NEAR(RecordOf(list, fading)->fade, 0.5f, 1e-5f);
    EXPECT_EQ(RecordOf(list, gone), nullptr);
    EXPECT_EQ(RecordOf(list, dim), nullptr);
    ASSERT_NE(RecordOf(list, inside), nullptr);
    EXPECT_TRUE(RecordOf(list, inside)->onScreen);
    // The counts cover kept lights, so two of the four made here appear in neither.
    EXPECT_EQ(list.onScreenPointCount, 1);
    EXPECT_EQ(list.offScreenPointCount, 1);
    // On screen: a 4 x 4 square of the 20 x 20 view around its centre.
    EXPECT_NEAR(RecordOf(list, inside)->screenRect[0], 0.4f, 1e-4f);
    // Element 2 is the width, not the right edge: 4 / 20 = 0.2, while the left edge is (-2 + 10) /
    // 20 = 0.4.
    EXPECT_NEAR(RecordOf(list, inside)->screenRect[2], 0.2f, 1e-4f);
    // The records: on-screen before off-screen.
    EXPECT_EQ(list.lights[0].light, inside);
}

TEST_F(LightTest, WithOcclusionAnInsideLightWhoseBoxIsHiddenIsDroppedButFadingOnesStay)
{
    ScriptedOcclusionKit kit;
    SetOcclusionKit(&kit);
    const uint8_t bytes[1] = {1};
    OcclusionLoadResult result = kOcclusionNotLoaded;
    OcclusionData* data = kit.LoadData(bytes, sizeof(bytes), result);
    OcclusionQuery* occlusion = kit.CreateQuery(*data);
    Camera* camera = MakeCamera();
    Light* inside = MakeLight("Inside", LightKind::Point, Vector3f(0.0f, 0.0f, 20.0f));
    Light* fading = MakeLight("Fading", LightKind::Point, Vector3f(-13.0f, 0.0f, 20.0f));
    inside->SetRange(2.0f);
    fading->SetRange(2.0f);
    // The request is built by hand instead of through Cull, because the occlusion query has to be
    // put into the scene query between filling it and culling.
    VisibilityRequest request;
    request.camera = camera;
    request.cullFlags = kCullLightsAndShadows;
    VisibilityReport report;
    camera->FillSceneQuery(request, kRenderPathForward, report);
    // Set after FillSceneQuery, so that filling the scene query cannot overwrite them.
    report.sceneQuery.useOcclusionCulling = true;
    report.sceneQuery.occlusionQuery = occlusion;
    VisibleLightList list;
    CameraShadowScope scope;
    FillCameraShadowScope(*camera, camera->GetPosition(), nullptr, -1, false, &report.sceneQuery, scope);
    CullLights(report.sceneQuery, scope, list);
    // With nothing hidden the light is kept, which shows that the later drop comes from the hidden
    // box and not from the set-up.
    EXPECT_NE(RecordOf(list, inside), nullptr);
    kit.hideBoxes = true;
    // The same list is passed again, so CullLights must replace its contents; if it appended, the
    // record from the first call would still be found.
    CullLights(report.sceneQuery, scope, list);
    EXPECT_EQ(RecordOf(list, inside), nullptr);
    // The fading light lies outside the view and is kept although the kit now reports boxes as
    // hidden.
    EXPECT_NE(RecordOf(list, fading), nullptr);
    // The query goes before the data it was created from, and the global kit pointer is cleared
    // before the local kit leaves scope.
    kit.DestroyQuery(occlusion);
    kit.DestroyData(data);
    SetOcclusionKit(nullptr);
}

TEST_F(LightTest, TheMainDirectionalLightIsTheBrightestShadowedOneAndNeverANotImportantOne)
{
    Camera* camera = MakeCamera();
    Light* first = MakeLight("First", LightKind::Directional, Vector3f(0, 0, 0));
    Light* second = MakeLight("Second", LightKind::Directional, Vector3f(0, 0, 0));
    VisibleLightList list = Cull(*camera);
    ASSERT_TRUE(list.hasMainLight);
    // The two lights are equal, so the tie goes to the one made first. The main light takes the
    // first place in the list.
    EXPECT_EQ(list.lights[0].light, first);
    EXPECT_EQ(list.directionalCount, 2);

    second->GetShadows().m_Type = 1;
    list = Cull(*camera);
    // The brightness is still equal; the shadows alone move the second light to the front.
    EXPECT_EQ(list.lights[0].light, second);

    second->SetRenderMode(LightPriority::NotImportant);
    first->SetRenderMode(LightPriority::NotImportant);
    list = Cull(*camera);
    // Not-important lights cannot become the main light, yet they stay in the list and in the
    // directional count.
    EXPECT_FALSE(list.hasMainLight);
    EXPECT_EQ(list.directionalCount, 2);
}

TEST_F(LightTest, ALightmappedAutoLightBeyondTheShadowDistanceLosesItsRectangleAndUnknownTypesAreReported)
{
    Camera* camera = MakeCamera();
    // At z = 400 the light is well inside the far plane of 1000, so the frustum does not remove
    // it; the distance matters only for the shadow reach.
    Light* far = MakeLight("Far", LightKind::Point, Vector3f(0.0f, 0.0f, 400.0f));
    far->SetActuallyLightmapped(true);
    far->SetLightmapping(LightBakeMode::Auto);
    Light* near = MakeLight("Near", LightKind::Point, Vector3f(0.0f, 0.0f, 20.0f));
    // This light keeps the default Auto mode, so it differs from the far one in distance alone.
    near->SetActuallyLightmapped(true);
    Light* odd = MakeLight("Odd", LightKind::Point, Vector3f(0.0f, 0.0f, 20.0f));
    // No LightKind has been checked at this point; the value is stored as it is and reported once
    // culling meets it.
    odd->SetType(static_cast<LightKind>(7));
    const VisibleLightList list = Cull(*camera);
    ASSERT_NE(RecordOf(list, far), nullptr);
    // The record itself survives: the light loses its on-screen state and its rectangle but is not
    // dropped.
    EXPECT_FALSE(RecordOf(list, far)->onScreen);
    EXPECT_EQ(RecordOf(list, far)->screenRect[2], 0.0f);
    ASSERT_NE(RecordOf(list, near), nullptr);
    EXPECT_TRUE(RecordOf(list, near)->onScreen);
    EXPECT_EQ(RecordOf(list, odd), nullptr);
    // Comparing the whole list also proves that the error came once and that the two lightmapped
    // lights caused none.
    EXPECT_EQ(g_Errors, (std::vector<std::string>{"Unsupported light type"}));
}

// --- Light sets ------------------------------------------------------------------------------------------

class LightSetTest : public LightTest
{
  protected:
    void SetUp() override
    {
        LightTest::SetUp();
        // The limits belong to the process, so the old value is kept for TearDown; without this,
        // the results would depend on the device that runs the tests.
        m_SavedMaxLights = GetGraphicsCaps().maxLights;
        GetGraphicsCaps().maxLights = 4; // both OpenGL ES devices
        m_Renderer = Place(Vector3f(0.0f, 0.0f, 0.0f));
    }
    void TearDown() override
    {
        GetGraphicsCaps().maxLights = m_SavedMaxLights;
        LightTest::TearDown();
    }
    TestBoxRenderer* Place(const Vector3f& position)
    {
        GameObject* owner = nullptr;
        TestBoxRenderer* renderer = MakeRenderer("Object", &owner);
        owner->GetTransformPtr()->SetPosition(position);
        owner->Activate();
        renderer->GetWorldAABB();
        return renderer;
    }
    SeenRenderer Seen() const
    {
        SeenRenderer seen;
        seen.renderer = m_Renderer;
        // The result is dropped on purpose: the call brings the bounds up to date before the
        // transform info is copied.
        m_Renderer->GetWorldAABB();
        seen.transformInfo = m_Renderer->GetTransformInfo();
        return seen;
    }
    // Records of the lights in order (point lights as on-screen records).
    static VisibleLightList ListOf(const std::vector<Light*>& lights)
    {
        VisibleLightList list;
        for (Light* light : lights)
        {
            VisibleLight record;
            record.light = light;
            record.onScreen = true;
            record.cullingMask = light->GetCullingMask();
            record.type = light->GetTypeValue();
            record.renderMode = static_cast<int>(light->GetRenderMode());
            list.lights.push_back(record);
        }
        return list;
    }
    // Indices 0 to n - 1, as if no light had been ruled out for the object.
    static std::vector<int> All(const VisibleLightList& list)
    {
        std::vector<int> indices;
        for (size_t i = 0; i < list.lights.size(); ++i)
            indices.push_back(static_cast<int>(i));
        return indices;
    }

    TestBoxRenderer* m_Renderer = nullptr;
    int m_SavedMaxLights = 8;
};

TEST_F(LightSetTest, TheNearerLightRanksFirstImportantOnesAboveAndNotImportantOnesLast)
{
    Light* far = MakeLight("Far", LightKind::Point, Vector3f(3, 0, 0));
    Light* near = MakeLight("Near", LightKind::Point, Vector3f(1, 0, 0));
    VisibleLightList list = ListOf({far, near});
    std::vector<int> indices = All(list);
    std::vector<LightImportance> ranked;
    LightManager::SortByImportance(ranked, indices.data(), 2, list, Vector3f(0, 0, 0));
    // The nearer light is second in the input, so index 1 shows real sorting and not the order
    // handed in.
    EXPECT_EQ(ranked[0].index, 1);
    EXPECT_GT(ranked[0].score, ranked[1].score);

    far->SetRenderMode(LightPriority::Important);
    Light* ignored = MakeLight("Ignored", LightKind::Point, Vector3f(0.5f, 0, 0));
    // At 0.5 units this is the nearest light of the three, and the important one at 3 is the
    // farthest; the expected order is the reverse of the distances, so the render mode must
    // outweigh them.
    ignored->SetRenderMode(LightPriority::NotImportant);
    list = ListOf({ignored, near, far});
    indices = All(list);
    // The ranked vector still holds the first result, which has to be replaced and not added to.
    LightManager::SortByImportance(ranked, indices.data(), 3, list, Vector3f(0, 0, 0));
    EXPECT_EQ(list.lights[ranked[0].index].light, far);
    EXPECT_EQ(list.lights[ranked[1].index].light, near);
    EXPECT_EQ(list.lights[ranked[2].index].light, ignored);
}

TEST_F(LightSetTest, ALightmappedObjectGetsNoVertexOrSHLights)
{
    std::vector<Light*> lights;
    for (int i = 0; i < 6; ++i)
        lights.push_back(MakeLight("Point", LightKind::Point, Vector3f(static_cast<float>(i + 1), 0, 0)));
    const VisibleLightList list = ListOf(lights);
    const std::vector<int> indices = All(list);
    std::vector<uint8_t> buffer;
    const ColorRGBAf ambient(0.1f, 0.2f, 0.3f, 1.0f);
    // The return value is the offset of the new set in the buffer. Both sets go into one buffer,
    // so the second does not start at 0.
    const size_t lit = LightManager::FindForwardLights(buffer, indices.data(), 6, list, Seen(), false, false, false, 1,
                                                       false, ambient);
    const size_t baked =
        LightManager::FindForwardLights(buffer, indices.data(), 6, list, Seen(), true, false, false, 1, false, ambient);
    // The references are taken after both calls, because the second one may grow the buffer and
    // move the first set.
    const auto& litSet = *reinterpret_cast<const ForwardLightSet*>(buffer.data() + lit);
    const auto& bakedSet = *reinterpret_cast<const ForwardLightSet*>(buffer.data() + baked);
    // One additive light (the limit), four vertex lights, the sixth in the SH.
    EXPECT_EQ(litSet.additiveCount, 1);
    EXPECT_EQ(litSet.vertexCount, 4);
    EXPECT_NE(litSet.sh[9], 0.0f); // the sixth light, along x: the Y3 term
    EXPECT_EQ(bakedSet.additiveCount, 1);
    // The five lights beyond the limit are left out here and do not move into the SH instead.
    EXPECT_EQ(bakedSet.vertexCount, 0);
    // The ambient colour is stored times 2 sqrt(pi) = 3.5449078, which undoes the division made
    // when the constant term goes to the shader: 0.1 is stored as 0.35449 and comes back as 0.1.
    EXPECT_NEAR(bakedSet.sh[0], 0.1f * 3.5449078f, 1e-6f);
    // Elements 0 to 2 hold the ambient red, green and blue; a light added to the SH would show up
    // from 3 on.
    for (int k = 3; k < 27; ++k)
        EXPECT_EQ(bakedSet.sh[k], 0.0f) << k;
}

TEST_F(LightSetTest, AtAPixelLimitOfTwoTheSecondAdditiveLightFadesIntoTheFirstVertexSlot)
{
    std::vector<Light*> lights;
    for (int i = 0; i < 3; ++i)
        lights.push_back(MakeLight("Point", LightKind::Point, Vector3f(static_cast<float>(i + 1), 0, 0)));
    const VisibleLightList list = ListOf(lights);
    const std::vector<int> indices = All(list);
    std::vector<uint8_t> buffer;
    LightManager::FindForwardLights(buffer, indices.data(), 3, list, Seen(), false, false, false, 2, false,
                                    ColorRGBAf(0, 0, 0, 1));
    const auto& set = *reinterpret_cast<const ForwardLightSet*>(buffer.data());
    ASSERT_EQ(set.additiveCount, 2);
    // Three lights fill four places, since one is listed twice.
    ASSERT_EQ(set.vertexCount, 2);
    EXPECT_EQ(set.GetAdditive(0)->light, lights[0]);
    EXPECT_EQ(set.GetAdditive(1)->light, lights[1]);
    // The second additive light also takes the complement of its fade as the first vertex light.
    EXPECT_EQ(set.GetVertex(0)->light, lights[1]);
    EXPECT_EQ(set.GetVertex(1)->light, lights[2]);
    // Both ends are excluded: at 0 or 1 the light would be wholly in one of its two places and
    // there would be nothing to blend.
    EXPECT_GT(set.lastAdditiveFade, 0.0f);
    EXPECT_LT(set.lastAdditiveFade, 1.0f);

    // At a limit of 1 the first-ranked light is additive and the others vertex lights, without a fade.
    buffer.clear();
    // The buffer was emptied first, because a new set is appended; otherwise the start of the
    // buffer would still be the set for a limit of 2. The reference taken above must not be used
    // from here on.
    LightManager::FindForwardLights(buffer, indices.data(), 3, list, Seen(), false, false, false, 1, false,
                                    ColorRGBAf(0, 0, 0, 1));
    const auto& one = *reinterpret_cast<const ForwardLightSet*>(buffer.data());
    EXPECT_EQ(one.additiveCount, 1);
    EXPECT_EQ(one.vertexCount, 2);
    // A fade of 1 is full strength. The light has no second entry to make up for a loss, so it
    // must not be dimmed.
    EXPECT_EQ(one.lastAdditiveFade, 1.0f);
}

TEST_F(LightSetTest, ARendererUsingProbesAddsTheProbesSHAtItsCentre)
{
    LightProbeData probes;
    probes.positions = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1), Vector3f(0, 0, 0)};
    probes.hullRays.assign(4, Vector3f(0, 0, -1));
    probes.coefficients.assign(4 * 27, 0.0f);
    // Each probe has 27 floats, nine terms of three colours, so 3 * 27 is the constant red term of
    // probe 3.
    probes.coefficients[3 * 27] = 4.0f; // the probe at the object's centre
    LightProbeTetrahedron cell;
    const int indices[4] = {0, 1, 2, 3};
    std::copy(indices, indices + 4, cell.indices);
    // Probe 3 sits at the origin and the others one unit along the axes, so the matrix from
    // position to weights is the identity. The object's centre (0, 0, 0) then gives weights 0, 0,
    // 0 and 1.
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::copy(identity, identity + 9, cell.matrix);
    probes.tetrahedra.push_back(cell);
    const VisibleLightList list;
    std::vector<uint8_t> buffer;
    int cache = -1;
    // Without lights the index pointer may be null, as the count of 0 keeps it from being read.
    // The black ambient leaves the probes as the one source of SH.
    LightManager::FindForwardLights(buffer, nullptr, 0, list, Seen(), false, false, false, 1, false,
                                    ColorRGBAf(0, 0, 0, 1), &probes, &cache);
    EXPECT_EQ(reinterpret_cast<const ForwardLightSet*>(buffer.data())->sh[0], 0.0f); // not asked for
    m_Renderer->m_UseLightProbes = 1;
    buffer.clear();
    LightManager::FindForwardLights(buffer, nullptr, 0, list, Seen(), false, false, false, 1, false,
                                    ColorRGBAf(0, 0, 0, 1), &probes, &cache);
    EXPECT_NEAR(reinterpret_cast<const ForwardLightSet*>(buffer.data())->sh[0], 4.0f, 1e-5f);
    // The cell that was found is written back, so the next search for this object can start from
    // it.
    EXPECT_EQ(cache, 0);
}

TEST_F(LightSetTest, TheVertexLitFallbackListsAtMostFourLightsAndAZeroSH)
{
    std::vector<Light*> lights;
    for (int i = 0; i < 6; ++i)
        lights.push_back(MakeLight("Point", LightKind::Point, Vector3f(static_cast<float>(i + 1), 0, 0)));
    const VisibleLightList list = ListOf(lights);
    const std::vector<int> indices = All(list);
    std::vector<uint8_t> buffer;
    // The third flag asks for the vertex-lit fallback. A pixel limit of 4 is passed along, yet no
    // light may become additive.
    LightManager::FindForwardLights(buffer, indices.data(), 6, list, Seen(), false, false, true, 4, false,
                                    ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
    const auto& set = *reinterpret_cast<const ForwardLightSet*>(buffer.data());
    EXPECT_EQ(set.vertexCount, 4);
    EXPECT_EQ(set.additiveCount, 0);
    EXPECT_EQ(set.mainLight, nullptr);
    // The ambient of 0.5 is passed in as well, but this path must leave it out of the SH.
    for (float coefficient : set.sh)
        EXPECT_EQ(coefficient, 0.0f);
    // The nearest first.
    EXPECT_EQ(set.GetVertex(0)->light, lights[0]);

    std::vector<uint8_t> plain;
    LightManager::FindVertexLights(plain, indices.data(), 6, list, Seen());
    // This buffer has its own layout, which begins with the light count as a 32-bit integer and
    // not with a ForwardLightSet.
    EXPECT_EQ(*reinterpret_cast<const int32_t*>(plain.data()), 4);
}

TEST_F(LightSetTest, ALightAtTheObjectsCentreGivesOnlyTheConstantAndZonalTerms)
{
    Light* light = MakeLight("Centre", LightKind::Point, Vector3f(0, 0, 0));
    float sh[27] = {};
    // Object and light share one position, so the direction between them has no length;
    // normalizing it carelessly would divide by zero and spread NaN through the SH.
    AddLightToSH(Seen(), *light, sh, 1.0f);
    for (int k = 0; k < 9; ++k)
    {
        // With x = y = z = 0 the terms built purely from products of the direction vanish. Term 0
        // is constant, and term 6 has the form 3z² - 1, which leaves its constant part. Its red
        // value is sh[18], and the ratio to sh[0] comes to -0.3153916 / 0.2820948, about -1.118.
        if (k == 0 || k == 6)
            EXPECT_NE(sh[k * 3], 0.0f) << k;
        else
            EXPECT_EQ(sh[k * 3], 0.0f) << k;
    }
    // Y6 of the zero direction is 0.9461747 x (-1/3).
    EXPECT_NEAR(sh[18] / sh[0], 0.9461747f * (-1.0f / 3.0f) / 0.2820948f, 1e-5f);
}
} // namespace
