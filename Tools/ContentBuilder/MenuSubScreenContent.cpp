/*
 * Builds the main menu's two sub-screens and links them to the menu, the shop and the item store
 * that level 0 already holds. Build looks those up first, then makes the shared picture material,
 * the priced tile prefab, the content screen and the theme screen, in that order, because each
 * later part points to earlier ones. Helpers return null on failure, and the null is passed up
 * until Build returns false. RunContentStep drives the builder and is handed the class lists that
 * the two getters return.
 */
#include "Tools/ContentBuilder/MenuSubScreenContent.h"

#include "Game/Flow/GameConstants.h"
#include "Game/Progress/ItemStore.h"
#include "Game/UI/Screens/ItemChoiceTiles.h"
#include "Game/UI/Screens/MainMenuScreen.h"
#include "Game/UI/Screens/MenuSubScreens.h"
#include "Game/UI/Screens/ShopScreen.h"
#include "Game/UI/Toolkit/Core/ToolkitLiterals.h"
#include "Game/UI/Widgets/ItemTile.h"
#include "Game/UI/Widgets/PreviewRenderCamera.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Shader.h"
#include "Tools/ContentBuilder/FlowContent.h"
#include "Tools/ContentBuilder/InterfaceContent.h"
#include "Tools/ContentBuilder/RunBuilder.h"
#include "Tools/ContentBuilder/ShopContent.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace runcontent;

namespace
{
// Over the main menu (10), under the first-run tutorial (20).
constexpr int32_t kContentScreenDrawOrder = 12;
// Two above the content screen, and still between the menu's 10 and the tutorial's 20.
constexpr int32_t kThemeScreenDrawOrder = 14;
// The grid: six tiles a row from the upper left, rows downwards.
constexpr float kGridColumnStep = 150.0f;
// Negative because y grows upwards. The step of 170 leaves 50 below a tile of 120 for the price
// badge: its icon reaches down to -86, and the next row's tiles begin at -110.
constexpr float kGridRowStep = -170.0f;
// With a column step of 150, neighbouring tiles are 30 apart. The selected marker sticks out 8 on
// each side and so stays clear of the next tile.
constexpr int32_t kTileSize = 120;
// The selected theme's preview stands clear above the main menu's two screen toggles, which stay shown.
constexpr int32_t kSelectedThemeSize = 240;
constexpr int32_t kThemeTileSize = 140;
// Tiles of 140 have frames of 156, which leaves 24 between the frames of two neighbours.
constexpr float kThemeTileSpacing = 180.0f;
// The preview camera under the interface root (which scales by 2 / 720): two units above the start's ground
// and ten in front of it, as the menu's camera looks at the slope.
const Vector3f kPreviewCameraPosition(0.0f, 720.0f, -3600.0f);
constexpr float kPreviewFieldOfView = 50.0f;
// Fills the render wherever the camera draws nothing, as it clears to a solid colour.
const ColorRGBAf kPreviewBackdrop(0.55f, 0.75f, 1.0f, 1.0f);

// Only the prerequisite message takes two names: {0} is the item to get first and {1} the theme. A
// translation may move the placeholders but must keep their numbers.
const StringTableTexts kEnglish = {
    {ContentCollectionScreen::kTitleKey, "{0} is locked"},
    {ContentCollectionScreen::kMessageKey, "Get {0} in the shop?"},
    {ContentCollectionScreen::kGoToShopKey, "Shop"},
    {ThemePickerScreen::kTitleKey, "{0} is locked"},
    {ThemePickerScreen::kMessageKey, "Unlock the {0} slope in the shop?"},
    {ThemePickerScreen::kPrerequisiteMessageKey, "Get {0} first to unlock the {1} slope."},
    {ThemePickerScreen::kGoToShopKey, "Shop"},
};
const StringTableTexts kFrench = {
    {ContentCollectionScreen::kTitleKey, "{0} est verrouillé"},
    {ContentCollectionScreen::kMessageKey, "Obtenir {0} dans la boutique ?"},
    {ContentCollectionScreen::kGoToShopKey, "Boutique"},
    {ThemePickerScreen::kTitleKey, "{0} est verrouillé"},
    {ThemePickerScreen::kMessageKey, "Débloquer la piste {0} dans la boutique ?"},
    {ThemePickerScreen::kPrerequisiteMessageKey, "Obtiens d'abord {0} pour débloquer la piste {1}."},
    {ThemePickerScreen::kGoToShopKey, "Boutique"},
};
const StringTableTexts kArabic = {
    {ContentCollectionScreen::kTitleKey, "{0} مقفل"},
    {ContentCollectionScreen::kMessageKey, "هل تحصل على {0} من المتجر؟"},
    {ContentCollectionScreen::kGoToShopKey, "المتجر"},
    {ThemePickerScreen::kTitleKey, "{0} مقفل"},
    {ThemePickerScreen::kMessageKey, "هل تفتح منحدر {0} من المتجر؟"},
    {ThemePickerScreen::kPrerequisiteMessageKey, "احصل على {0} أولًا لفتح منحدر {1}."},
    {ThemePickerScreen::kGoToShopKey, "المتجر"},
};

// One set of lists shared by the step and the getters. As a function's static it is made on first
// use and lives until the program ends, so the references the getters hand out stay valid.
StepClasses& Classes()
{
    static StepClasses classes;
    return classes;
}

// Serves a single Build call. It holds references to the run builder, the two files and the shader
// list, so these must outlive it. The found objects are kept as members because several helpers
// need them.
class SubScreenBuilder
{
  public:
    // In b(b) the outer name is the member and the inner one the parameter.
    SubScreenBuilder(RunBuilder& b, ContentFile& level0, ContentFile& shared0,
                     const std::vector<const ContentFile*>& shaderFiles)
        : b(b), m_Level(level0), m_Shared(shared0), m_ShaderFiles(shaderFiles)
    {
    }

