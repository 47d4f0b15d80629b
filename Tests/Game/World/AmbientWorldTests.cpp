// The backdrop and the ambient world through the real player loop on level 0 as built: the backdrop's fit,
// vertical parallax, drift and texture scroll; the ambient behaviours (updraft lift, shake emission, the
// critter's settle, the theme gate and the item toggle); the small animators; the chain motor and the skimmer;
// the pattern placer and the scenery scatterer.

#include "Game/Flow/GameConstants.h"
#include "Game/Flow/ThemeItems.h"
#include "Game/Player/ChainMotor.h"
#include "Game/Player/CircleCollider.h"
#include "Game/Player/GliderFlight.h"
#include "Game/Player/Skier.h"
#include "Game/Progress/ItemStore.h"
#include "Game/UI/Toolkit/Widgets/UITextureWidget.h"
#include "Game/World/AmbientBehaviours.h"
#include "Game/World/ParallaxBackdrop.h"
#include "Game/World/PatternPlacement.h"
#include "Game/World/ProceduralQuadMesh.h"
#include "Game/World/SmallAnimators.h"
#include "Game/World/Terrain/ObjectPool.h"
#include "Game/World/Terrain/PlacementManager.h"
#include "Game/World/Terrain/TerrainWorld.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/EngineServicesBindings.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"
#include "Tests/Game/World/WorldTestSupport.h"

#include <cmath>

using ZorvaEngine::Color;
using ZorvaEngine::Quaternion;
using ZorvaEngine::Vector2;
using ZorvaEngine::Vector3;

namespace
{
// Shared helpers for the tests below. The usual order is to create an inactive object, add
// components, fill their fields, activate it and then run frames, because the components read
// their settings when they start.
class AmbientWorldTest : public WorldPlayerTest
{
  protected:
    template <class T> T* Add(ZorvaEngine::GameObject* object, const char* className)
    {
        // The cast gives null both when no component was added and when it has another type, which
        // is why several tests assert on the result before using it.
        return dynamic_cast<T*>(object->AddComponent(flowtext::Str(className)));
    }
    // An inactive object at the point; activate it after configuring.
    ZorvaEngine::GameObject* NewAt(const char* name, Vector3 at)
    {
        ZorvaEngine::GameObject* object = NewObject(name);
        object->get_transform()->set_position(at);
        // Components added from here on join an inactive object, so their start-up waits for
        // SetActive(true) and finds the fields the test has set.
        object->SetActive(false);
        return object;
    }
    // A readable texture whose pixels the function colours (x, y from the bottom left).
    ZorvaEngine::Texture2D* NewPattern(int32_t width, int32_t height, bool (*dark)(int32_t x, int32_t y))
    {
        ZorvaEngine::Texture2D* texture = ZorvaEngine::Texture2D::Create(width, height, 5, false);
        // The handle goes into the fixture's list and so outlives this call, unlike the local
        // pointer.
        m_Kept.push_back(scripthost::Heap::NewHandle(texture));
        auto* native = ScriptingObjectToObject<::Texture2D>(texture);
        uint8_t* pixels = native->GetRawImageData();
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
            {
                // Rows are packed with four bytes per pixel: in a 3 wide texture, pixel (2, 1)
                // starts at byte (1 * 3 + 2) * 4 = 20. The cast makes the product size_t rather
                // than int32_t.
                uint8_t* p = pixels + (static_cast<size_t>(y) * width + x) * 4;
                const uint8_t v = dark(x, y) ? 0 : 255;
                // The first byte is 255 for both kinds of pixel; only the other three differ. A
                // dark pixel is 255, 0, 0, 0 and a white one 255 throughout.
                p[0] = 255;
                p[1] = p[2] = p[3] = v;
            }
        return texture;
    }
    // Level 0's slope, enabled and restarted as a run starts it.
    TerrainWorld* StartSlope()
    {
        TerrainWorld* slope = TerrainWorld::Get(0);
        // A fatal ASSERT needs a function returning void, so a missing slope is recorded here and
        // null is returned; a caller that uses the pointer has to check it.
        EXPECT_NE(nullptr, slope);
        if (slope != nullptr)
        {
            slope->set_enabled(true);
            slope->Restart();
        }
        return slope;
    }
    // Compares axis by axis, not by distance, and includes the limit itself. A tolerance of 0
    // therefore demands exact equality, and a NaN coordinate never counts as near.
    static bool Near(const Vector3& a, const Vector3& b, float tolerance = 1e-4f)
    {
        return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
               std::fabs(a.z - b.z) <= tolerance;
    }
};
} // namespace

// ---- The backdrop ----

TEST_F(AmbientWorldTest, LevelZerosBackdropFillsTheViewsWidthAtEveryCameraXAndSlidesWithTheCameraHeight)
{
    ParallaxBackdrop* backdrop = ParallaxBackdrop::Live();
    ASSERT_NE(nullptr, backdrop) << "level 0's backdrop";
    ZorvaEngine::Camera* camera = ZorvaEngine::Camera::get_main();
    ASSERT_TRUE(IsLive(camera));
    // One frame runs before anything is read, so that the backdrop has been hung and placed by its
    // own update.
    Frame(0.05);
    ZorvaEngine::Transform* quad = backdrop->get_transform();
    EXPECT_EQ(camera->get_transform(), quad->get_parent()) << "it hangs from the main camera";
    ASSERT_GT(backdrop->verticalRange, 0.0f);
    // The quad is expected one unit in front of the far clip plane. The same depth is used below
    // to find the view's edges, since a perspective view is wider the farther away it is measured.
    const float depth = camera->get_farClipPlane() - 1.0f;
    EXPECT_NEAR(depth, quad->get_localPosition().z, 1e-3f);
    // The positions cover the origin, a fraction, a far point and a negative x, where fmod keeps
    // the sign and the expected texture offset turns negative too.
    for (float x : {0.0f, 137.5f, 4096.0f, -2500.0f})
    {
        SCOPED_TRACE(x);
        camera->get_transform()->set_position(Vector3(x, 0.0f, -10.0f));
        Frame(0.05);
        // Viewport x runs from 0 at the left edge to 1 at the right, so these two points span the
        // view at mid height and at the quad's depth.
        const Vector3 left = camera->ViewportToWorldPoint(Vector3(0.0f, 0.5f, depth));
        const Vector3 right = camera->ViewportToWorldPoint(Vector3(1.0f, 0.5f, depth));
        const Vector3 centre = quad->get_position();
        // Half the scale is half the width only for a mesh one unit wide under a camera that is
        // not scaled itself.
        const float half = quad->get_localScale().x * 0.5f;
        // The view's width at the quad's depth, to the float rounding of a far plane's coordinates.
        const float slack = 1e-3f * (right.x - left.x);
        EXPECT_LE(centre.x - half, left.x + slack);
        EXPECT_GE(centre.x + half, right.x - slack);
        // At height 0 and above the top edges line up.
        EXPECT_NEAR(-backdrop->verticalRange, quad->get_localPosition().y, 1e-3f);
        if (backdrop->material != nullptr)
        {
            // The scroll is the camera's x in units of textureScrollDistance with whole turns
            // dropped: one and a quarter distances give 0.25.
            EXPECT_NEAR(std::fmod(x / backdrop->textureScrollDistance, 1.0f),
                        backdrop->material->get_mainTextureOffset().x, 1e-6f);
        }
    }
    // Below height 0 it rises by the parallax per unit, up to +verticalRange.
    camera->get_transform()->set_position(Vector3(0.0f, -10.0f, -10.0f));
    Frame(0.05);
    // This is the unclamped part of the slide, so it holds only while 10 * verticalParallax is at
    // most 2 * verticalRange, the whole way from the lowest to the highest position.
    EXPECT_NEAR(-backdrop->verticalRange + 10.0f * backdrop->verticalParallax, quad->get_localPosition().y, 1e-3f);
    camera->get_transform()->set_position(Vector3(0.0f, -1.0e6f, -10.0f));
    // A million units down is meant to overshoot the slide, so the result has to be the clamp at
    // +verticalRange.
    Frame(0.05);
    EXPECT_NEAR(backdrop->verticalRange, quad->get_localPosition().y, 1e-3f);
    // Every layer of level 0 placed its items under the quad.
    ASSERT_NE(nullptr, backdrop->layers);
    for (int32_t i = 0; i < backdrop->layers->GetLength(); ++i)
        EXPECT_FALSE((*backdrop->layers)[i]->items.empty()) << i;
}

