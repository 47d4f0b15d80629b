// Halos and lens flares on the recording device: the halo fan's colour fade near the camera, the camera's culling
// mask and replacement shader, handles kept in order across deletes; the flare's elements along the line through
// the screen centre, the direction of a light at the centre, image rectangles by layout, a texture without texels,
// the fade towards the visibility target with and without a physics ray, and a camera without a flare layer.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Graphics/Shaders/ShaderLanguage.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Graphics/ShaderAssetTestSupport.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Draws halos and lens flares through a device that records instead of rendering, and compares the
// recorded vertices, draw modes and ray casts with values worked out by hand. SetUp provides one
// active camera and a HaloManager, and copies each drawn chunk into m_Draws, m_Modes and m_Masks
// for the tests to read. The tests that draw map the shaders themselves, so a missing shader can
// be tested too. Flares go through their own manager, which keeps their brightness per camera and
// moves it a step with each visibility update.
void AddEffectClasses()
{
    AddClassRegistration(EditorExtension::kClassID, &EditorExtension::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(GameObject::kClassID, &GameObject::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Component::kClassID, &Component::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Transform::kClassID, &Transform::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Behaviour::kClassID, &Behaviour::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Camera::kClassID, &Camera::RegisterClass, &Camera::InitializeClass, nullptr, nullptr);
    AddClassRegistration(LevelGameManager::kClassID, &LevelGameManager::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(HaloManager::kClassID, &HaloManager::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(FlareLayer::kClassID, &FlareLayer::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Flare::kClassID, &Flare::RegisterClass, nullptr, nullptr, nullptr);
}

// A physics stand-in for the occlusion ray: every ray hits, and the rays are recorded.
class HitEverything : public IRaycast
{
  public:
    // Reports a hit without filling in the hit record, so the code under test can rely on the
    // return value alone.
    bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, ColliderRayHit&) override
    {
        rays.push_back(ray);
        distances.push_back(maxDistance);
        masks.push_back(layerMask);
        return true;
    }
    std::vector<Ray> rays;
    std::vector<float> distances;
    std::vector<uint32_t> masks;
};

class HaloFlareTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        SetGfxDevice(&m_Device);
        // The capabilities are global: they are saved before the change below and put back in
        // TearDown, so it does not reach other tests.
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().hasFixedFunction = true;
        Lumaquill::ShaderLanguage::Initialize();
        m_Assets.Start(&AddEffectClasses);
        MakeRenderManager();
        GetRenderManager().StoreWindowArea(Rectf(0.0f, 0.0f, 64.0f, 64.0f));
        GameObject* owner = MakeGameObjectFromCode("Eye");
        m_Camera = static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Camera->Reset();
        m_Camera->SetNearClipPlane(0.5f);
        m_Camera->SetFarClipPlane(1000.0f);
        owner->AddComponentInternal(m_Camera);
        owner->Activate();
        GetRenderManager().SetActiveCamera(m_Camera);
        m_Halos =
            static_cast<HaloManager*>(Object::Produce(HaloManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Halos->Reset();
        m_Halos->AwakeAfterLoad(0);
        SetManagerInTable(kHaloManagerSlot, m_Halos);
        // Runs at each chunk draw and keeps a copy, so a later chunk cannot change what was saved.
        // Flare chunks pass through here as well; their test reads only the mode and the vertex
        // count. The lambda captures this fixture, so TearDown has to clear it.
        m_Device.dynamicVBO.onDrawChunk = [this]()
        {
            const RecordingDynamicVBO& vbo = m_Device.dynamicVBO;
            m_Modes.push_back(vbo.chunkRenderMode);
            m_Masks.push_back(vbo.chunkChannelMask);
            m_Draws.emplace_back(vbo.releasedVertices);
            std::memcpy(m_Draws.back().data(), vbo.vertexBytes.data(), vbo.releasedVertices * sizeof(HaloVertex));
        };
    }
    // The ray interface goes first, since a test may leave it pointing at a local that no longer
    // exists. The managers and assets go while the device is still set, and the capabilities are
    // restored last.
    void TearDown() override
    {
        SetIRaycast(nullptr);
        m_Device.dynamicVBO.onDrawChunk = nullptr;
        SetManagerInTable(kHaloManagerSlot, nullptr);
        DisposeFlareManager();
        DisposeRenderManager();
        m_Assets.Stop();
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }

    // Registers a minimal shader under the name the halo code looks up. Until a test calls this,
    // RenderHalos draws nothing.
    void MapHaloShader()
    {
        m_Assets.MakeShader("Shader \"Hidden/Internal-Halo\" { SubShader { Pass { ZWrite Off } } }");
    }
    void MapFlareShader()
    {
        m_Assets.MakeShader("Shader \"Hidden/Internal-Flare\" { SubShader { Pass { ZWrite Off } } }");
    }

    int AddHalo(const Vector3f& position, float size, uint32_t layerMask)
    {
        const int handle = m_Halos->AddHalo();
        const uint8_t color[4] = {200, 100, 50, 255};
        m_Halos->UpdateHalo(handle, position, color, size, layerMask);
        return handle;
    }

    // A width or height of 0 skips InitTexture, which gives the flare a texture without texels.
    Flare* MakeFlare(int width, int height)
    {
        Texture2D* texture =
            static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        texture->Reset();
        if (width > 0 && height > 0)
            texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1);
        Flare* flare = static_cast<Flare*>(Object::Produce(Flare::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        flare->m_FlareTexture = PPtr<Object>(texture->GetInstanceID());
        return flare;
    }

    GfxCapabilities m_SavedCaps;
    CombinerRecordingGfxDevice m_Device;
    ShaderAssetScene m_Assets;
    Camera* m_Camera = nullptr;
    HaloManager* m_Halos = nullptr;
    std::vector<int> m_Modes;
    std::vector<uint32_t> m_Masks;
    std::vector<std::vector<HaloVertex>> m_Draws;
};

constexpr uint32_t kColorChannels =
    (1u << kVertexChannelVertex) | (1u << kVertexChannelColor) | (1u << kVertexChannelTexCoord0);
} // namespace

// The fade is (distance - size) / size, limited to 1 and turned into a byte f; colours scale by (f
// + 1) / 256. At depth -3 and size 2 it is 0.5, so f = 128 and 200 becomes 200 x 129 / 256 = 100.
// At -2, f = 0 and even 255 x 1 / 256 is cut to 0, though the fan is still written. At -1.5 the
// camera is inside and the function returns false.
TEST(HaloFanTest, FadesAsTheCameraNearsAndVanishesInside)
{
    const uint8_t color[4] = {200, 100, 50, 255};
    HaloVertex fan[HaloManager::kVerticesPerHalo];
    struct Case
    {
        float depth;
        bool drawn;
        uint8_t expected[4];
    };
    // Size 2: full colour from depth -4 on; at -3, f = round(127.5) = 128 scales by 129/256; inside at -1.5.
    const Case cases[] = {{-4.0f, true, {200, 100, 50, 255}},
                          {-10.0f, true, {200, 100, 50, 255}},
                          {-3.0f, true, {200 * 129 / 256, 100 * 129 / 256, 50 * 129 / 256, 255 * 129 / 256}},
                          {-2.0f, true, {0, 0, 0, 0}},
                          {-1.5f, false, {}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.depth);
        ASSERT_EQ(c.drawn, WriteHaloFan(Vector3f(1.0f, 2.0f, c.depth), 2.0f, color, fan));
        if (!c.drawn)
            continue;
        for (const HaloVertex& v : fan)
            EXPECT_EQ(0, std::memcmp(v.color, c.expected, 4));
        // The raised centre opens and closes the strip; the left point is the fan's first and last rim point.
        EXPECT_EQ(fan[0].position, Vector3f(1.0f, 2.0f, c.depth + 0.333f * 2.0f));
        EXPECT_EQ(fan[20].position, fan[0].position);
        EXPECT_EQ(fan[2].position, Vector3f(-1.0f, 2.0f, c.depth));
        EXPECT_EQ(fan[18].position, fan[2].position);
        // The rim reaches 2 units from the centre (1, 2) along x and y, so this corner is (1 + 2,
        // 2 - 2) = (3, 0).
        EXPECT_EQ(fan[8].position, Vector3f(3.0f, 0.0f, c.depth));
        EXPECT_EQ(fan[8].uv, Vector2f(1.0f, 0.0f));
        EXPECT_EQ(fan[12].uv, Vector2f(1.0f, 1.0f));
    }
}

// Handles count up and a deleted one is not handed out again: after 2 is deleted the next is 4.
// Deleting keeps the order of the rest, and deleting or updating an unknown handle changes
// nothing.
TEST_F(HaloFlareTest, HalosKeepTheirOrderAndHandlesAcrossDeletes)
{
    EXPECT_EQ(1, m_Halos->AddHalo());
    EXPECT_EQ(2, m_Halos->AddHalo());
    EXPECT_EQ(3, m_Halos->AddHalo());
    m_Halos->DeleteHalo(2);
    m_Halos->DeleteHalo(7);
    ASSERT_EQ(2u, m_Halos->GetHalos().size());
    EXPECT_EQ(1, m_Halos->GetHalos()[0].handle);
    EXPECT_EQ(3, m_Halos->GetHalos()[1].handle);
    EXPECT_EQ(4, m_Halos->AddHalo());
    const HaloEntry& fresh = m_Halos->GetHalos().back();
    EXPECT_EQ(1.0f, fresh.size);
    EXPECT_EQ(1u, fresh.layerMask);
    EXPECT_EQ(255, fresh.color[3]);
    const uint8_t color[4] = {1, 2, 3, 4};
    m_Halos->UpdateHalo(9, Vector3f(1.0f, 1.0f, 1.0f), color, 5.0f, 2);
    EXPECT_EQ(1.0f, m_Halos->GetHalos().back().size);
}

// Of four halos one is on a masked layer and one surrounds the camera, so the strip reserves 4 x
// 21 = 84 vertices and releases 2 x 21 = 42. With the full mask the halo on layer 8 returns and 63
// are released.
TEST_F(HaloFlareTest, HalosDrawInOneStripForTheCameraLayersOnly)
{
    MapHaloShader();
    AddHalo(Vector3f(0.0f, 0.0f, 10.0f), 1.0f, 1u);
    AddHalo(Vector3f(2.0f, 0.0f, 10.0f), 1.0f, 1u << 8);
    AddHalo(Vector3f(0.0f, 0.0f, 0.5f), 1.0f, 1u); // the camera is within it
    AddHalo(Vector3f(-2.0f, 0.0f, 10.0f), 1.0f, 1u);
    m_Camera->StoreLayerMask(~(1u << 8));
    const VisibilityReport report;
    m_Halos->RenderHalos(&report);
    ASSERT_EQ(1u, m_Draws.size());
    EXPECT_EQ(kDrawTriangleStrip, m_Modes[0]);
    EXPECT_EQ(kColorChannels, m_Masks[0]);
    EXPECT_EQ(4u * 21u, m_Device.dynamicVBO.chunkMaxVertices);
    ASSERT_EQ(2u * 21u, m_Draws[0].size());
    // Camera space looks down -z: the first and the last halo, in order (layer 8's and the one around the camera
    // are left out).
    EXPECT_EQ(m_Draws[0][1].position, Vector3f(0.0f, 0.0f, -10.0f + 0.333f));
    // A fan is 21 vertices long, so 22 is vertex 1 of the second fan drawn, its raised centre.
    EXPECT_EQ(m_Draws[0][22].position, Vector3f(-2.0f, 0.0f, -10.0f + 0.333f));

    m_Draws.clear();
    m_Camera->StoreLayerMask(0xFFFFFFFFu);
    m_Halos->RenderHalos(&report);
    ASSERT_EQ(1u, m_Draws.size());
    EXPECT_EQ(3u * 21u, m_Draws[0].size());
}

// The same halo is present throughout while each obstacle is put up in turn. The last call, with
// the obstacles gone, draws it, which shows that the empty results came from them and not from the
// halo.
TEST_F(HaloFlareTest, NoHalosWithAReplacementShaderARefusedChunkOrNoHaloShader)
{
    AddHalo(Vector3f(0.0f, 0.0f, 10.0f), 1.0f, 1u);
    const VisibilityReport plain;
    m_Halos->RenderHalos(&plain); // no shader mapped yet
    EXPECT_TRUE(m_Draws.empty());
    MapHaloShader();
    VisibilityReport replaced;
    replaced.replacementShader = m_Assets.MakeShader("Shader \"Test/Replace\" { SubShader { Pass { } } }");
    m_Halos->RenderHalos(&replaced);
    EXPECT_TRUE(m_Draws.empty());
    m_Device.dynamicVBO.failGetChunk = true;
    m_Halos->RenderHalos(&plain);
    EXPECT_TRUE(m_Draws.empty());
    m_Device.dynamicVBO.failGetChunk = false;
    m_Halos->RenderHalos(&plain);
    EXPECT_EQ(1u, m_Draws.size());
}

TEST_F(HaloFlareTest, TheManagerDrawsAtTheTransparentQueue)
{
    const auto& hooks = GetRenderManager().GetQueueHooks();
    ASSERT_EQ(1u, hooks.size());
    EXPECT_EQ(3000, hooks.begin()->first);
    EXPECT_EQ(static_cast<QueueHookRenderable*>(m_Halos), hooks.begin()->second);
}

// An element at position t is centred at (1 - t) x p in x and y and keeps p's depth: 0 lies on the
// light, 1 on the screen centre, and 2 is mirrored to (-3, 2).
TEST_F(HaloFlareTest, FlareElementsRunThroughTheScreenCentre)
{
    Flare* flare = MakeFlare(64, 64);
    FlareElement e;
    e.size = 10.0f;
    e.useLightColor = false;
    e.color = ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f);
    for (float position : {0.0f, 1.0f, 2.0f})
    {
        e.position = position;
        flare->m_Elements.push_back(e);
    }
    FlareVertex out[12];
    const Vector3f p(3.0f, -2.0f, -10.0f);
    ASSERT_EQ(12, flare->WriteElements(p, 1.0f, ColorRGBAf(1, 1, 1, 1), out));
    auto centre = [&out](int element)
    {
        const FlareVertex* q = out + 4 * element;
        return Vector3f((q[0].position.x + q[2].position.x) * 0.5f, (q[0].position.y + q[2].position.y) * 0.5f,
                        q[0].position.z);
    };
    EXPECT_EQ(centre(0), p);
    EXPECT_EQ(centre(1), Vector3f(0.0f, 0.0f, -10.0f));
    EXPECT_EQ(centre(2), Vector3f(-3.0f, 2.0f, -10.0f));
    // Half size 10 x depth x 0.01 = -1 (the quad's winding turns with the depth's sign).
    EXPECT_FLOAT_EQ(out[0].position.x, 3.0f + 1.0f);
    EXPECT_EQ(out[0].color[0], 255);
    EXPECT_EQ(out[0].color[1], 128);
    EXPECT_EQ(out[0].color[2], 0);
}

// A rotated element follows the line from the screen centre to the light, and for a light at the
// centre that line has no length. The x axis is used instead: with h = 10 x -10 x 0.01 = -1 the
// first corner is at 0 - 1.4 x -1 = 1.4.
TEST_F(HaloFlareTest, ALightAtTheScreenCentreRotatesElementsAlongX)
{
    Flare* flare = MakeFlare(64, 64);
    FlareElement e;
    e.rotate = true;
    e.size = 10.0f;
    flare->m_Elements.push_back(e);
    FlareVertex out[4];
    ASSERT_EQ(4, flare->WriteElements(Vector3f(0.0f, 0.0f, -10.0f), 1.0f, ColorRGBAf(1, 1, 1, 1), out));
    // a = (1.4 h, 0) with h = -1: the first corner is (c.x - a.x, c.y - a.y).
    EXPECT_FLOAT_EQ(out[0].position.x, 1.4f);
    EXPECT_FLOAT_EQ(out[0].position.y, 0.0f);
    EXPECT_FLOAT_EQ(out[1].position.x, 0.0f);
    EXPECT_FLOAT_EQ(out[1].position.y, 1.4f);
}

TEST_F(HaloFlareTest, ImageRectanglesFollowTheLayoutAndATexturelessFlareHasNoInset)
{
    Flare* flare = MakeFlare(64, 32);
    flare->m_TextureLayout = 3; // a 2 x 2 grid
    float r[4];
    flare->GetImageRect(3, r);
    const float hx = 0.5f / 64.0f, hy = 0.5f / 32.0f;
    EXPECT_FLOAT_EQ(r[0], 0.5f + hx);
    EXPECT_FLOAT_EQ(r[1], 1.0f - hx);
    EXPECT_FLOAT_EQ(r[2], 0.5f + hy);
    EXPECT_FLOAT_EQ(r[3], 1.0f - hy);
    flare->m_TextureLayout = 0;
    flare->GetImageRect(0, r);
    EXPECT_FLOAT_EQ(r[0], hx);
    EXPECT_FLOAT_EQ(r[3], 0.5f - hy);
    // Layout 0 gives image 0 the first half of the height and packs smaller images into the
    // second; image 4 starts at x = 0.5 and y = 0.5 + 1 x 0.25 = 0.75, before the inset.
    flare->GetImageRect(4, r); // k = 3: row 1, column 1
    EXPECT_FLOAT_EQ(r[0], 0.5f + hx);
    EXPECT_FLOAT_EQ(r[2], 0.75f + hy);

    Flare* empty = MakeFlare(0, 0);
    empty->m_TextureLayout = 2;
    empty->GetImageRect(0, r);
    EXPECT_EQ(empty->m_HalfTexel, Vector2f(0.0f, 0.0f));
    EXPECT_EQ(r[0], 0.0f);
    EXPECT_EQ(r[1], 1.0f);
}

TEST_F(HaloFlareTest, FlaresFadeTowardsVisibilityAndPhysicsOccludesThem)
{
    MapFlareShader();
    FlareManager& flares = GetFlareManager();
    const std::vector<float>* none = flares.GetBrightness(*m_Camera);
    EXPECT_EQ(nullptr, none); // no flare layer on the camera: nothing fades, nothing draws
    Flare* flare = MakeFlare(16, 16);
    flare->m_Elements.push_back(FlareElement());
    const int index = flares.AddFlare();
    flares.UpdateFlare(index, flare, Vector3f(0.0f, 0.0f, 10.0f), false, 1.0f, ColorRGBAf(1, 1, 1, 1), 0.25f, 1u, 6u);
    // The flare exists, but no camera has been added yet, so there is no brightness to draw it
    // with.
    flares.RenderFlares();
    EXPECT_TRUE(m_Draws.empty());

    flares.AddCamera(*m_Camera);
    // Without a time manager a frame counts as one second: step 0.25 up, 0.125 down.
    flares.UpdateVisibility();
    EXPECT_FLOAT_EQ(0.25f, (*flares.GetBrightness(*m_Camera))[0]);
    flares.RenderFlares(); // fades on to 0.5 and draws one element
    EXPECT_FLOAT_EQ(0.5f, (*flares.GetBrightness(*m_Camera))[0]);
    ASSERT_EQ(1u, m_Draws.size());
    EXPECT_EQ(kDrawQuads, m_Modes[0]);
    EXPECT_EQ(4u, m_Draws[0].size());

    HitEverything physics;
    SetIRaycast(&physics);
    flares.UpdateVisibility();
    EXPECT_FLOAT_EQ(0.375f, (*flares.GetBrightness(*m_Camera))[0]);
    ASSERT_EQ(1u, physics.rays.size());
    EXPECT_FLOAT_EQ(10.0f, physics.distances[0]);
    // The last argument of UpdateFlare holds the layers the ray must ignore, so the ray is cast
    // with its complement.
    EXPECT_EQ(~6u, physics.masks[0]);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 1.0f), physics.rays[0].direction);

    // Off screen: fades out too, without a ray.
    SetIRaycast(nullptr);
    flares.UpdateFlare(index, flare, Vector3f(0.0f, 0.0f, -10.0f), false, 1.0f, ColorRGBAf(1, 1, 1, 1), 0.25f, 1u, 6u);
    flares.UpdateVisibility();
    EXPECT_FLOAT_EQ(0.25f, (*flares.GetBrightness(*m_Camera))[0]);

    // A deleted slot is reused, its brightness back at 0.
    flares.DeleteFlare(index);
    EXPECT_EQ(index, flares.AddFlare());
    EXPECT_EQ(0.0f, (*flares.GetBrightness(*m_Camera))[0]);
}

