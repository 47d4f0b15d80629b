#pragma once
// The item kinds whose assets are Bundles and that switch setting variants (they reach the bundle manager
// and the texture-theme switcher of the game flow, so they live here, above the item base):
// - ThemeSwitchItem: a preference switch that also loads its assets and switches one renderer slot's texture
//   while it is active;
// - ThemeItem: a slope theme; the active one is ThemeItem::Current, whose start position, start-object offset,
//   leaderboard, substitute character, flash colour, spawn set, patterns, attachments and backdrop the game
//   reads; activation switches to its texture theme and the variant of its kind, and raises Applied;
// - WorldThemeHolder: follows the active theme and holds its assets;
// - BundleContentItem: optional content that is only applied while it is the chosen one;
// - SlopeItem: a slope the player can pick, selectable once its assets are cached.
//
// Their asset hooks forward to the BundleManager: LoadAssetsAsync loads the list, PreloadAssetsAsync
// downloads it, LoadAssets applies it (Use) and UnloadAssets lets it go again (marked in use, then Use of the
// smaller set). Without a manager the hooks succeed at once and do nothing.

#include "Game/Flow/Bundle.h"
#include "Game/Progress/ItemKinds.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

#include <cstdint>
#include <string>
#include <utility>

class CharacterItem;
class PlacementRequest;
class SlopeSegmentTemplate;
class SpawnSet;
class TextureTheme;

// The asset hooks over a list of Bundles.
namespace bundleassets
{
void Load(scripthost::ArrayOf<Bundle*>* assets);
void Unload(scripthost::ArrayOf<Bundle*>* assets);
void LoadAsync(scripthost::ArrayOf<Bundle*>* assets, Item::AssetCallback done);
void PreloadAsync(scripthost::ArrayOf<Bundle*>* assets, Item::AssetCallback done);
// True without a manager or without assets.
bool AllCached(scripthost::ArrayOf<Bundle*>* assets);
} // namespace bundleassets

// The four asset hooks of an item kind over the Bundle list it names (the script class tree is unchanged: the
// kind names its script parent itself).
template <class Base> class WithBundleAssets : public Base
{
  public:
    void UnloadAssets() override { bundleassets::Unload(BundleAssets()); }
    void LoadAssets() override { bundleassets::Load(BundleAssets()); }
    void LoadAssetsAsync(Item::AssetCallback done) override
    {
        bundleassets::LoadAsync(BundleAssets(), std::move(done));
    }
    void PreloadAssetsAsync(Item::AssetCallback done) override
    {
        bundleassets::PreloadAsync(BundleAssets(), std::move(done));
    }

  protected:
    virtual scripthost::ArrayOf<Bundle*>* BundleAssets() = 0;
};

class ThemeSwitchItem : public WithBundleAssets<PreferenceSwitchItem>
{
    ZORVA_SCRIPT_CLASS(ThemeSwitchItem, PreferenceSwitchItem, "", "ThemeSwitchItem")
  public:
    // The renderer slot of the texture-theme switcher and the texture it gets while the item is active.
    scripthost::ManagedString* variantSlot = nullptr;
    scripthost::ManagedString* variantTexture = nullptr;
    scripthost::ArrayOf<Bundle*>* assets = nullptr;

    void Activate(ZorvaEngine::GameObject* owner) override;
    void Deactivate(ZorvaEngine::GameObject* owner) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<ThemeSwitchItem>& c);

  protected:
    scripthost::ArrayOf<Bundle*>* BundleAssets() override { return assets; }
};

class ThemeItem : public WithBundleAssets<Item>
{
    ZORVA_SCRIPT_CLASS(ThemeItem, Item, "", "ThemeItem")
  public:
    // The active theme (its live copy); null when none is active.
    static ThemeItem* Current;
    // Raised after a theme has been applied.
    static GameEvent<> Applied;
    // The live current theme, or null.
    static ThemeItem* Live();