// Follows the static instance through two swaps. The scene's backdrop must stay for a plain theme,
// give way to a copy for a theme with a prefab, and that copy must give way to the next one, while
// the prefab is left alone.
TEST_F(AmbientWorldTest, AThemeWithItsOwnBackdropReplacesTheScenesThroughTheInstance)
{
    ParallaxBackdrop* level = ParallaxBackdrop::Live();
    ASSERT_NE(nullptr, level) << "level 0's backdrop";
    ZorvaEngine::GameObject* levelObject = level->get_gameObject();

    // A theme without a backdrop of its own keeps the scene's.
    ThemeItem* plain = NewBehaviour<ThemeItem>("Plain Theme");
    plain->Activate(nullptr);
    Frame(0.05);
    EXPECT_EQ(level, ParallaxBackdrop::Live());
    EXPECT_TRUE(IsLive(levelObject));

    // The theme's backdrop prefab, standing for an asset outside the scene: its own Awake made it the instance,
    // which goes back to the level's as a prefab asset would never have taken it.
    ZorvaEngine::GameObject* prefab = NewObject("Theme Backdrop");
    auto* prefabBackdrop = prefab->AddComponent<ParallaxBackdrop>();
    ASSERT_NE(nullptr, prefabBackdrop);
    // Without this the prefab's component would still be the instance, and the activation below
    // would replace the prefab instead of the level's backdrop.
    ParallaxBackdrop::instance = level;
    ThemeItem* themed = NewBehaviour<ThemeItem>("Backdrop Theme");
    themed->backdropPrefab = prefab;
    themed->Activate(nullptr);
    // Liveness is checked only after a frame, in which the destruction requested by the activation
    // is carried out.
    Frame(0.05);
    EXPECT_FALSE(IsLive(levelObject)) << "the scene's backdrop is destroyed";
    ParallaxBackdrop* swapped = ParallaxBackdrop::Live();
    ASSERT_NE(nullptr, swapped) << "the old backdrop's destruction after the copy woke keeps the copy as instance";
    EXPECT_NE(level, swapped);
    EXPECT_NE(prefabBackdrop, swapped);
    // The "(Clone)" suffix shows that the new instance was instantiated from the prefab and is not
    // the prefab itself.
    EXPECT_EQ("Theme Backdrop(Clone)", NameOf(swapped->get_gameObject()));
    EXPECT_TRUE(IsLive(prefab)) << "the prefab itself stays";

    // A second swap replaces the copy in turn.
    ZorvaEngine::GameObject* firstCopy = swapped->get_gameObject();
    themed->Activate(nullptr);
    Frame(0.05);
    EXPECT_FALSE(IsLive(firstCopy));
    ASSERT_NE(nullptr, ParallaxBackdrop::Live());
    EXPECT_NE(swapped, ParallaxBackdrop::Live());
    // Current is static and would otherwise carry this test's theme into later ones.
    ThemeItem::Current = nullptr;
}

// Drives a layer by hand, outside the backdrop's own list, so that its spread, speed and item
// positions can be chosen. It borrows the prefabs of level 0's first layer and uses the live quad
// as parent.
TEST_F(AmbientWorldTest, ALayerWrapsAnItemAtItsLeftLimitAndPlacesNothingWhenItsFirstXReachesItsEnd)
{
    ParallaxBackdrop* backdrop = ParallaxBackdrop::Live();
    ASSERT_NE(nullptr, backdrop);
    ASSERT_TRUE(backdrop->layers != nullptr && backdrop->layers->GetLength() > 0);
    ParallaxLayer* source = (*backdrop->layers)[0];
    auto* layer = scripthost::Heap::New<ParallaxLayer>(&scripthost::ClassOf<ParallaxLayer>());
    m_Kept.push_back(scripthost::Heap::NewHandle(layer));
    layer->prefabs = source->prefabs;
    // A negative spread puts the first x beyond the end.
    layer->spread = -1000.0f;
    // A fixed seed makes the random placement in Populate the same on each run.
    ZorvaEngine::SeedRandomGenerator(7);
    layer->Populate(backdrop->get_transform());
    EXPECT_TRUE(layer->items.empty());

    layer->spread = 100.0f;
    // With no speed, Scroll does not shift the item, so the change of x seen below can come only
    // from the wrap.
    layer->speed = 0.0f;
    layer->Populate(backdrop->get_transform());
    ASSERT_FALSE(layer->items.empty());
    ZorvaEngine::Transform* item = layer->items[0];
    // The item is put exactly on the left limit, which shows that the limit is inclusive: x equal
    // to left already wraps to right, while the height of 0.25 is kept.
    item->set_localPosition(Vector3(layer->left, 0.25f, layer->z));
    layer->Scroll();
    EXPECT_FLOAT_EQ(layer->right, item->get_localPosition().x);
    EXPECT_FLOAT_EQ(0.25f, item->get_localPosition().y);
}

