// Texture themes in the started player: a switch keeps the shared textures loaded, releases the others,
// writes the colours and fills the holders; renderer slots by name; a themed material texture.

#include "Game/Flow/AssetManager.h"
#include "Game/Flow/TextureTheme.h"
#include "Game/Flow/ThemeItems.h"
#include "Game/Flow/ThemedMaterialTexture.h"
#include "Runtime/Serialize/ResourceManager.h"
#include "Tests/Game/Flow/FlowTestSupport.h"
#include "Tests/Game/Flow/TexturedMaterial.h"

namespace
{
class TextureThemeTest : public FlowPlayerTest
{
  protected:
    void SetUp() override
    {
        FlowPlayerTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Assets = NewBehaviour<AssetManager>("Assets");
        ASSERT_TRUE(IsLive(m_Assets));
        for (const char* name : {"snow", "ice", "rock"})
        {
            ZorvaEngine::Texture2D* texture = Keep(ZorvaEngine::Texture2D::Create(4, 4));
            texture->set_name(flowtext::Str(name));
            GetResourceManager()->AddResource((std::string("theme/sd/") + name).c_str(),
                                              static_cast<::Object*>(texture->m_CachedPtr));
        }
        AssetManager::AddAssetSource(BundleReference::Create(flowtext::Str("Theme")));
        for (ZorvaEngine::Material*& material : m_Materials)
            material = Keep(m_Textured.NewMaterial());
        m_Switcher = NewBehaviour<TextureThemeSwitcher>("Themes");
        ASSERT_EQ(TextureThemeSwitcher::Instance, m_Switcher);
    }
    void TearDown() override
    {
        for (scripthost::GCHandle handle : m_Kept)
            scripthost::Heap::FreeHandle(handle);
        FlowPlayerTest::TearDown();
    }
    template <class T> T* Keep(T* object)
    {
        m_Kept.push_back(scripthost::Heap::NewHandle(object));
        return object;
    }
    int32_t Users(const char* path)
    {
        ReferencedAsset* entry = m_Assets->FindEntry(path);
        return entry != nullptr ? entry->count : 0;
    }

    TexturedMaterialMaker m_Textured;
    AssetManager* m_Assets = nullptr;
    TextureThemeSwitcher* m_Switcher = nullptr;
    ZorvaEngine::Material* m_Materials[3] = {};
    std::vector<scripthost::GCHandle> m_Kept;
};
} // namespace

TEST_F(TextureThemeTest, SwitchingKeepsSharedTexturesAndReleasesTheOthers)
{
    auto [a, b, c] = m_Materials;
    TextureTheme* winter = Keep(TextureTheme::Create("Winter"));
    winter->AddTextureGroup("snow", {a, b});
    winter->AddTextureGroup("ice", {a, b, c});
    winter->AddColour(c, ZorvaEngine::Color{0.5f, 0.25f, 1.0f, 1.0f});
    TextureTheme* spring = Keep(TextureTheme::Create("Spring"));
    spring->AddTextureGroup("snow", {c});
    spring->AddTextureGroup("rock", {a});

    // The first switch only loads.
    m_Switcher->SwitchTheme(winter);
    EXPECT_EQ(Users("snow"), 2);
    EXPECT_EQ(Users("ice"), 3);
    EXPECT_EQ(NameOf(c->get_mainTexture()), "ice");
    const ZorvaEngine::Color colour = c->GetColor(flowtext::Str("_Color"));
    EXPECT_FLOAT_EQ(colour.g, 0.25f);
    ReferencedAsset* snow = m_Assets->FindEntry("snow");
    ZorvaEngine::Object* snowTexture = snow->asset;

    // Switching to the current theme changes no count.
    m_Switcher->SwitchTheme(winter);
    EXPECT_EQ(Users("snow"), 2);
    EXPECT_EQ(Users("ice"), 3);

    // The shared snow texture stays the same loaded object; the three users of ice go.
    m_Switcher->SwitchTheme(spring);
    EXPECT_EQ(m_Assets->FindEntry("snow"), snow);
    EXPECT_EQ(snow->asset, snowTexture);
    EXPECT_EQ(Users("snow"), 1);
    EXPECT_EQ(m_Assets->FindEntry("ice"), nullptr);
    EXPECT_EQ(Users("rock"), 1);
    EXPECT_EQ(NameOf(a->get_mainTexture()), "rock");
    EXPECT_FALSE(IsLive(b->get_mainTexture()));
    EXPECT_EQ(NameOf(c->get_mainTexture()), "snow");
    EXPECT_EQ(m_Switcher->current, spring);
}

TEST_F(TextureThemeTest, AssetGroupsFillTheirHolders)
{
    auto* holder = NewBehaviour<AssetHolder>("Holder");
    TextureTheme* theme = Keep(TextureTheme::Create("Props"));
    theme->AddAssetGroup("rock", {holder});
    m_Switcher->SwitchTheme(theme);
    EXPECT_EQ(NameOf(holder->asset), "rock");
    m_Switcher->SwitchTheme(Keep(TextureTheme::Create("Empty")));
    EXPECT_EQ(holder->asset, nullptr);
    EXPECT_EQ(m_Assets->FindEntry("rock"), nullptr);
}

TEST_F(TextureThemeTest, AnUnknownRendererSlotLogsAndSetsNothing)
{
    m_Switcher->SetRendererTexture(flowtext::Str("Sled"), flowtext::Str("rock"));
    EXPECT_TRUE(ConsoleHas("There is no renderer slot named Sled"));
    EXPECT_EQ(m_Assets->GetEntryCount(), 0);
}