    bool Build()
    {
        m_UIRoot = FindObjectNamed(m_Level, "UI Root");
        m_Menu = FindBehaviourNamed<MainMenuScreen>(m_Level, nullptr);
        m_Shop = FindBehaviourNamed<ShopScreen>(m_Level, shopcontent::kShopScreenName);
        auto* store = FindBehaviourNamed<ItemStore>(m_Level, nullptr);
        m_Themes = store != nullptr ? store->FindGroup(GameConstants::kThemeGroupId) : nullptr;
        // The material comes last in this chain, so nothing is created unless the lookups have
        // succeeded. The length test is needed because the first shared group is read below
        // without another check.
        if (m_UIRoot == nullptr || m_Menu == nullptr || m_Shop == nullptr || m_Themes == nullptr ||
            m_Menu->sharedGroups == nullptr || m_Menu->sharedGroups->GetLength() < 1 || !AddPictureMaterial())
            return false;
        PricedItemTile* tilePrefab = AddContentTilePrefab();
        ContentCollectionScreen* content = tilePrefab != nullptr ? AddContentScreen(*tilePrefab) : nullptr;
        ThemePickerScreen* themes = content != nullptr ? AddThemeScreen() : nullptr;
        if (themes == nullptr)
            return false;
        // The main menu's toggles open them, and its toggle group stays while either shows.
        m_Menu->firstScreen = content;
        m_Menu->secondScreen = themes;
        // Both screens get arrays of their own, but with the same group object inside.
        TransitionGroup* toggles = (*m_Menu->sharedGroups)[0];
        content->sharedGroups = ArrayOf<TransitionGroup>({toggles});
        themes->sharedGroups = ArrayOf<TransitionGroup>({toggles});
        return AppendStringTableTexts(m_Shared, kEnglish, kFrench, kArabic);
    }