// Checks ScrollingTexture first with its scrollDistance untouched, where dividing by it would be
// meaningless, and then with a distance of 10000.
TEST_F(AmbientWorldTest, TextureScrollingFollowsTheCameraXAndAZeroDistanceDoesNotScroll)
{
    ZorvaEngine::GameObject* object = NewTexturedObject("Scrolling", 4, 4);
    auto* scrolling = object->AddComponent<ScrollingTexture>();
    auto* renderer = dynamic_cast<ZorvaEngine::Renderer*>(object->get_renderer());
    scrolling->material = renderer->get_sharedMaterial();
    // Both parts start away from zero, so a component that wrote an offset anyway, or reset y
    // while scrolling x, would be noticed.
    scrolling->material->set_mainTextureOffset(Vector2(0.3f, 0.7f));
    object->SetActive(true);
    ZorvaEngine::Transform* camera = GameCameraTransform();
    ASSERT_NE(nullptr, camera);
    camera->set_position(Vector3(125.0f, 0.0f, -10.0f));
    Frame(0.05);
    EXPECT_FLOAT_EQ(0.3f, scrolling->material->get_mainTextureOffset().x) << "no distance: no scroll";
    EXPECT_FLOAT_EQ(0.7f, scrolling->material->get_mainTextureOffset().y);
    scrolling->scrollDistance = 10000.0f;
    // With a distance of 10000, x = 10000 is one full turn and gives 0, -2500 gives -0.25 with its
    // sign kept, and 12500 is 1.25 turns and gives 0.25. The first entry names std::pair so that
    // the bare braces after it have a type.
    for (const auto& [x, offset] : {std::pair{10000.0f, 0.0f}, {-2500.0f, -0.25f}, {12500.0f, 0.25f}})
    {
        camera->set_position(Vector3(x, 0.0f, -10.0f));
        Frame(0.05);
        EXPECT_NEAR(offset, scrolling->material->get_mainTextureOffset().x, 1e-6f) << x;
        EXPECT_FLOAT_EQ(0.7f, scrolling->material->get_mainTextureOffset().y);
    }
}

// ---- Ambient behaviours ----

TEST_F(AmbientWorldTest, AnUpdraftLiftsMostAtItsBaseCentreAndNotAtItsTopOrBeyondItsSides)
{
    // The box is 8 wide and 20 high with its centre raised by 10, so it stands on the object's
    // position: it reaches from y 50 to 70 and from x 96 to 104. Hence the zoneHeight of 20 and
    // halfWidth of 4 expected after the first frame.
    ZorvaEngine::GameObject* zoneObject = NewAt("Updraft", Vector3(100.0f, 50.0f, 0.0f));
    auto* box = Add<ZorvaEngine::BoxCollider>(zoneObject, "BoxCollider");
    ASSERT_NE(nullptr, box);
    box->set_isTrigger(true);
    box->set_size(Vector3(8.0f, 20.0f, 4.0f));
    box->set_center(Vector3(0.0f, 10.0f, 0.0f));
    auto* zone = zoneObject->AddComponent<UpdraftZone>();
    zoneObject->SetActive(true);
    Frame(0.05);
    EXPECT_FLOAT_EQ(20.0f, zone->zoneHeight);
    EXPECT_FLOAT_EQ(4.0f, zone->halfWidth);

    ZorvaEngine::GameObject* gliderObject = NewAt("Glider", Vector3(100.0f, 50.0f, 0.0f));
    auto* sphere = Add<ZorvaEngine::Collider>(gliderObject, "SphereCollider");
    auto* glider = gliderObject->AddComponent<GliderFlight>();
    gliderObject->SetActive(true);
    ASSERT_NE(nullptr, sphere);
    // The expected winds fit 10 * (1 - height / 20) * (1 - |x| / 4), with nothing beyond the
    // sides. At offset (2, 10) that is 10 * 0.5 * 0.5 = 2.5; at (0, 20) the height factor is 0; at
    // x = 6 the point lies outside the half width of 4.
    const struct
    {
        Vector3 offset;
        float wind;
    } cases[] = {{{0.0f, 0.0f, 0.0f}, 10.0f},
                 {{0.0f, 20.0f, 0.0f}, 0.0f},
                 {{2.0f, 10.0f, 0.0f}, 2.5f},
                 {{6.0f, 0.0f, 0.0f}, 0.0f}};
    for (const auto& c : cases)
    {
        // Packs the offset into one number for the failure message: (2, 10) shows as 210.
        SCOPED_TRACE(c.offset.x * 100.0f + c.offset.y);
        // The glider is shared by the cases, so its wind is cleared to keep one case's lift out of
        // the next one's result.
        glider->wind = Vector3(0.0f, 0.0f, 0.0f);
        gliderObject->get_transform()->set_position(Vector3(100.0f, 50.0f, 0.0f) + c.offset);
        // The handler is called directly and no frame runs in between, so the wind read next comes
        // from exactly one call and does not depend on the physics step.
        zone->OnTriggerStay(sphere);
        EXPECT_FLOAT_EQ(c.wind, glider->wind.y);
    }
}

// Stands a key press in for the shake and follows emitTimer through a first press, a second one in
// mid-emission and the final run-out.
TEST_F(AmbientWorldTest, AShakeDuringAnEmissionRestartsTheFullDuration)
{
    ZorvaEngine::GameObject* object = NewAt("Snow Burst", Vector3(0.0f, 0.0f, 0.0f));
    auto* emitter = Add<ZorvaEngine::ParticleEmitter>(object, "EllipsoidParticleEmitter");
    auto* shake = object->AddComponent<ShakeEmitter>();
    object->SetActive(true);
    Frame(0.1);
    ASSERT_EQ(emitter, shake->emitter);
    // Emission is switched off first, so that finding it on after the press proves that the press
    // started it.
    emitter->set_emit(false);
    InputManager& input = GetInputManager();
    // The key is down for one frame and then released, so the second call counts as a new press
    // and not as a key still held.
    auto press = [&]
    {
        input.SetKeyState(115, true);
        Frame(0.1);
        input.SetKeyState(115, false);
    };
    press();
    // The frame that sees the press leaves the full 2 seconds on the timer; its own 0.1 is not
    // taken off yet.
    EXPECT_FLOAT_EQ(2.0f, shake->emitTimer);
    EXPECT_TRUE(emitter->get_emit());
    RunFor(1.5, 0.1);
    // 2.0 - 1.5 leaves 0.5. The tolerance covers the rounding of fifteen separate subtractions of
    // 0.1.
    EXPECT_NEAR(0.5f, shake->emitTimer, 1e-4f);
    press();
    // The second press sets the timer instead of adding to it: 2.0, not 0.5 + 2.0 = 2.5.
    EXPECT_FLOAT_EQ(2.0f, shake->emitTimer) << "the full duration again";
    // Brackets the end of the emission: 1.9 seconds after the second press 0.1 is left and the
    // emitter still runs, and the next 0.2 take the timer past zero.
    RunFor(1.9, 0.1);
    EXPECT_TRUE(emitter->get_emit());
    RunFor(0.2, 0.1);
    EXPECT_FALSE(emitter->get_emit());
}