    // 0-2: which variant the theme switches (the renderer slot of GameConstants::kThemeVariantSlots), and
    // which of the respawn item's prefabs a new player comes from.
    int32_t themeKind = 0;
    // Shown while the theme is active.
    ZorvaEngine::GameObject* target = nullptr;
    scripthost::ArrayOf<Bundle*>* assets = nullptr;
    // The texture the kind's renderer slot gets; none: no switch.
    scripthost::ManagedString* variantTexture = nullptr;
    // The texture theme the switcher changes to; none: no change.
    TextureTheme* textureTheme = nullptr;
    ZorvaEngine::Vector3 startPosition{0.0f, 0.0f, 0.0f};
    ZorvaEngine::Vector3 startOffset{0.0f, 0.0f, 0.0f};
    scripthost::ManagedString* leaderboardId = nullptr;
    // Replaces any selected character while set.
    CharacterItem* substituteCharacter = nullptr;
    // The colour the front end flashes in.
    ZorvaEngine::Color flashColour{1.0f, 1.0f, 1.0f, 1.0f};
    // Queued by the item spawn scheduler along the run.
    SpawnSet* spawnSet = nullptr;
    // The bitmap patterns the terrain stamps.
    scripthost::ArrayOf<ZorvaEngine::Texture2D*>* patternTextures = nullptr;
    // Offered to the player by the interaction triggers.
    scripthost::ArrayOf<ZorvaEngine::GameObject*>* attachmentPrefabs = nullptr;
    ZorvaEngine::GameObject* backdropPrefab = nullptr;

    // The theme's substitute when it has one, else the selected character.
    CharacterItem* ResolveCharacter(CharacterItem* selected);
    // The theme's effect on the scene again (variant, the holder, the target, Applied) without loading its
    // assets again; a slope that changes calls it.
    void Reapply();

    void Activate(ZorvaEngine::GameObject* owner) override;
    void Deactivate(ZorvaEngine::GameObject* owner) override;
    void OnDestroy();
    static void DeclareScriptMembers(scripthost::ClassBuilder<ThemeItem>& c);

  protected:
    scripthost::ArrayOf<Bundle*>* BundleAssets() override { return assets; }

  private:
    // The renderer slot of the kind, or null for a kind outside 0-2.
    const char* VariantSlot() const;
    // The holder, the target and the variant.
    void ApplyToScene();
};

class WorldThemeHolder : public WithBundleAssets<Item>
{
    ZORVA_SCRIPT_CLASS(WorldThemeHolder, Item, "", "WorldThemeHolder")
  public:
    // The active holder, or null.
    static WorldThemeHolder* Active;

    ThemeItem* currentTheme = nullptr;
    int32_t themeKind = 0;

    // Takes the theme and its kind and loads its assets.
    void Follow(ThemeItem* theme);
    void OnDestroy();

    void Activate(ZorvaEngine::GameObject* owner) override;
    void Deactivate(ZorvaEngine::GameObject* owner) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<WorldThemeHolder>& c);

  protected:
    // The followed theme's.
    scripthost::ArrayOf<Bundle*>* BundleAssets() override;
};

// Its Bundles are applied while it is the chosen item (the group's asset hooks).
class BundleContentItem : public WithBundleAssets<Item>
{
    ZORVA_SCRIPT_CLASS(BundleContentItem, Item, "", "BundleContentItem")
  public:
    scripthost::ArrayOf<Bundle*>* assets = nullptr;

    static void DeclareScriptMembers(scripthost::ClassBuilder<BundleContentItem>& c);

  protected:
    scripthost::ArrayOf<Bundle*>* BundleAssets() override { return assets; }
};

class SlopeItem : public WithBundleAssets<Item>
{
    ZORVA_SCRIPT_CLASS(SlopeItem, Item, "", "SlopeItem")
  public:
    scripthost::ArrayOf<Bundle*>* assets = nullptr;
    // What the slope sets when it becomes active (an entry left empty keeps what is there): the game-state
    // manager's run-start prefab, the first terrain world's templates, and the placement manager's sets and
    // initial requests.
    ZorvaEngine::GameObject* runStartPrefab = nullptr;
    SlopeSegmentTemplate* initialTemplate = nullptr;
    scripthost::ArrayOf<SlopeSegmentTemplate*>* templates = nullptr;
    scripthost::ArrayOf<SpawnSet*>* placementSets = nullptr;
    scripthost::ArrayOf<PlacementRequest*>* initialRequests = nullptr;

    // Only once its assets are cached.
    bool CanSelect() override;
    void Activate(ZorvaEngine::GameObject* owner) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<SlopeItem>& c);

  protected:
    scripthost::ArrayOf<Bundle*>* BundleAssets() override { return assets; }
};

void DeclareThemeItemScriptClasses(scripthost::ModuleBuilder& m);
