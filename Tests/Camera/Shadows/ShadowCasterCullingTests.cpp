// Shadow caster culling: the caster volume's silhouette edges and the planes a local light moves onto, the
// caster filters (cast-shadows flag, lightmapping, layer cull distances), the entries made only of materials with
// a shadow caster pass, the cascade masks, the occlusion kit's caster answer (a test double) and caster batches
// on both sides of the stack buffer's 125 parts.

#include "Platform/Occlusion/OcclusionKit.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/ShadowCasterCulling.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScriptMapper.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderLanguage.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/TextAsset.h"
#include "Tests/Camera/RendererTestSupport.h"
#include "Tests/GfxDevice/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
// The clip cube as the world: the frustum's planes are x, y, z = -1 and 1, seen from far behind.
struct CubeView
{
    // An identity matrix makes the clip cube itself the frustum. A point is inside a plane when x,
    // y and z times its normal plus w is not negative; the left plane is (1, 0, 0, 1), which reads
    // x >= -1.
    CubeView() { PlanesFromMatrix(Matrix4x4f::identity, planes); }
    Vector4f planes[6];
    Vector3f position{0.0f, 0.0f, -100.0f};
};

// A silhouette plane is spanned by a frustum edge and the light's direction. When the two are
// parallel they span no plane, so the function has to return false and leave the output count as
// it was.
TEST(CasterVolumeTest, ADirectionalLightAlongAFrustumEdgeAddsNoPlaneForIt)
{
    CubeView view;
    CasterVolumePlanes out;
    // Left-bottom edge runs along z; a light along z is parallel to it.
    EXPECT_FALSE(AddSilhouetteEdgePlane(0, 2, 5, view.planes, Matrix4x4f::identity, view.position, 1.0f, 1.0f, 1,
                                        Vector3f(0, 0, 1), out));
    EXPECT_EQ(out.count, 0);
    // Across the edge it makes a plane facing the inside.
    ASSERT_TRUE(AddSilhouetteEdgePlane(0, 2, 5, view.planes, Matrix4x4f::identity, view.position, 1.0f, 1.0f, 1,
                                       Normalize(Vector3f(1, -1, 0)), out));
    ASSERT_EQ(out.count, 1);
    const Vector4f& plane = out.planes[0];
    // At the origin the first three products vanish and only w remains, so the check says that the
    // cube's centre lies on the plane's inner side.
    EXPECT_GE(plane.x * 0 + plane.y * 0 + plane.z * 0 + plane.w, 0.0f) << "the centre is inside";
}

// A plane that has the light on its outer side would cut off casters standing between the light
// and the view. A light barely outside therefore pushes the plane out to itself, and one farther
// out removes the plane altogether.
TEST(CasterVolumeTest, APointLightJustOutsideAPlaneMovesThePlaneOntoTheLight)
{
    CubeView view;
    const bool skip[6] = {false, false, false, false, false, false};
    struct Case
    {
        float x;
        // Whether a plane with the left plane's normal is expected in the result; distance is then
        // the w it should have.
        bool kept;
        float distance;
    };
    // The left plane is x >= -1: distance term 1.
    const Case cases[] = {{-1.005f, true, 1.005f}, {-1.5f, false, 0.0f}, {0.0f, true, 1.0f}};
    // At x = -1.005 the light is 0.005 outside, and w grows from 1 to 1.005 so that the plane
    // passes through the light. At -1.5 the plane is dropped. At 0 the light is inside and w stays
    // 1.
    for (const Case& c : cases)
    {
        CasterVolumePlanes out;
        BuildCasterVolume(view.planes, Matrix4x4f::identity, view.position, 1.0f, 1.0f, 2, Vector3f(c.x, 0, 0), skip,
                          out);
        bool found = false;
        for (int i = 0; i < out.count; ++i)
            if (out.planes[i].x > 0.99f && std::fabs(out.planes[i].y) < 1e-4f && std::fabs(out.planes[i].z) < 1e-4f)
            {
                found = true;
                EXPECT_NEAR(out.planes[i].w, c.distance, 1e-4f) << "light at x = " << c.x;
            }
        EXPECT_EQ(found, c.kept) << "light at x = " << c.x;
        EXPECT_LE(out.count, 10);
    }
}