TEST_F(AmbientWorldTest, ASkierStayingNearTheCritterKeepsPostponingItsSettle)
{
    ZorvaEngine::Camera* camera = ZorvaEngine::Camera::get_main();
    const Vector3 view = camera->get_transform()->get_position();
    // The critter sits at the camera's x and y but at depth 0, in the middle of the view, and the
    // skier one unit beside it.
    const Vector3 at(view.x, view.y, 0.0f);
    ZorvaEngine::GameObject* critterObject = NewAt("Critter", at);
    auto* emitter = Add<ZorvaEngine::ParticleEmitter>(critterObject, "EllipsoidParticleEmitter");
    auto* critter = critterObject->AddComponent<VariantCritter>();
    critter->emitter = emitter;
    critterObject->SetActive(true);
    emitter->set_emit(true);

    ZorvaEngine::GameObject* skierObject = NewAt("Passing Skier", at + Vector3(1.0f, 0.0f, 0.0f));
    auto* motor = skierObject->AddComponent<CircleCollider>();
    // Without gravity the skier stays beside the critter instead of falling away during the second
    // of waiting.
    motor->gravity = 0.0f;
    skierObject->AddComponent<Skier>();
    skierObject->SetActive(true);
    // Confirms that the activated skier is in the shared list; with nobody listed, the wait below
    // would prove nothing.
    ASSERT_FALSE(Skier::GetAll().empty());
    // Near for a second: each frame pushes the settle 0.2 s ahead.
    RunFor(1.0, 0.05);
    EXPECT_TRUE(emitter->get_emit()) << "not settled while the skier stays";
    skierObject->SetActive(false);
    // Only 0.1 of the 0.2 seconds has gone by here, so the emitter must still be on. The next 0.2
    // bring the total to 0.3, past the settle.
    Frame(0.1);
    EXPECT_TRUE(emitter->get_emit());
    RunFor(0.2, 0.05);
    EXPECT_FALSE(emitter->get_emit()) << "settled 0.2 s after the skier was last near";
    // The startle follows 1.3 s later.
    RunFor(1.4, 0.05);
    // About 1.7 seconds have passed since the skier was near, beyond the 0.2 + 1.3 = 1.5 at which
    // the startle turns the emitter back on.
    EXPECT_TRUE(emitter->get_emit());
}

// Two components that hide or show objects: ThemeGate by comparing its list of themes with the
// selected one, and ItemChanceToggle by an item, a chance and its own position.
TEST_F(AmbientWorldTest, TheThemeGateAndTheItemToggleFollowTheStore)
{
    ItemStore* store = ItemStore::Live();
    ASSERT_NE(nullptr, store) << "level 0's item store";
    // An item the store holds: the current choice of one of its groups.
    Item* held = nullptr;
    // Stops at the first group that has items and makes its first item the group's selection, so
    // the test does not depend on which items a saved state had chosen. Null entries in Groups are
    // not expected.
    for (int32_t i = 0; held == nullptr && store->Groups != nullptr && i < store->Groups->GetLength(); ++i)
        if (ItemGroup* group = (*store->Groups)[i]; group->Count() > 0)
            held = group->Selected = group->At(0);
    ASSERT_NE(nullptr, held);

    ZorvaEngine::GameObject* gated = NewAt("Gated", Vector3(0.0f, 0.0f, 0.0f));
    gated->AddComponent<ThemeGate>();
    ZorvaEngine::GameObject* listed = NewAt("Listed", Vector3(0.0f, 0.0f, 0.0f));
    auto* listedGate = listed->AddComponent<ThemeGate>();
    // A list of one theme that nobody selected: not empty, yet still no match. The gate without a
    // list beside it covers the empty case.
    listedGate->themes = scripthost::NewArrayOf<ThemeItem*>(&scripthost::ClassOf<ThemeItem>(), 1);
    (*listedGate->themes)[0] = NewBehaviour<ThemeItem>("Unselected Theme");
    gated->SetActive(true);
    listed->SetActive(true);
    Frame(0.05);
    EXPECT_FALSE(gated->get_activeSelf()) << "an empty list hides its object";
    EXPECT_FALSE(listed->get_activeSelf()) << "the selected theme is not listed";

    const struct
    {
        float x;
        bool held;
        bool shown;
    } cases[] = {{0.0f, true, false}, {0.5f, true, true}, {5.0f, false, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.x);
        ZorvaEngine::GameObject* shown = NewObject("Shown");
        ZorvaEngine::GameObject* hidden = NewObject("Hidden");
        ZorvaEngine::GameObject* object = NewAt("Toggle", Vector3(c.x, 0.0f, 0.0f));
        auto* toggle = object->AddComponent<ItemChanceToggle>();
        toggle->item = c.held ? held : nullptr;
        toggle->shownObject = shown;
        toggle->hiddenObject = hidden;
        toggle->chance = 1.0f;
        object->SetActive(true);
        Frame(0.05);
        EXPECT_EQ(c.shown, shown->get_activeSelf());
        // Exactly one of the two objects is active in each case, so the toggle must write both and
        // not just the one it shows.
        EXPECT_EQ(!c.shown, hidden->get_activeSelf());
    }
}

TEST_F(AmbientWorldTest, TheVertexColourSetterLeavesVerticesPastItsListTransparentBlack)
{
    ZorvaEngine::GameObject* object = NewTexturedObject("Painted", 4, 4);
    object->AddComponent<ProceduralQuadMesh>();
    auto* setter = object->AddComponent<VertexColourSetter>();
    // Two colours for a quad of four vertices: the first two vertices take red and green, and the
    // other two must come out with all four components zero, alpha included, rather than white or
    // a repeat of the list.
    setter->colours = scripthost::NewArrayOf<Color>(&scripthost::ClassOf<Color>(), 2);
    (*setter->colours)[0] = Color(1.0f, 0.0f, 0.0f, 1.0f);
    (*setter->colours)[1] = Color(0.0f, 1.0f, 0.0f, 1.0f);
    object->SetActive(true);
    Frame(0.05);
    const std::vector<Color> colors = Elements<Color>(FilterOf(object)->get_mesh()->get_colors());
    ASSERT_EQ(4u, colors.size());
    EXPECT_EQ(1.0f, colors[0].r);
    EXPECT_EQ(1.0f, colors[1].g);
    for (size_t i = 2; i < 4; ++i)
        EXPECT_TRUE(colors[i].r == 0.0f && colors[i].g == 0.0f && colors[i].b == 0.0f && colors[i].a == 0.0f) << i;
}

