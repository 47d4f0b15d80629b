// The device quality and the counted asset cache in the started player: the high-quality rule, pairs of
// loads and releases, type mismatches, the stored choice and the material pass of a quality switch.

#include "Game/Flow/AssetManager.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/TextureBinder.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/TextureCombiners.h"
#include "Runtime/Graphics/Lumaquill/ShaderParseEntry.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Serialize/ResourceManager.h"
#include "Tests/Game/Flow/FlowTestSupport.h"
#include "Tests/GfxDevice/RecordingGfxDevice.h"
#include "Tools/ContentBuilder/InterfaceAtlasContent.h"

namespace
{
// Gives each test a started player with one asset manager and a small theme. "snow" exists in the
// sd and hd folders under the same name, while "ice" and "rock" exist only in sd, so tests can
// tell a chosen variant from a fallback.
class AssetManagerTest : public FlowPlayerTest
{
  protected:
    void SetUp() override
    {
        FlowPlayerTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function. Without this check
        // the lines below would use a player that did not start.
        if (HasFatalFailure())
            return;
        m_Standard = AddTexture("theme/sd/snow", "snow");
        m_High = AddTexture("theme/hd/snow", "snow");
        AddTexture("theme/sd/ice", "ice");
        AddTexture("theme/sd/rock", "rock");
        m_Manager = NewBehaviour<AssetManager>("Assets");
        ASSERT_TRUE(IsLive(m_Manager));
        AssetManager::AddAssetSource(BundleReference::Create(flowtext::Str("Theme")));
    }
    void TearDown() override
    {
        for (scripthost::GCHandle handle : m_Kept)
            scripthost::Heap::FreeHandle(handle);
        FlowPlayerTest::TearDown();
    }
    // Creates a texture and registers its native object under the path, which is where the
    // manager's lookups find it. The handle keeps the script object alive while only C++ pointers
    // refer to it; TearDown frees it.
    ZorvaEngine::Texture2D* AddTexture(const char* path, const char* name)
    {
        ZorvaEngine::Texture2D* texture = ZorvaEngine::Texture2D::Create(4, 4);
        texture->set_name(flowtext::Str(name));
        m_Kept.push_back(scripthost::Heap::NewHandle(texture));
        GetResourceManager()->AddResource(path, static_cast<::Object*>(texture->m_CachedPtr));
        return texture;
    }
    static scripthost::ManagedString* S(const char* text) { return flowtext::Str(text); }