  private:
    // The template every tile's picture copies: the toolkit's texture shader.
    bool AddPictureMaterial()
    {
        // Without this shader in the given files no material is made and the whole step fails.
        Shader* shader = FindBuildShader(m_ShaderFiles, Toolkit::DefaultTextureShaderName);
        Material* material = shader != nullptr ? b.Session().Create<Material>() : nullptr;
        if (material == nullptr)
            return false;
        material->SetName(menusubscreencontent::kPictureMaterialName);
        material->SetShader(shader);
        // The builder parses no shader: the saved properties name what the tiles set on the copies (the
        // picture, the preview's mask and the shade).
        Lumaquill::ZorvaPropertySheet& saved = material->GetSavedProperties();
        // The two texture calls are made for the entries they put in the sheet, so their results
        // are dropped. Only the shade is given a value, 0.
        saved.GetTexEnv(Lumaquill::FastPropertyName::Make("_MainTex"));
        saved.GetTexEnv(Lumaquill::FastPropertyName::Make(choicetiles::kMaskProperty));
        saved.GetFloat(Lumaquill::FastPropertyName::Make(choicetiles::kShadeProperty)) = 0.0f;
        m_Shared.Add(*material);
        // Tiles hold their material as a script object, so that form is kept; Build has to come
        // through here before any tile is made.
        m_PictureMaterial = ScriptObjectOf<ZorvaEngine::Material>(material);
        return m_PictureMaterial != nullptr;
    }

    // The file decides where the picture goes: the shared assets for the prefab, the level for the
    // preview tiles. Null is passed back for the caller to test.
    Toolkit::UITextureWidget* AddTilePicture(ContentFile& file, GameObject& parent, int32_t size)
    {
        Toolkit::UITextureWidget* picture =
            AddPicture(b, file, m_Shared, parent, "Picture", Vector3f(0.0f, 0.0f, 0.0f));
        if (picture != nullptr)
        {
            picture->width = size;
            picture->height = size;
        }
        return picture;
    }

    // The priced tile: its touch box, the picture, the news badge (off), the selected look and the price
    // badge with the currency's icon.
    PricedItemTile* AddContentTilePrefab()
    {
        GameObject* root = b.NewObject(menusubscreencontent::kContentTilePrefabName);
        auto* tile = root != nullptr ? b.AddBehaviour<PricedItemTile>(*root, "PricedItemTile", m_Shared) : nullptr;
        // The touch box has the size of the tile's picture, so the price badge below lies outside
        // it.
        if (tile == nullptr || b.AddButtonBox(*root, Vector3f(kTileSize, kTileSize, 0.0f)) == nullptr)
            return nullptr;
        b.Finish(*root, m_Shared);
        tile->pictureMaterial = m_PictureMaterial;
        tile->picture = AddTilePicture(m_Shared, *root, kTileSize);
        // The sprite call returns the widget, but switching the badge off takes its object, which
        // comes back through this pointer.
        GameObject* newsObject = nullptr;
        Toolkit::UISpriteWidget* news =
            AddSquareSprite(b, m_Shared, m_Shared, *root, "News", 40, Vector3f(50.0f, 50.0f, 0.0f), &newsObject);
        tile->selectedMarker = AddSquareSprite(b, m_Shared, m_Shared, *root, "Selected", kTileSize + 16);
        GameObject* badge = AddPart(b, m_Shared, *root, "Price Badge", Vector3f(0.0f, -70.0f, 0.0f));
        // A missing badge leaves the icon null, so the test below catches both and Wrap gets a
        // real object further down.
        tile->currencyIcon =
            badge != nullptr ? AddSquareSprite(b, m_Shared, m_Shared, *badge, "Currency", 32,
                                               Vector3f(0.0f, 0.0f, 0.0f), nullptr, PricedItemTile::kCurrencySprites[0])
                             : nullptr;
        if (tile->picture == nullptr || news == nullptr || tile->selectedMarker == nullptr ||
            tile->currencyIcon == nullptr)
            return nullptr;
        // Only after the null test, since the object is set by the call that made the sprite.
        newsObject->Deactivate();
        tile->newBadge = news;
        tile->priceBadge = Wrap(badge);
        return tile;
    }