// ---- Animators ----

TEST_F(AmbientWorldTest, ZeroAmplitudesMoveNothingAndARotationWobbleWithoutAngleWobblesPositionOnly)
{
    // The two objects separate the settings: one has no position amplitude, the other keeps a
    // position amplitude of 0.5 but has no angle.
    ZorvaEngine::GameObject* still = NewAt("Still", Vector3(1.0f, 2.0f, 3.0f));
    auto* wobble = still->AddComponent<PositionWobble>();
    wobble->amplitude = 0.0f;
    ZorvaEngine::GameObject* turning = NewAt("Turning", Vector3(4.0f, 5.0f, 6.0f));
    auto* rotation = turning->AddComponent<RotationWobble>();
    rotation->angleAmplitude = 0.0f;
    rotation->amplitude = 0.5f;
    still->SetActive(true);
    turning->SetActive(true);
    bool moved = false;
    for (int i = 0; i < 20; ++i)
    {
        Frame(0.1);
        // The tolerance is 0 on purpose: a zero amplitude must leave the position bit for bit
        // equal in value, not merely close to it.
        EXPECT_TRUE(Near(Vector3(1.0f, 2.0f, 3.0f), still->get_transform()->get_localPosition(), 0.0f));
        const Quaternion q = turning->get_transform()->get_localRotation();
        EXPECT_TRUE(q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && q.w == 1.0f);
        // One moved frame is enough. A wobble passes through its rest position, so demanding
        // movement in each of the 20 frames could fail by coincidence.
        moved = moved || !Near(Vector3(4.0f, 5.0f, 6.0f), turning->get_transform()->get_localPosition());
    }
    EXPECT_TRUE(moved) << "the position wobbles (real time advances with the clock)";
}

// MotionTilt measures the distance from lastPosition, which it updates only when the move is large
// enough. Three moves of 0.1 each, with a threshold of 0.25, show that slow motion adds up instead
// of being ignored for good.
TEST_F(AmbientWorldTest, AMotionTiltFrameBelowMinMoveKeepsTheTargetAndTheLastPosition)
{
    ZorvaEngine::GameObject* object = NewAt("Tilting", Vector3(0.0f, 0.0f, 0.0f));
    auto* tilt = object->AddComponent<MotionTilt>();
    object->SetActive(true);
    // The component needs these frames at rest to become ready and to take the origin as its
    // lastPosition.
    Frame(0.05);
    Frame(0.05);
    ASSERT_TRUE(tilt->ready);
    ZorvaEngine::Transform* transform = object->get_transform();
    // Down and to the right, 0.1 per frame.
    const Vector3 step(0.08f, -0.06f, 0.0f);
    transform->set_position(step);
    Frame(0.05);
    EXPECT_TRUE(Near(Vector3(0.0f, 0.0f, 0.0f), tilt->lastPosition));
    // A w of 1 is the identity rotation, so no tilt has been aimed at yet.
    EXPECT_FLOAT_EQ(1.0f, tilt->targetRotation.w);
    transform->set_position(step * 2.0f);
    Frame(0.05);
    EXPECT_TRUE(Near(Vector3(0.0f, 0.0f, 0.0f), tilt->lastPosition)) << "0.2 is still below 0.25";
    // Now 0.3 from the origin, past 0.25. The direction is (0.24, -0.18) / 0.3 = (0.8, -0.6),
    // which is where the target rotation must turn the x axis.
    transform->set_position(step * 3.0f);
    Frame(0.05);
    EXPECT_TRUE(Near(step * 3.0f, tilt->lastPosition)) << "the slow moves add up";
    const Vector3 right = tilt->targetRotation * Vector3(1.0f, 0.0f, 0.0f);
    EXPECT_NEAR(0.8f, right.x, 1e-4f);
    EXPECT_NEAR(-0.6f, right.y, 1e-4f);
}

// With its duration left unset the cycler has no time over which to blend: it moves on by one
// index per frame, and the widget keeps its colour although the list holds red, green and blue.
TEST_F(AmbientWorldTest, AColourCyclerWithoutDurationAdvancesEachFrameAndKeepsTheColour)
{
    ZorvaEngine::GameObject* object = NewAt("Cycling", Vector3(0.0f, 0.0f, 0.0f));
    auto* widget = object->AddComponent<Toolkit::UITextureWidget>();
    auto* cycler = object->AddComponent<WidgetColorCycler>();
    cycler->colors = scripthost::NewArrayOf<Color>(&scripthost::ClassOf<Color>(), 3);
    (*cycler->colors)[0] = Color(1.0f, 0.0f, 0.0f, 1.0f);
    (*cycler->colors)[1] = Color(0.0f, 1.0f, 0.0f, 1.0f);
    (*cycler->colors)[2] = Color(0.0f, 0.0f, 1.0f, 1.0f);
    ASSERT_NE(nullptr, widget);
    const Color before = widget->GetColor();
    object->SetActive(true);
    Frame(0.05);
    // The first value, 1, is the result of the frame before the loop; each pass checks and then
    // advances. Index 2 is the last of three, so 0 follows it.
    for (int32_t expected : {1, 2, 0, 1})
    {
        EXPECT_EQ(expected, cycler->index);
        Frame(0.05);
    }
    const Color after = widget->GetColor();
    EXPECT_TRUE(before.r == after.r && before.g == after.g && before.b == after.b && before.a == after.a);
}

TEST_F(AmbientWorldTest, TheFrameStepperAndTheTimedDespawnKeepTheirClocks)
{
    ZorvaEngine::GameObject* object = NewTexturedObject("Stepping", 4, 4);
    auto* stepper = object->AddComponent<TextureFrameStepper>();
    object->SetActive(true);
    // A short first frame lets the stepper start and fetch its material before the pointer is
    // asserted.
    Frame(0.01);
    ASSERT_NE(nullptr, stepper->material);
    // Read half-way through each frame's interval.
    RunFor(0.25, 0.125);
    // The reads fall at about 0.26, 0.76, 1.26 and 1.76 seconds, inside successive half-second
    // intervals, so rounding cannot tip a read over a boundary. The offset grows by 0.5 a step and
    // is not wrapped at 1.
    for (float expected : {0.0f, 0.5f, 1.0f, 1.5f})
    {
        EXPECT_FLOAT_EQ(expected, stepper->material->get_mainTextureOffset().x);
        RunFor(0.5, 0.125);
    }

    ZorvaEngine::GameObject* timed = NewAt("Timed", Vector3(0.0f, 0.0f, 0.0f));
    auto* despawn = timed->AddComponent<TimedDespawn>();
    timed->SetActive(true);
    // Half a second of the component's own delay is used up first, to show that DespawnAfter
    // starts a new 2 second count: still active after 1.0, gone after 2.2.
    RunFor(0.5, 0.1);
    despawn->DespawnAfter(2.0f);
    RunFor(1.0, 0.1);
    EXPECT_TRUE(timed->get_activeSelf()) << "the first delay no longer counts";
    RunFor(1.2, 0.1);
    // Both a destroyed and a merely deactivated object pass. IsLive comes first so that a
    // destroyed object is not asked for its state.
    EXPECT_FALSE(IsLive(timed) && timed->get_activeSelf()) << "gone after the new delay";
}