    // A material of a shader that declares a main texture, compiled on a device with texture combiners.
    ZorvaEngine::Material* NewTexturedMaterial()
    {
        static const char* const kTextured =
            "Shader \"Textured\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } SubShader { Pass { } } }";
        auto* shader =
            static_cast<::Shader*>(::Object::Produce(::Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        shader->Reset();
        GfxCapabilities& caps = GetGraphicsCaps();
        // The capabilities are shared state reached by reference, so a full copy is taken before
        // the two fields are changed.
        const GfxCapabilities saved = caps;
        caps.hasFixedFunction = true;
        caps.shaderPlatform = Lumaquill::kShaderPlatformGLES20;
        // There may be no device yet. Null is then put back after the compile.
        GfxDevice* previous = IsGfxDeviceCreated() ? &GetGfxDevice() : nullptr;
        SetGfxDevice(&m_CombinerDevice);
        // The combiner device and the changed capabilities must already be in place here, because
        // the shader text is processed against whatever is current. Both are restored right after.
        shader->SetScriptText(kTextured, false);
        SetGfxDevice(previous);
        caps = saved;
        auto* script = dynamic_cast<ZorvaEngine::Shader*>(GetOrCreateScriptingObject(shader));
        ZorvaEngine::Material* material = ZorvaEngine::Material::Create(script);
        m_Kept.push_back(scripthost::Heap::NewHandle(material));
        return material;
    }
    // Makes real TextureCombiners objects on top of the recording device, so a shader pass can be
    // built without graphics hardware.
    class CombinerDevice : public RecordingGfxDevice
    {
      public:
        TextureCombiners* CreateTextureCombiners(const TextureCombinersDesc& desc) override
        {
            return new TextureCombiners(desc);
        }
        // The pointer comes in by reference and is cleared after the delete, so the caller is not
        // left with a dangling one.
        void DeleteTextureCombiners(TextureCombiners*& combiners) override
        {
            delete combiners;
            combiners = nullptr;
        }
    };
    // Lives as long as the fixture, because SetGfxDevice is given only its address.
    CombinerDevice m_CombinerDevice;

    AssetManager* m_Manager = nullptr;
    ZorvaEngine::Texture2D* m_Standard = nullptr;
    ZorvaEngine::Texture2D* m_High = nullptr;
    // Handles for the script objects made by the helpers, each freed once in TearDown.
    std::vector<scripthost::GCHandle> m_Kept;
};
} // namespace

TEST(AssetManagerRules, HighQualityNeedsAShortSideAbove800AndMoreThan256MB)
{
    struct Case
    {
        int32_t width, height, memory;
        bool high;
    };
    // Both limits are exclusive: 256 fails and 257 passes, a short side of 800 fails and 801
    // passes. The short side counts in either orientation, so 800x2000 fails despite its long
    // side.
    const Case cases[] = {{2048, 1536, 256, false}, {2048, 1536, 512, true}, {1024, 768, 4096, false},
                          {1536, 2048, 257, true},  {801, 801, 257, true},   {800, 2000, 1024, false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.high, AssetManager::IsHighQualityDevice(c.width, c.height, c.memory))
            << c.width << "x" << c.height << " " << c.memory;
}

TEST_F(AssetManagerTest, LoadsPairWithReleasesAndATypeMismatchIsAnError)
{
    // The stored value 0 selects the standard variant, so "snow" must resolve to the sd texture
    // although an hd one exists.
    ZorvaEngine::PlayerPrefs::SetInt(S(GameConstants::kQualityPreferenceKey), 0);
    auto* first = AssetManager::LoadAsset<ZorvaEngine::Texture2D>(S("snow"));
    auto* second = AssetManager::LoadAsset<ZorvaEngine::Texture2D>(S("snow"));
    ASSERT_EQ(m_Standard, first);
    EXPECT_EQ(first, second);
    ASSERT_NE(nullptr, m_Manager->FindEntry("snow"));
    EXPECT_EQ(2, m_Manager->FindEntry("snow")->count);

    // The entry is found by name, but its type differs from the one asked for. The load returns
    // null and adds no user, as the count of 1 after the first release below confirms.
    EXPECT_EQ(nullptr, AssetManager::LoadAsset<ZorvaEngine::Material>(S("snow")));
    EXPECT_TRUE(ConsoleHas("The asset snow is cached as Texture2D, not as Material")) << ConsoleText();
    EXPECT_EQ(nullptr, AssetManager::LoadAsset<ZorvaEngine::Texture2D>(S("missing")));
    EXPECT_TRUE(ConsoleHas("The asset missing was not found"));
    // An empty name is answered with null.
    EXPECT_EQ(nullptr, AssetManager::LoadAsset<ZorvaEngine::Texture2D>(S("")));

    AssetManager::UnloadAsset<ZorvaEngine::Texture2D>(first);
    ASSERT_NE(nullptr, m_Manager->FindEntry("snow"));
    EXPECT_EQ(1, m_Manager->FindEntry("snow")->count);
    AssetManager::UnloadAsset<ZorvaEngine::Texture2D>(first);
    EXPECT_EQ(nullptr, m_Manager->FindEntry("snow")) << "the second release removes the entry";

    auto* ice = AssetManager::LoadAsset<ZorvaEngine::Texture2D>(S("ice"));
    ASSERT_NE(nullptr, ice);
    // Releasing five users where only one exists removes the entry; the count does not go below
    // zero and linger.
    AssetManager::Release(S("ice"), 5);
    EXPECT_EQ(nullptr, m_Manager->FindEntry("ice"));
    EXPECT_EQ(0, m_Manager->GetEntryCount());

    // The high-resolution variant first when the quality is high.
    ZorvaEngine::PlayerPrefs::SetInt(S(GameConstants::kQualityPreferenceKey), 1);
    // The cache was empty before this load, so the name is looked up anew and not answered with
    // the sd texture from the earlier loads.
    EXPECT_EQ(m_High, AssetManager::LoadAsset<ZorvaEngine::Texture2D>(S("snow")));
    EXPECT_EQ(nullptr, AssetManager::LoadAsset<ZorvaEngine::Texture2D>(S("missing")));
    // "rock" has no hd file, so the high setting has to settle for the sd one.
    auto* rock = AssetManager::LoadAsset<ZorvaEngine::Texture2D>(S("rock"));
    EXPECT_NE(nullptr, rock) << "falls back to the standard variant";
    const std::string report = AssetManager::LogMemoryReport();
    EXPECT_NE(std::string::npos, report.find("- Texture2D rock users 1")) << report;
    EXPECT_NE(std::string::npos, report.find("Total ")) << report;
}

// Follows one material through two real quality switches and checks both its texture and the cache
// entry behind it.
TEST_F(AssetManagerTest, TheQualitySwitchGivesMaterialsTheirVariantAndTheSameValueDoesNothing)
{
    ZorvaEngine::PlayerPrefs::SetInt(S(GameConstants::kQualityPreferenceKey), 0);
    ZorvaEngine::Material* material = NewTexturedMaterial();
    ASSERT_TRUE(IsLive(material));
    ASSERT_TRUE(material->HasProperty(S("_MainTex")));
    // Binds by name through the cache, so the manager knows which asset the material uses and can
    // exchange it later.
    AssetManager::SetMaterialTexture(material, S("snow"));
    EXPECT_EQ(m_Standard, material->get_mainTexture());

    AssetManager::SetHighQuality(false); // the current value: nothing
    EXPECT_EQ(m_Standard, material->get_mainTexture());
    AssetManager::SetHighQuality(true);
    EXPECT_TRUE(AssetManager::GetHighQuality());
    EXPECT_EQ(m_High, material->get_mainTexture());
    ASSERT_NE(nullptr, m_Manager->FindEntry("snow"));
    // The entry itself now holds the hd texture, so later loads of "snow" agree with what the
    // material shows.
    EXPECT_EQ(m_High, m_Manager->FindEntry("snow")->asset);
    AssetManager::SetHighQuality(false);
    EXPECT_FALSE(AssetManager::GetHighQuality());

    // One release is enough to remove the entry, which shows that switching there and back left
    // the material counted as a single user.
    AssetManager::ReleaseMaterialTexture(material);
    EXPECT_EQ(nullptr, material->get_mainTexture());
    EXPECT_EQ(nullptr, m_Manager->FindEntry("snow"));
}

TEST_F(AssetManagerTest, ATextureBinderBindsThroughTheCacheOnce)
{
    ZorvaEngine::PlayerPrefs::SetInt(S(GameConstants::kQualityPreferenceKey), 0);
    ZorvaEngine::Material* material = NewTexturedMaterial();
    TextureBinder* binder = NewBehaviour<TextureBinder>("Binder");
    // The array belongs to the script heap and has room for one binding, filled below with the
    // material and the texture name.
    binder->bindings = scripthost::NewArrayOf<TextureBinding*>(&scripthost::ClassOf<TextureBinding>(), 1);
    auto* binding = scripthost::Heap::New<TextureBinding>(&scripthost::ClassOf<TextureBinding>());
    binding->material = material;
    binding->textureName = S("ice");
    (*binder->bindings)[0] = binding;
    EXPECT_TRUE(binder->Apply());
    // The second call also reports success but takes no further user; otherwise the count below
    // would be 2 and the single Release would leave the entry behind.
    EXPECT_TRUE(binder->Apply());
    EXPECT_NE(nullptr, material->get_mainTexture());
    EXPECT_EQ(1, m_Manager->FindEntry("ice")->count) << "applied once";
    binder->Release();
    EXPECT_EQ(nullptr, material->get_mainTexture());
    EXPECT_EQ(nullptr, m_Manager->FindEntry("ice"));
}

// Runs a second manager against the reference atlas of the built level and reads the outcome from
// the atlas's redirect.
TEST_F(AssetManagerTest, TheQualitySwitchRedirectsTheReferenceAtlasAndTheHighSetNeedsLargeTextures)
{
    // Level 0's manager, as the content builder writes it: the interface's reference atlas and the two sets.
    ZorvaEngine::GameObject* flow = ZorvaEngine::GameObject::Find(S("Game Flow"));
    ASSERT_NE(nullptr, flow);
    auto* built = flow->GetComponent<AssetManager>();
    ASSERT_TRUE(IsLive(built));
    ASSERT_TRUE(IsLive(built->referenceAtlas));
    EXPECT_EQ(kInterfaceAtlasPath, flowtext::Utf8(built->atlasPath));
    EXPECT_EQ(kInterfaceAtlasHighResolutionPath, flowtext::Utf8(built->hiResAtlasPath));
    Toolkit::UISpriteAtlas* reference = built->referenceAtlas;
    // Reads the redirect afresh on each call, so the checks below see the current target. Without
    // a live target it gives "none".
    auto redirectName = [&]
    {
        Toolkit::UISpriteAtlas* to = reference->GetRedirect();
        return IsLive(to) ? flowtext::Utf8(to->get_gameObject()->get_name()) : std::string("none");
    };
    EXPECT_EQ("Interface Atlas", redirectName());

    // Both managers now share one reference atlas, so a switch made through m_Manager shows in the
    // redirect that the level's interface uses.
    m_Manager->referenceAtlas = reference;
    m_Manager->atlasPath = built->atlasPath;
    m_Manager->hiResAtlasPath = built->hiResAtlasPath;
    GfxCapabilities& caps = GetGraphicsCaps();
    // The limit is shared state that the loop overwrites; it is put back at the end of the test
    // for those that follow.
    const int savedSize = caps.maxTextureSize;
    struct Case
    {
        bool high;
        int maxTextureSize;
        const char* atlas;
    };
    // High quality alone is not enough: at 2048 the standard set stays, at 4096 the high one is
    // taken. A large limit does not matter when the quality is low. The last case must be a high
    // one, because the sprite checks after the loop expect the high set to be active.
    for (const Case& c : {Case{true, 2048, "Interface Atlas"}, Case{true, 4096, "Interface Atlas HD"},
                          Case{false, 8192, "Interface Atlas"}, Case{true, 8192, "Interface Atlas HD"}})
    {
        caps.maxTextureSize = c.maxTextureSize;
        m_Manager->ApplyQuality(c.high);
        EXPECT_EQ(c.atlas, redirectName()) << c.high << " at " << c.maxTextureSize;
    }
    // The high set doubles the pixels and halves the scale, so widgets keep their sizes.
    ASSERT_NE(nullptr, reference->FindSprite(S(kInterfaceFrameSprite)));
    EXPECT_EQ(2 * kInterfaceFrameSize, reference->FindSprite(S(kInterfaceFrameSprite))->width);
    // Twice the pixels times 0.5 gives the original size again.
    EXPECT_FLOAT_EQ(0.5f, reference->GetPixelScale());

    // Through the stored choice as the settings screen sets it.
    ZorvaEngine::PlayerPrefs::SetInt(S(GameConstants::kQualityPreferenceKey), 1);
    // The stored choice was set to 1 just before, because setting the value that is already stored
    // does nothing and the redirect would stay on the high set.
    AssetManager::SetHighQuality(false);
    EXPECT_EQ("Interface Atlas", redirectName());

    // An atlas that does not load leaves the redirect as it was.
    m_Manager->hiResAtlasPath = S("UI/Missing Atlas");
    // The texture limit is still 8192 from the loop, so the high atlas is really tried and its
    // missing path is reached.
    m_Manager->ApplyQuality(true);
    EXPECT_EQ("Interface Atlas", redirectName());
    EXPECT_TRUE(ConsoleHas("The atlas UI/Missing Atlas was not found")) << ConsoleText();
    // Without a reference atlas nothing is switched.
    m_Manager->referenceAtlas = nullptr;
    m_Manager->atlasPath = S("UI/Missing Atlas");
    // A manager with no reference atlas must accept the call and leave the shared atlas untouched.
    m_Manager->ApplyQuality(false);
    EXPECT_EQ("Interface Atlas", redirectName());
    caps.maxTextureSize = savedSize;
}