namespace
{
// A themed material texture on an inactive object, so its fields are set before it is first activated.
ThemedMaterialTexture* NewThemedTexture(ZorvaEngine::Material* material, const char* textureName)
{
    ZorvaEngine::GameObject* object = ZorvaEngine::GameObject::Create(flowtext::Str("Themed"));
    object->SetActive(false);
    auto* themed = object->AddComponent<ThemedMaterialTexture>();
    themed->material = material;
    themed->textureName = textureName != nullptr ? flowtext::Str(textureName) : nullptr;
    return themed;
}
} // namespace

TEST_F(TextureThemeTest, AThemedMaterialTextureHoldsItsTextureWhileActive)
{
    ZorvaEngine::Material* material = m_Materials[0];
    ThemedMaterialTexture* themed = NewThemedTexture(material, "snow");
    themed->get_gameObject()->SetActive(true);
    EXPECT_EQ(NameOf(material->get_mainTexture()), "snow");
    EXPECT_EQ(Users("snow"), 1);
    EXPECT_TRUE(ConsoleHas("ThemedMaterialTexture: setting the texture snow"));
    themed->get_gameObject()->SetActive(false);
    EXPECT_FALSE(IsLive(material->get_mainTexture()));
    EXPECT_EQ(m_Assets->FindEntry("snow"), nullptr);

    // Without the theme switcher nothing is set.
    ZorvaEngine::Object::DestroyImmediate(m_Switcher->get_gameObject());
    ASSERT_FALSE(IsLive(TextureThemeSwitcher::Instance));
    themed->get_gameObject()->SetActive(true);
    EXPECT_FALSE(IsLive(material->get_mainTexture()));
    EXPECT_EQ(m_Assets->GetEntryCount(), 0);
}

TEST_F(TextureThemeTest, AThemedMaterialTextureWithoutANameChangesNothingButStillReleases)
{
    // (The fixture's textures are made at run time: one that is released for good cannot be loaded again.)
    const std::pair<const char*, const char*> cases[] = {{"", "ice"}, {nullptr, "rock"}};
    for (const auto& [name, loaded] : cases)
    {
        ZorvaEngine::Material* material = m_Materials[1];
        AssetManager::SetMaterialTexture(material, flowtext::Str(loaded));
        ASSERT_EQ(Users(loaded), 1);
        ThemedMaterialTexture* themed = NewThemedTexture(material, name);
        themed->get_gameObject()->SetActive(true);
        EXPECT_EQ(NameOf(material->get_mainTexture()), loaded) << "activation leaves the material as it was";
        EXPECT_EQ(Users(loaded), 1);
        themed->get_gameObject()->SetActive(false);
        EXPECT_FALSE(IsLive(material->get_mainTexture())) << "deactivation releases the material's texture";
        EXPECT_EQ(m_Assets->FindEntry(loaded), nullptr);
    }
    // No material: activation and deactivation do nothing.
    ThemedMaterialTexture* bare = NewThemedTexture(nullptr, "rock");
    bare->get_gameObject()->SetActive(true);
    bare->get_gameObject()->SetActive(false);
    EXPECT_EQ(m_Assets->GetEntryCount(), 0);
}

TEST_F(TextureThemeTest, AThemeSwitchItemSwitchesItsSlotWhileActiveAndItsResetRestoresTheReplacedTexture)
{
    ZorvaEngine::Material* material = m_Materials[2];
    ZorvaEngine::GameObject* sled = NewObject("Sled");
    auto* renderer = dynamic_cast<ZorvaEngine::Renderer*>(sled->AddComponent(flowtext::Str("MeshRenderer")));
    ASSERT_TRUE(IsLive(renderer));
    renderer->set_material(material);
    m_Switcher->AddRendererSlot("Sled", renderer);
    // The slot's texture before any switch, kept by a second user so it can be put back.
    AssetManager::SetMaterialTexture(material, flowtext::Str("snow"));
    Keep(AssetManager::LoadAsset<ZorvaEngine::Texture2D>(flowtext::Str("snow")));
    ASSERT_EQ(Users("snow"), 2);

    auto* item = NewBehaviour<ThemeSwitchItem>("Sled Switch");
    item->preferenceKey = flowtext::Str("SledSwitch");
    item->variantSlot = flowtext::Str("Sled");
    item->variantTexture = flowtext::Str("rock");
    item->Activate(nullptr);
    EXPECT_EQ(NameOf(material->get_mainTexture()), "rock");
    EXPECT_EQ(1, ZorvaEngine::PlayerPrefs::GetInt(flowtext::Str("SledSwitch")));
    // A second switch of the slot before its reset: the reset still goes back to the first texture.
    m_Switcher->SetRendererTexture(flowtext::Str("Sled"), flowtext::Str("ice"));
    item->Deactivate(nullptr);
    EXPECT_EQ(NameOf(material->get_mainTexture()), "snow");
    EXPECT_EQ(m_Assets->FindEntry("ice"), nullptr);
    EXPECT_FALSE(ZorvaEngine::PlayerPrefs::HasKey(flowtext::Str("SledSwitch")));
    // A slot that had no texture is emptied by its reset; a slot never switched is left alone.
    AssetManager::ReleaseMaterialTexture(material);
    m_Switcher->SetRendererTexture(flowtext::Str("Sled"), flowtext::Str("rock"));
    m_Switcher->ResetRendererTexture(flowtext::Str("Sled"));
    EXPECT_FALSE(IsLive(material->get_mainTexture()));
    m_Switcher->ResetRendererTexture(flowtext::Str("Sled"));
    EXPECT_FALSE(IsLive(material->get_mainTexture()));
}