TEST_F(AmbientWorldTest, ANumberLabelCountsDigitsAndSeparators)
{
    ZorvaEngine::GameObject* object = NewObject("Label");
    auto* mesh = Add<ZorvaEngine::TextMesh>(object, "TextMesh");
    ASSERT_NE(nullptr, mesh);
    // The width of one digit, so the table can give widths in digits whatever the character size
    // is.
    const float w = mesh->get_characterSize() * 5.0f;
    // A separator counts half a digit and a minus sign a whole one: 1000 is 4 + 0.5 = 4.5, 1000000
    // is 7 + 2 * 0.5 = 8, and -1000 is 1 + 4 + 0.5 = 5.5. The digit count leaves the sign out, and
    // 0 has one digit.
    const struct
    {
        int32_t value;
        int32_t digits;
        float width;
    } cases[] = {{1, 1, 1.0f},       {9, 1, 1.0f}, {10, 2, 2.0f}, {99, 2, 2.0f},   {1000, 4, 4.5f},
                 {1000000, 7, 8.0f}, {0, 1, 1.0f}, {-5, 1, 2.0f}, {-1000, 4, 5.5f}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.digits, NumberLabelSizer::DigitCount(c.value)) << c.value;
        EXPECT_FLOAT_EQ(c.width * w, NumberLabelSizer::NumberWidth(mesh, c.value)) << c.value;
    }
}

// ---- Chain and skimmer ----

TEST_F(AmbientWorldTest, AFreshChainLiesStraightLeftOfTheBodyAndAStraightChainGetsNoBend)
{
    // Far above the ground and without gravity, so that neither terrain nor falling disturbs the
    // layout.
    ZorvaEngine::GameObject* object = NewAt("Sled", Vector3(10.0f, 500.0f, 0.0f));
    auto* chain = object->AddComponent<ChainMotor>();
    chain->gravity = 0.0f;
    chain->worldIndex = 0;
    object->SetActive(true);
    // The count of 2 and the spacing of 1 are the component's defaults; halfSegment is half that
    // spacing. Particle 0 is the one nearest the body.
    ASSERT_EQ(2u, chain->particles.size());
    EXPECT_TRUE(Near(Vector3(9.0f, 500.0f, 0.0f), chain->particles[0].position));
    EXPECT_TRUE(Near(Vector3(8.0f, 500.0f, 0.0f), chain->particles[1].position));
    EXPECT_FLOAT_EQ(0.5f, chain->halfSegment);
    // Turned 90 degrees, the chain hangs below the body.
    object->SetActive(false);
    object->get_transform()->set_rotation(Quaternion::AngleAxis(90.0f, Vector3(0.0f, 0.0f, 1.0f)));
    object->SetActive(true);
    EXPECT_TRUE(Near(Vector3(10.0f, 499.0f, 0.0f), chain->particles[0].position));
    EXPECT_TRUE(Near(Vector3(10.0f, 498.0f, 0.0f), chain->particles[1].position));

    object->get_transform()->set_rotation(Quaternion::get_identity());
    // The rotation changed while the object was active, so the particles still hang downwards;
    // ResetMotion puts them back in line to the left before the solve.
    chain->ResetMotion();
    StartSlope();
    // A straight chain at rest has nothing to correct, so one solve must leave the body and both
    // particles where they were.
    chain->SolveChain(0.02f);
    EXPECT_TRUE(Near(Vector3(10.0f, 500.0f, 0.0f), object->get_transform()->get_position()));
    EXPECT_TRUE(Near(Vector3(9.0f, 500.0f, 0.0f), chain->particles[0].position));
    EXPECT_TRUE(Near(Vector3(8.0f, 500.0f, 0.0f), chain->particles[1].position));
    // Fixes the turning direction: a positive angle about +z takes +x to +y.
    EXPECT_TRUE(Near(ChainMotor::RotateAround(Vector3(1.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f), 90.0f,
                                              Vector3(0.0f, 0.0f, 1.0f)),
                     Vector3(0.0f, 1.0f, 0.0f)));
}

TEST_F(AmbientWorldTest, AChainParticleHittingTheFloorSlidesOnTowardsPlusX)
{
    TerrainWorld* slope = StartSlope();
    ASSERT_NE(nullptr, slope);
    float ground = 0.0f;
    ASSERT_TRUE(slope->SampleGround(20.0f, ground));
    // In view, so that the full sweep runs.
    ZorvaEngine::Camera::get_main()->get_transform()->set_position(Vector3(20.0f, ground, -10.0f));
    ZorvaEngine::GameObject* object = NewAt("Tail", Vector3(21.0f, ground + 0.6f, 0.0f));
    auto* chain = object->AddComponent<ChainMotor>();
    chain->particleCount = 1;
    chain->iterations = 0;
    chain->radius = 0.25f;
    object->SetActive(true);
    // A reference into the chain's own vector, so the checks after SolveChain see the solved
    // state. It holds only as long as the vector is not rebuilt.
    ChainParticle& particle = chain->particles[0];
    // Falling at 20 units per second onto the ground just below it.
    particle.position = Vector3(20.0f, ground + 0.3f, 0.0f);
    // The particle's centre is 0.3 above the ground and its radius 0.25, a gap of about 0.05,
    // while one step covers 20 * 0.02 = 0.4. The hit therefore falls inside this single step.
    particle.velocity = Vector3(0.0f, -20.0f, 0.0f);
    const float dt = 0.02f;
    chain->SolveChain(dt);
    ASSERT_TRUE(particle.contact.HasContact());
    // What remains between the two positions after the hit is the slide. It must be 0.4 long, the
    // whole step's distance, although only about 0.05 was free above the floor.
    const Vector3 slide = particle.position - particle.previousPosition;
    EXPECT_GT(slide.x, 0.0f) << "towards +x along the floor";
    EXPECT_NEAR(20.0f * dt, slide.get_magnitude(), 1e-3f) << "at its speed before the hit";
    // The impact speed is signed, negative meaning into the floor, and cannot exceed the fall's 20
    // in size; on sloping ground it is smaller.
    EXPECT_GT(particle.contact.impactSpeed, -20.0f - 1e-3f);
    EXPECT_LT(particle.contact.impactSpeed, 0.0f);
}