    ContentCollectionScreen* AddContentScreen(PricedItemTile& tilePrefab)
    {
        GameObject* object = nullptr;
        auto* screen = AddPanelScreen<ContentCollectionScreen>(
            b, m_Level, m_Shared, *m_UIRoot, menusubscreencontent::kContentScreenName, "ContentCollectionScreen",
            kContentScreenDrawOrder, &object);
        // The object may be dereferenced only when the screen was made, hence the test in the same
        // expression.
        GameObject* grid =
            screen != nullptr ? AddPart(b, m_Level, *object, "Grid", Vector3f(0.0f, 40.0f, 0.0f)) : nullptr;
        if (grid == nullptr)
            return nullptr;
        screen->shop = m_Shop;
        screen->mainMenu = m_Menu;
        screen->gridParent = TransformOf(grid);
        screen->tilePrefab = &tilePrefab;
        // The last column's index equals the number of steps between the first and last column.
        // With six columns it is 5, so the first tile stands at -0.5 * 5 * 150 = -375 and the last
        // at 375, which centres the row on the grid parent.
        const float columns = static_cast<float>(screen->lastColumn);
        screen->origin = ZorvaEngine::Vector3(-0.5f * columns * kGridColumnStep, 120.0f, 0.0f);
        screen->columnStep = ZorvaEngine::Vector3(kGridColumnStep, 0.0f, 0.0f);
        screen->rowStep = ZorvaEngine::Vector3(0.0f, kGridRowStep, 0.0f);
        return screen;
    }

    // A preview tile: its touch box, the picture, the news badge, the selected preview's frame and the lock.
    PreviewItemTile* AddPreviewTile(GameObject& parent, const char* name, int32_t size, Vector3f position,
                                    ZorvaEngine::Camera* camera)
    {
        // Used for the large tile and for the row, so the badge and lock offsets scale with size:
        // 0.4 * 240 = 96 on the large tile, 0.4 * 140 = 56 on the small ones. The badge, the
        // frame's margin and the lock keep fixed sizes.
        GameObject* object = b.NewChild(name, parent, position);
        auto* tile =
            object != nullptr ? b.AddBehaviour<PreviewItemTile>(*object, "PreviewItemTile", m_Shared) : nullptr;
        if (tile == nullptr || b.AddButtonBox(*object, Vector3f(size, size, 0.0f)) == nullptr)
            return nullptr;
        b.Finish(*object, m_Level);
        tile->picture = AddTilePicture(m_Level, *object, size);
        Toolkit::UISpriteWidget* news =
            AddSquareSprite(b, m_Level, m_Shared, *object, "News", 40, Vector3f(0.4f * size, 0.4f * size, 0.0f));
        GameObject* frame = nullptr;
        GameObject* lock = nullptr;
        // The widgets returned by these two calls are not needed. Success shows in frame and lock,
        // which is why both start as null.
        AddSquareSprite(b, m_Level, m_Shared, *object, "Preview Frame", size + 16, Vector3f(0.0f, 0.0f, 0.0f), &frame);
        AddSquareSprite(b, m_Level, m_Shared, *object, "Not Owned", 48, Vector3f(0.0f, -0.4f * size, 0.0f), &lock);
        if (tile->picture == nullptr || news == nullptr || frame == nullptr || lock == nullptr)
            return nullptr;
        tile->newBadge = news;
        tile->previewObject = Wrap(frame);
        tile->notOwnedMarker = Wrap(lock);
        // The tiles share one camera and, for both looks, one material. Giving selected tiles a
        // different material takes a second template beside m_PictureMaterial.
        tile->previewCamera = camera;
        tile->normalMaterial = m_PictureMaterial;
        tile->selectedMaterial = m_PictureMaterial;
        return tile;
    }

    // The off-screen camera whose render the selected theme's tile shows, under the screen so that it renders
    // only while the screen shows. It goes into the level before the screen: it starts with the level, and has
    // its texture before the screen's first show (the screen switches itself off when it starts).
    ZorvaEngine::Camera* AddPreviewCamera()
    {
        // Made without a parent, as the screen it belongs under does not exist yet; AddThemeScreen
        // attaches it.
        GameObject* object = b.NewObject(menusubscreencontent::kPreviewCameraName, kPreviewCameraPosition);
        Camera* camera = object != nullptr ? b.Session().Create<Camera>() : nullptr;
        if (camera == nullptr)
            return nullptr;
        camera->SetFieldOfView(kPreviewFieldOfView);
        // Unlike the position, the clip distances are not scaled by the interface root. The slope
        // some ten units ahead lies well between them.
        camera->SetNearClipPlane(0.3f);
        camera->SetFarClipPlane(200.0f);
        camera->SetDepth(-2.0f);
        camera->StoreClearMode(kClearSolidColor);
        camera->StoreBackdropColour(kPreviewBackdrop);
        // A camera is an engine component without a script, so it cannot go through AddBehaviour:
        // it is attached by hand and then reported to the builder.
        object->AppendComponentNoNotify(camera);
        b.AddAppended(*object, *camera);
        if (b.AddBehaviour<PreviewRenderCamera>(*object, "PreviewRenderCamera", m_Shared) == nullptr)
            return nullptr;
        b.Finish(*object, m_Level);
        // AddThemeScreen needs the object to attach it, while the tiles need the script object
        // returned here.
        m_PreviewCamera = object;
        return ScriptObjectOf<ZorvaEngine::Camera>(camera);
    }