const char kPlainShader[] = "Shader \"Test/NoCaster\" { SubShader { Pass { Color (1,1,1,1) } } }";
// The second pass with the ShadowCaster light mode is what sets this shader apart from the plain
// one, whose single pass has no light mode tag.
const char kCasterShader[] = "Shader \"Test/Caster\" { SubShader { Pass { Color (1,1,1,1) } Pass { Tags { "
                             "\"LightMode\" = \"ShadowCaster\" } Color (1,1,1,1) } } }";

// Gives each test a scene on a recording device and a shadow scope with the camera at the origin.
// The scope's shadow planes are the clip cube, while its camera planes reject nothing, so a test
// sees just the filter it sets up.
class CasterCullingTest : public RendererTest
{
  protected:
    void SetUp() override
    {
        SetGfxDevice(&m_Device);
        // The capabilities are one global struct. They are copied before the next line changes
        // them, and TearDown writes the whole copy back.
        m_SavedCaps = GetGraphicsCaps();
        // The test shaders draw with the fixed-function Color command and contain no programs, so
        // the device has to report fixed-function support.
        GetGraphicsCaps().hasFixedFunction = true;
        Lumaquill::ShaderLanguage::Initialize();
        RendererTest::SetUp();
        // Layer distances are measured as a sphere around cameraPosition, so with the camera at
        // the origin a box at z = 500 is simply 500 away.
        m_Scope.layerCullSpherical = true;
        m_Scope.cameraPosition = Vector3f(0, 0, 0);
        PlanesFromMatrix(Matrix4x4f::identity, m_Scope.shadowCullPlanes);
        // A camera that sees everything: no plane rejects anything.
        for (Vector4f& plane : m_Scope.cameraCullPlanes)
            plane = Vector4f(0, 0, 0, 1);
    }
    void TearDown() override
    {
        // The scene goes down while the device is still set, the reverse of SetUp, where the
        // device comes first.
        RendererTest::TearDown();
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }
    void AddMoreClassRegistrations() override
    {
        AddClassRegistration(TextAsset::kClassID, &TextAsset::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Shader::kClassID, &Shader::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(CGProgram::kClassID, &CGProgram::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Material::kClassID, &Material::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Texture::kClassID, &Texture::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Texture2D::kClassID, &Texture2D::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(RenderTexture::kClassID, &RenderTexture::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Light::kClassID, &Light::RegisterClass, nullptr, nullptr, nullptr);
    }
    // Each call produces a new shader as well as a new material. Casters that should share a
    // material must therefore reuse one result, as the batch test does.
    Material* MaterialOf(const char* text)
    {
        Shader* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        shader->SetScriptText(core::string(text));
        return Material::CreateWithShader(shader, 0);
    }
    // The slot keeps the renderer's address, so the renderer has to outlive it.
    RendererSlot SlotOf(TestBoxRenderer& renderer, uint32_t layer = 0)
    {
        RendererSlot slot;
        slot.renderer = &renderer;
        slot.layer = layer;
        return slot;
    }
    // The light is attached before its owner is activated, so activation already finds the
    // component in place.
    Light* MakeDirectionalLight()
    {
        GameObject* owner = MakeGameObjectFromCode("Sun");
        Light* light = static_cast<Light*>(Object::Produce(Light::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        light->Reset();
        owner->AddComponentInternal(light);
        owner->Activate();
        light->SetType(LightKind::Directional);
        return light;
    }

    GfxCapabilities m_SavedCaps;
    CombinerRecordingGfxDevice m_Device;
    CameraShadowScope m_Scope;
};

// One box is taken through the filters one at a time. The cull distance and the lightmap exclusion
// are put back after use, so a later refusal cannot come from an earlier step.
TEST_F(CasterCullingTest, FiltersForTheCastFlagLightmapsLayersAndLayerDistances)
{
    TestBoxRenderer* renderer = MakeRenderer("Far Box");
    const AABB far(Vector3f(0, 0, 500), Vector3f(1, 1, 1));
    CasterFilterContext context;
    context.scope = &m_Scope;
    // Only bit 3 is set. The slot on layer 3 passes; the one on layer 4 needs bit 4 and is
    // refused, although it refers to the same renderer.
    context.layerMask = 1u << 3;
    RendererSlot slot = SlotOf(*renderer, 3);
    // A cull distance of 0 never culls, however far.
    EXPECT_TRUE(CasterPassesFilters(context, slot, far));
    // The box is about 500 away and now fails against 100, while the same check with a box at z =
    // 50 still passes.
    m_Scope.layerCullDistances[3] = 100.0f;
    EXPECT_FALSE(CasterPassesFilters(context, slot, far));
    EXPECT_TRUE(CasterPassesFilters(context, slot, AABB(Vector3f(0, 0, 50), Vector3f(1, 1, 1))));
    m_Scope.layerCullDistances[3] = 0.0f;
    // Outside the layer mask.
    RendererSlot other = SlotOf(*renderer, 4);
    EXPECT_FALSE(CasterPassesFilters(context, other, far));
    // A lightmapped renderer casts only where lightmapped renderers are not excluded.
    renderer->SetLightmapIndex(2);
    EXPECT_TRUE(CasterPassesFilters(context, slot, far));
    // A lightmap index alone does not exclude a caster, as the check before this line shows. The
    // index and this flag have to come together.
    context.excludeLightmapped = true;
    EXPECT_FALSE(CasterPassesFilters(context, slot, far));
    context.excludeLightmapped = false;
    // Only the first flag changes the outcome here: with casting off the box is refused even
    // though the lightmap exclusion is back to false.
    renderer->SetShadowFlags(false, true);
    EXPECT_FALSE(CasterPassesFilters(context, slot, far));
}

TEST_F(CasterCullingTest, OnlyMaterialsWithACasterPassMakeCastersAndWidenTheirBounds)
{
    Light* light = MakeDirectionalLight();
    TestBoxRenderer* plain = MakeRenderer("Plain");
    plain->SetMaterialCount(1);
    plain->SetMaterialAt(0, PPtr<Material>(MaterialOf(kPlainShader)));
    TestBoxRenderer* casting = MakeRenderer("Casting");
    casting->SetMaterialCount(2);
    casting->SetMaterialAt(0, PPtr<Material>(MaterialOf(kPlainShader)));
    // The caster material sits in the second slot on purpose. The resulting part has to name
    // material index 1, which a running count of caster parts would report as 0.
    casting->SetMaterialAt(1, PPtr<Material>(MaterialOf(kCasterShader)));

    const RendererSlot nodes[2] = {SlotOf(*plain), SlotOf(*casting)};
    // The boxes differ in y so that the bounds reveal who took part: the casting box covers y from
    // 1 to 3, while the plain one covers -1 to 1 and would pull the minimum down to -1.
    const AABB bounds[2] = {AABB(Vector3f(5, 0, 0), Vector3f(1, 1, 1)), AABB(Vector3f(0, 2, 0), Vector3f(1, 1, 1))};
    SceneQuery query;
    query.lists[kDynamicRendererList] = RendererListView{bounds, nodes, 2};
    CasterCandidateLists lists;
    dynamic_array<CasterEntry> casters{kMemTempAlloc};
    dynamic_array<CasterSlot> parts{kMemTempAlloc};
    MinMaxAABB casterBounds;

    // Candidates are indices into the query's list of the same kind: 0 is the plain renderer and 1
    // the casting one.
    lists.lists[kDynamicRendererList] = {0};
    BuildCasterEntries(*light, m_Scope, query, lists, casters, parts, casterBounds);
    EXPECT_TRUE(casters.empty());
    EXPECT_FALSE(casterBounds.IsValid()) << "a renderer without caster passes does not widen the bounds";

    lists.lists[kDynamicRendererList] = {0, 1};
    // The same outputs are used again. The first call left them empty and the bounds invalid, so
    // all that is in them now comes from this call.
    BuildCasterEntries(*light, m_Scope, query, lists, casters, parts, casterBounds);
    ASSERT_EQ(casters.size(), 1u);
    EXPECT_EQ(casters[0].renderer, casting);
    // The first and end part form a half-open range into the shared parts array. The renderer has
    // two materials, but only the one with a caster pass adds a part.
    EXPECT_EQ(casters[0].endPart - casters[0].firstPart, 1u);
    EXPECT_EQ(parts[casters[0].firstPart].subsetIndex, 1);
    EXPECT_EQ(casters[0].cascadeMask, 1u);
    EXPECT_EQ(casterBounds.GetMin().y, 1.0f);
    EXPECT_EQ(casterBounds.GetMax().y, 3.0f);

    // With one cascade and close fit no mask changes.
    casters[0].cascadeMask = 1;
    CascadeFit fits[4];
    fits[0].valid = true;
    // The 0 after the scope selects close fit; the next test passes 1 for stable fit, where the
    // cascade's sphere decides.
    AssignCastersToCascades(casters, fits, 1, m_Scope, 0, Vector3f(0, -1, 0));
    EXPECT_EQ(casters[0].cascadeMask, 1u);
}

TEST_F(CasterCullingTest, StableFitDropsCastersOutsideACascadesSphereFromItsMask)
{
    TestBoxRenderer* renderer = MakeRenderer("Box");
    dynamic_array<CasterEntry> casters{kMemTempAlloc};
    const AABB near(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    const AABB away(Vector3f(50, 0, 0), Vector3f(1, 1, 1));
    for (const AABB* box : {&near, &away})
    {
        CasterEntry entry;
        entry.renderer = renderer;
        // The entry holds a pointer to the box, not a copy, so both boxes are named locals that
        // outlive the array.
        entry.worldBounds = box;
        casters.push_back(entry);
    }
    CascadeFit fits[4];
    fits[0].valid = true;
    fits[0].sphereCentre = Vector3f(0, 0, 0);
    fits[0].sphereRadius = 5.0f;
    // The light runs along z, so moving a box along it never changes its x. The far box covers x
    // from 49 to 51 and can never meet a sphere of radius 5 at the origin. Its mask bit is
    // cleared, yet the entry stays in the array, so code that draws a cascade has to test the
    // mask.
    AssignCastersToCascades(casters, fits, 1, m_Scope, 1, Vector3f(0, 0, 1));
    EXPECT_EQ(casters[0].cascadeMask, 1u);
    EXPECT_EQ(casters[1].cascadeMask, 0u);
}
} // namespace

TEST_F(CasterCullingTest, CasterBatchesBelowAndAbove125PartsDrawEveryPartOnce)
{
    Material* material = MaterialOf(kCasterShader);
    CameraShadowScope scope;
    // One count below the stack buffer's size, one exactly at it and one well above, so both kinds
    // of storage and the boundary between them are used.
    for (int count : {124, 125, 300})
    {
        std::vector<TestBoxRenderer*> renderers;
        // Created at full size and never grown, because every entry keeps a pointer to an element
        // and a reallocation would leave those pointers dangling.
        std::vector<AABB> bounds(static_cast<size_t>(count), AABB(Vector3f(0, 0, 5), Vector3f(1, 1, 1)));
        dynamic_array<CasterEntry> casters{kMemTempAlloc};
        dynamic_array<CasterSlot> parts{kMemTempAlloc};
        for (int i = 0; i < count; ++i)
        {
            TestBoxRenderer* renderer = MakeRenderer("Caster");
            CasterEntry entry;
            entry.renderer = renderer;
            entry.worldBounds = &bounds[static_cast<size_t>(i)];
            // The part count before and after the push gives each caster the half-open range of
            // its one part: caster 0 gets 0 to 1, caster 1 gets 1 to 2.
            entry.firstPart = static_cast<uint32_t>(parts.size());
            parts.push_back(CasterSlot{0, 0, material->GetShader(), material});
            entry.endPart = static_cast<uint32_t>(parts.size());
            casters.push_back(entry);
        }
        // The device lives through all three counts and its counter keeps adding up, so the check
        // uses the difference from the value before the batch.
        const int before = m_Device.GetFrameStats().counters.shadowCasters;
        DrawCasterBatch(0, casters, parts, scope);
        EXPECT_EQ(m_Device.GetFrameStats().counters.shadowCasters - before, count);
        dynamic_array<CasterDrawKey> keys{kMemTempAlloc};
        // The draw keys are built once more on their own. One key per part shows that no part is
        // lost or doubled before drawing.
        BuildCasterDrawKeys(0, casters, parts, scope, keys);
        EXPECT_EQ(static_cast<int>(keys.size()), count);
    }
}

// The occlusion kit's caster query, answered by the test: static objects and boxes by index.
class CasterAnsweringKit : public ScriptedOcclusionKit
{
  public:
    // Records the box count and the light direction it was asked with and hands back the scripted
    // lists. The planes are ignored, so the result depends only on what the test put in.
    bool QueryShadowCasters(OcclusionQuery&, const float* towardsLight, const float*, const float*, int boxCount,
                            std::vector<int>& outStatic, std::vector<int>& outBoxes) override
    {
        seenBoxes = boxCount;
        direction = Vector3f(towardsLight[0], towardsLight[1], towardsLight[2]);
        outStatic = statics;
        outBoxes = boxes;
        // The lists are filled even when the answer is false, so a caller has to go by the return
        // value and not by whether the lists are empty.
        return answers;
    }
    std::vector<int> statics, boxes;
    bool answers = true;
    int seenBoxes = 0;
    Vector3f direction;
};

TEST_F(CasterCullingTest, TheOcclusionKitsCasterAnswerFillsTheListsByTheirRanges)
{
    TestBoxRenderer* renderer = MakeRenderer("Box");
    const RendererSlot nodes[3] = {SlotOf(*renderer), SlotOf(*renderer), SlotOf(*renderer)};
    const AABB bounds[3] = {AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), AABB(Vector3f(3, 0, 0), Vector3f(1, 1, 1)),
                            AABB(Vector3f(6, 0, 0), Vector3f(1, 1, 1))};
    SceneQuery query;
    query.cullingMask = 1u;
    // The three lists share the same boxes and slots and differ only in length: 3 static, 2
    // dynamic and 3 tree entries. The lengths are what the mapping of box indices depends on.
    query.lists[kStaticRendererList] = RendererListView{bounds, nodes, 3};
    query.lists[kDynamicRendererList] = RendererListView{bounds, nodes, 2};
    query.lists[kTreeRendererList] = RendererListView{bounds, nodes, 3};
    int dummy = 0;
    // The scripted query ignores its query argument, so these addresses need no real objects
    // behind them.
    query.occlusionQuery = reinterpret_cast<OcclusionQuery*>(&dummy);
    query.occlusionData = reinterpret_cast<const OcclusionData*>(&dummy);

    CasterAnsweringKit kit;
    // Deliberately out of ascending order: the static list is expected back exactly as answered,
    // neither sorted nor filtered.
    kit.statics = {2, 0};
    kit.boxes = {1, 3, 4}; // dynamic 1, then tree 1 and 2 (the tree list starts after the dynamic list's two)
    SetOcclusionKit(&kit);
    CasterCandidateLists lists;
    ASSERT_TRUE(GatherCasterCandidatesOccluded(query, Vector3f(0, 1, 0), lists));
    // Only dynamic and tree renderers are passed as boxes, 2 + 3 = 5. An index below 2 belongs to
    // the dynamic list, and from 2 on the dynamic count is subtracted, so 3 and 4 become tree
    // entries 1 and 2.
    EXPECT_EQ(kit.seenBoxes, 5);
    EXPECT_EQ(kit.direction.y, 1.0f);
    EXPECT_EQ(lists.lists[kStaticRendererList], std::vector<int>({2, 0}));
    EXPECT_EQ(lists.lists[kDynamicRendererList], std::vector<int>({1}));
    EXPECT_EQ(lists.lists[kTreeRendererList], std::vector<int>({1, 2}));
    // Without an answer the caller culls against its planes.
    kit.answers = false;
    EXPECT_FALSE(GatherCasterCandidatesOccluded(query, Vector3f(0, 1, 0), lists));
    // The kit is a local object, so the global pointer is cleared before it goes out of scope.
    SetOcclusionKit(nullptr);
}