TEST_F(AmbientWorldTest, HalfWayThroughItsLifeTheSkimmersTrailIsHalfAsLongAndWide)
{
    StartSlope();
    ZorvaEngine::GameObject* object = NewAt("Skimmer", Vector3(5.0f, 200.0f, 0.0f));
    auto* trail = Add<ZorvaEngine::TrailRenderer>(object, "TrailRenderer");
    ASSERT_NE(nullptr, trail);
    // The trail's time and width are set before activation, so the skimmer starts from 2.0 and 0.8
    // and scales them down with age.
    trail->set_time(2.0f);
    trail->set_startWidth(0.8f);
    auto* skimmer = object->AddComponent<SlopeSkimmer>();
    object->SetActive(true);
    const float fixed = ZorvaEngine::Time::get_fixedDeltaTime();
    // Steps by the fixed interval and stops half a step short of 2.5, because the summed age may
    // land just under it and a plain comparison would then run one step too many.
    while (skimmer->age < 2.5f - fixed * 0.5f)
        Frame(fixed);
    EXPECT_NEAR(2.5f, skimmer->age, 1e-3f);
    // Half of the 5 second life leaves half of each starting value: 2.0 * 0.5 = 1.0 and 0.8 * 0.5
    // = 0.4.
    EXPECT_NEAR(1.0f, trail->get_time(), 1e-3f);
    EXPECT_NEAR(0.4f, trail->get_startWidth(), 1e-3f);
    EXPECT_LT(object->get_transform()->get_position().y, 200.0f) << "falling towards the surface";
    // 2.5 + 2.6 = 5.1 seconds, just past the end of the life.
    RunFor(2.6, 0.1);
    EXPECT_FALSE(IsLive(object) && object->get_activeSelf()) << "back to the pool after its lifetime";
}

// ---- Placement ----

TEST_F(AmbientWorldTest, TheFirstGroupIsAPatternAndAPlainRowOfNoObjectsIsDoneAtOnce)
{
    ZorvaEngine::GameObject* object = NewAt("Placer", Vector3(10.0f, 0.0f, 0.0f));
    auto* placer = object->AddComponent<GroundPatternPlacer>();
    // NewPattern takes a plain function pointer, which a lambda converts to only when it captures
    // nothing.
    ZorvaEngine::Texture2D* pattern = NewPattern(3, 2, [](int32_t, int32_t) { return true; });
    placer->patterns =
        scripthost::NewArrayOf<ZorvaEngine::Texture2D*>(&scripthost::ClassOf<ZorvaEngine::Texture2D>(), 1);
    (*placer->patterns)[0] = pattern;
    ThemeItem* theme = NewBehaviour<ThemeItem>("Patterned Theme");
    // The theme and the placer share one list, so the same 3 wide texture comes out whichever of
    // the two the placer draws from.
    theme->patternTextures = placer->patterns;
    ThemeItem::Current = theme;
    object->SetActive(true);
    placer->ChooseMode(0.0f);
    EXPECT_EQ(1, placer->mode);
    EXPECT_EQ(3, placer->count) << "the pattern's width";
    // A second choice straight after a pattern must give a plain row, whatever the lists offer.
    placer->ChooseMode(0.0f);
    EXPECT_EQ(0, placer->mode) << "plain rows until the next pattern";

    ZorvaEngine::GameObject* plainObject = NewAt("Plain", Vector3(10.0f, 0.0f, 0.0f));
    auto* plain = plainObject->AddComponent<GroundPatternPlacer>();
    plain->allowPatterns = false;
    plainObject->SetActive(true);
    plain->set = PlacementManager::Instance->sets != nullptr ? (*PlacementManager::Instance->sets)[0] : nullptr;
    ASSERT_NE(nullptr, plain->set);
    StartSlope();
    float ground = 0.0f;
    ASSERT_TRUE(TerrainWorld::Get(0)->SampleGround(10.0f, ground));
    plain->cursor = Vector3(10.0f, ground + 5.0f, 0.0f);
    // No row length was set on this placer, so Place has nothing to put down: it ends at once with
    // done set and placed still 0.
    plain->Place();
    EXPECT_TRUE(plain->done);
    EXPECT_EQ(0, plain->mode);
    EXPECT_EQ(0, plain->placed);
}