    ThemePickerScreen* AddThemeScreen()
    {
        ZorvaEngine::Camera* camera = AddPreviewCamera();
        GameObject* object = nullptr;
        auto* screen = camera != nullptr
                           ? AddPanelScreen<ThemePickerScreen>(b, m_Level, m_Shared, *m_UIRoot,
                                                               menusubscreencontent::kThemeScreenName,
                                                               "ThemePickerScreen", kThemeScreenDrawOrder, &object)
                           : nullptr;
        if (screen == nullptr)
            return nullptr;
        // Hangs the finished camera under the screen, which gives it the parent it was made
        // without.
        AssembleChild(*object, *m_PreviewCamera);
        screen->shop = m_Shop;
        // The large tile spans y from -10 to 230, and the row's tiles from -270 to -130, so the
        // two do not touch.
        screen->selectedTile = AddPreviewTile(*object, menusubscreencontent::kSelectedThemeTileName, kSelectedThemeSize,
                                              Vector3f(0.0f, 110.0f, 0.0f), camera);
        GameObject* row = screen->selectedTile != nullptr
                              ? AddPart(b, m_Level, *object, "Theme Row", Vector3f(0.0f, -200.0f, 0.0f))
                              : nullptr;
        if (row == nullptr)
            return nullptr;
        screen->gizmoAnchor = TransformOf(row);
        // One tile for each theme but the selected one.
        const int32_t count = std::max(1, m_Themes->Count() - 1);
        std::vector<PreviewItemTile*> tiles;
        for (int32_t i = 0; i < count; ++i)
        {
            const std::string name = menusubscreencontent::kThemeTilePrefix + std::to_string(i + 1);
            // Centres the row on its parent: three tiles stand at -180, 0 and 180, four at -270,
            // -90, 90 and 270, and a single one at 0.
            const float x = (static_cast<float>(i) - 0.5f * static_cast<float>(count - 1)) * kThemeTileSpacing;
            tiles.push_back(AddPreviewTile(*row, name.c_str(), kThemeTileSize, Vector3f(x, 0.0f, 0.0f), camera));
            if (tiles.back() == nullptr)
                return nullptr;
        }
        screen->tiles = ArrayOf<PreviewItemTile>(tiles);
        return screen;
    }

    RunBuilder& b;
    ContentFile& m_Level;
    ContentFile& m_Shared;
    const std::vector<const ContentFile*>& m_ShaderFiles;
    // The next four are found by Build in the level and only pointed to; helpers use them without
    // a test because Build has already checked them.
    GameObject* m_UIRoot = nullptr;
    MainMenuScreen* m_Menu = nullptr;
    ShopScreen* m_Shop = nullptr;
    ItemGroup* m_Themes = nullptr;
    ZorvaEngine::Material* m_PictureMaterial = nullptr;
    GameObject* m_PreviewCamera = nullptr;
};
} // namespace

const std::vector<int>& GetMenuSubScreenObjectClasses()
{
    return Classes().objects;
}

const std::vector<int>& GetMenuSubScreenAssetClasses()
{
    return Classes().assets;
}

bool AddMenuSubScreenContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0,
                             ContentFile& shared0, const std::vector<const ContentFile*>& shaderFiles)
{
    // The lambda captures by reference and builds a new SubScreenBuilder around the run builder it
    // is given. Its result tells the step whether the content is complete.
    return RunContentStep(session, scripts, level0, shared0, Classes(),
                          [&](RunBuilder& builder)
                          { return SubScreenBuilder(builder, level0, shared0, shaderFiles).Build(); });
}