// For an infinite flare the vector is the light's direction, not a position. The ray goes the
// opposite way, from (0, 0, -1) to +z, with a fixed length of 10000 as there is no distance to
// measure. The flare has no elements, as only brightness and rays are checked.
TEST_F(HaloFlareTest, AnInfiniteFlareIsSeenAgainstItsDirection)
{
    MapFlareShader();
    FlareManager& flares = GetFlareManager();
    flares.AddCamera(*m_Camera);
    Flare* flare = MakeFlare(16, 16);
    const int index = flares.AddFlare();
    // A directional light shining towards the camera (its forward axis is -z): the sun sits ahead at +z.
    flares.UpdateFlare(index, flare, Vector3f(0.0f, 0.0f, -1.0f), true, 1.0f, ColorRGBAf(1, 1, 1, 1), 0.5f, 1u, 6u);
    HitEverything physics;
    // No physics is set yet, so nothing can occlude the flare and one step takes it from 0 to 0.5.
    flares.UpdateVisibility();
    EXPECT_FLOAT_EQ(0.5f, (*flares.GetBrightness(*m_Camera))[0]);
    SetIRaycast(&physics);
    flares.UpdateVisibility();
    ASSERT_EQ(1u, physics.rays.size());
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 1.0f), physics.rays[0].direction);
    EXPECT_EQ(10000.0f, physics.distances[0]);
}

// The render manager lets go of the camera first. Destroying the camera must then remove its entry
// from the flare manager as well, or later updates would work on a destroyed camera.
TEST_F(HaloFlareTest, ACameraLeavesTheFlareManagerWhenItIsDestroyed)
{
    FlareManager& flares = GetFlareManager();
    flares.AddCamera(*m_Camera);
    ASSERT_EQ(1u, flares.GetCameraCount());
    GetRenderManager().SetActiveCamera(nullptr);
    DestroySingleObject(m_Camera);
    m_Camera = nullptr;
    EXPECT_EQ(0u, flares.GetCameraCount());
}