TEST_F(AmbientWorldTest, APatternChoiceWithoutATexturePlacesAPlainRow)
{
    ZorvaEngine::Texture2D* pattern = NewPattern(3, 2, [](int32_t, int32_t) { return true; });
    auto* one = scripthost::NewArrayOf<ZorvaEngine::Texture2D*>(&scripthost::ClassOf<ZorvaEngine::Texture2D>(), 1);
    (*one)[0] = pattern;
    auto* none = scripthost::NewArrayOf<ZorvaEngine::Texture2D*>(&scripthost::ClassOf<ZorvaEngine::Texture2D>(), 0);
    // Length 1 with its entry never assigned, so the list is not empty but its only pattern is
    // null.
    auto* missing = scripthost::NewArrayOf<ZorvaEngine::Texture2D*>(&scripthost::ClassOf<ZorvaEngine::Texture2D>(), 1);
    ThemeItem* emptyTheme = NewBehaviour<ThemeItem>("Patternless Theme");
    emptyTheme->patternTextures = none;
    ThemeItem* holeTheme = NewBehaviour<ThemeItem>("Missing Pattern Theme");
    holeTheme->patternTextures = missing;
    // Each case leaves both lists (the theme's and the placer's own) without a pattern to draw, whichever the
    // placer picks: the group it wanted as a pattern becomes a plain row of rowCount objects.
    const struct
    {
        const char* name;
        ThemeItem* theme;
        scripthost::ArrayOf<ZorvaEngine::Texture2D*>* own;
        int32_t easyCount;
        float ground;
    } cases[] = {
        {"no current theme, no own list", nullptr, nullptr, 0, 0.0f},
        {"no current theme, an empty own list", nullptr, none, 0, 0.0f},
        {"a theme without patterns, none easy above the limit", emptyTheme, one, 0, 50.0f},
        {"a theme whose pattern is missing, a missing own one", holeTheme, missing, 1, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ThemeItem::Current = c.theme;
        // Which list is drawn from varies between attempts, so each case is repeated on fresh
        // placers to exercise both the theme's and the placer's own.
        for (int attempt = 0; attempt < 8; ++attempt)
        {
            ZorvaEngine::GameObject* object = NewAt("Placer", Vector3(10.0f, 0.0f, 0.0f));
            auto* placer = object->AddComponent<GroundPatternPlacer>();
            placer->rowCount = 5;
            placer->patterns = c.own;
            placer->easyPatternCount = c.easyCount;
            placer->patternHeightLimit = 10;
            object->SetActive(true);
            // In the third case the ground of 50 lies above the limit of 10 and no pattern is
            // marked easy, so the placer's own valid texture must be passed over. The fourth case
            // allows one, but its entry is null.
            placer->ChooseMode(c.ground);
            EXPECT_EQ(0, placer->mode);
            EXPECT_EQ(nullptr, placer->pattern);
            EXPECT_EQ(5, placer->count);
            ZorvaEngine::Object::Destroy(object);
        }
    }
    // Below the height limit the same own list does give its pattern.
    ThemeItem::Current = emptyTheme;
    bool drew = false;
    // The theme's empty list can still be drawn, giving a plain row, so one attempt may miss. If
    // both lists were equally likely, 32 misses in a row would have a chance of 1 in 2 to the
    // power 32.
    for (int attempt = 0; attempt < 32 && !drew; ++attempt)
    {
        ZorvaEngine::GameObject* object = NewAt("Placer", Vector3(10.0f, 0.0f, 0.0f));
        auto* placer = object->AddComponent<GroundPatternPlacer>();
        placer->patterns = one;
        placer->patternHeightLimit = 10;
        object->SetActive(true);
        placer->ChooseMode(0.0f);
        // All three are compared together, since a mode of 1 alone would not show that the texture
        // came from this list with its width of 3 as the count.
        drew = placer->mode == 1 && placer->pattern == pattern && placer->count == 3;
        ZorvaEngine::Object::Destroy(object);
    }
    EXPECT_TRUE(drew);
    ThemeItem::Current = nullptr;
    // Lets the placers queued by Destroy go before the test ends.
    Frame(0.05);
}

// Runs a whole pattern through Place and counts the pool's spawn events, with a set whose limits
// are wide enough to reject nothing.
TEST_F(AmbientWorldTest, APatternsWhitePixelsPlaceNothingAndItsDarkOnesOneObjectEach)
{
    StartSlope();
    PlacementManager* manager = PlacementManager::Instance;
    ASSERT_NE(nullptr, manager);
    ZorvaEngine::GameObject* object = NewAt("Pattern", Vector3(30.0f, 0.0f, 0.0f));
    auto* placer = object->AddComponent<GroundPatternPlacer>();
    // Three columns of two rows: white, one dark, both dark.
    ZorvaEngine::Texture2D* pattern =
        NewPattern(3, 2, [](int32_t x, int32_t y) { return x == 2 || (x == 1 && y == 0); });
    placer->patterns =
        scripthost::NewArrayOf<ZorvaEngine::Texture2D*>(&scripthost::ClassOf<ZorvaEngine::Texture2D>(), 1);
    (*placer->patterns)[0] = pattern;
    ThemeItem* theme = NewBehaviour<ThemeItem>("Patterned Theme");
    theme->patternTextures = placer->patterns;
    ThemeItem::Current = theme;
    // A set without spacing rules of its own.
    ZorvaEngine::GameObject* marker = NewObject("Marker");
    auto* set = NewBehaviour<SpawnSet>("Marker Set");
    set->prefabs = scripthost::NewArrayOf<ZorvaEngine::GameObject*>(&scripthost::ClassOf<ZorvaEngine::GameObject>(), 1);
    (*set->prefabs)[0] = marker;
    // Three objects are expected, so 100 never caps them; the zero gaps and the range from -90 to
    // 90 degrees keep spacing and slope from dropping one.
    set->maxActive = 100;
    set->minGap = 0.0f;
    set->maxGap = 0.0f;
    set->minSlopeAngle = -90.0f;
    set->maxSlopeAngle = 90.0f;
    placer->set = set;
    // High enough that the ground's height does not rule the pattern out.
    placer->patternHeightLimit = 100000;
    object->SetActive(true);
    size_t spawned = 0;
    // The callback writes to a local by reference, so it has to be removed from the static event
    // while that local still exists.
    const auto token = ObjectPool::spawned.Add([&](ZorvaEngine::GameObject*) { ++spawned; });
    float ground = 0.0f;
    ASSERT_TRUE(TerrainWorld::Get(0)->SampleGround(30.0f, ground));
    placer->cursor = Vector3(30.0f, ground + 5.0f, 0.0f);
    placer->Place();
    EXPECT_EQ(1, placer->mode);
    EXPECT_TRUE(placer->done);
    // The count is read only after two more frames, so objects appearing late would show up as a
    // number above 3.
    Frame(0.05);
    Frame(0.05);
    ObjectPool::spawned.Remove(token);
    // Dark pixels per column are 0, 1 and 2, which makes 3 of the 6.
    EXPECT_EQ(3u, spawned);
}

// Fills an area around a player at x 1000 while the scatterer has placed nothing yet, then checks
// how Cull handles an object that vanished without its knowledge.
TEST_F(AmbientWorldTest, TheScatterersFirstObjectWalksFromTheOriginAndIsClampedToTheNearX)
{
    ZorvaEngine::GameObject* object = NewAt("Scatterer", Vector3(0.0f, 0.0f, 0.0f));
    auto* scatterer = object->AddComponent<SceneryScatterer>();
    ZorvaEngine::GameObject* prefab = NewObject("Pine");
    scatterer->prefabs =
        scripthost::NewArrayOf<ZorvaEngine::GameObject*>(&scripthost::ClassOf<ZorvaEngine::GameObject>(), 1);
    (*scatterer->prefabs)[0] = prefab;
    object->SetActive(true);
    const Vector3 player(1000.0f, 40.0f, 0.0f);
    // The two corners are the player's position plus the component's own offsets, so the expected
    // numbers below rest on its default area: near x 20 and far x 50.
    scatterer->Fill(player + scatterer->areaMin, player + scatterer->areaMax);
    ASSERT_GT(scatterer->count, 0);
    const Vector3 first = scatterer->spawned[0]->get_transform()->get_position();
    // The walk starts at x 0, so its first step ends far short of the area and is raised to the
    // near edge, 1000 + 20 = 1020. The height is the player's 40.
    EXPECT_FLOAT_EQ(1020.0f, first.x);
    EXPECT_FLOAT_EQ(40.0f, first.y);
    EXPECT_GE(first.z, 50.0f);
    // Runs to count, the number of objects in use, and holds each one to an x strictly below 1000
    // + 50.
    for (int32_t i = 0; i < scatterer->count; ++i)
        EXPECT_LT(scatterer->spawned[static_cast<size_t>(i)]->get_transform()->get_position().x, 1050.0f);
    // A pooled object destroyed elsewhere is dropped without a despawn.
    const int32_t before = scatterer->count;
    // DestroyImmediate acts at once, so Cull meets a dead entry without a frame in between. It
    // must drop that one entry alone and keep the others.
    ZorvaEngine::Object::DestroyImmediate(scatterer->spawned[0]);
    scatterer->Cull();
    EXPECT_EQ(before - 1, scatterer->count);
}
