/*
 * Puts themes, slopes and switch variants into effect by handing Bundle lists to the BundleManager
 * and writing to the scene's live singletons. The bundleassets functions are the only path to the
 * manager here. An activated ThemeItem loads its list, becomes Current and pushes itself to the
 * scene, where the active WorldThemeHolder starts to follow it. An activated SlopeItem first fills
 * the terrain and placement managers, then has the current theme reapply itself. The static
 * pointers may outlive their objects, so they are tested with IsLive before use.
 */
#include "Game/Flow/ThemeItems.h"

#include "Game/Flow/BundleManager.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/PlayerItems.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Flow/TextureTheme.h"
#include "Game/Flow/WorldObjectLink.h"
#include "Game/World/Terrain/PlacementManager.h"
#include "Game/World/Terrain/SlopeSegmentTemplate.h"
#include "Game/World/Terrain/TerrainWorld.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

#include <algorithm>

using flowtext::IsLive;

// ---- Bundle assets ----

namespace bundleassets
{
namespace
{
// Drops entries that are not live, so the result can be shorter than the array: {A, null, B} gives
// {A, B}. A null array gives an empty list.
BundleManager::BundleList ListOf(scripthost::ArrayOf<Bundle*>* assets)
{
    BundleManager::BundleList list;
    for (int32_t i = 0; assets != nullptr && i < assets->GetLength(); ++i)
        if (Bundle* bundle = (*assets)[i]; IsLive(bundle))
            list.push_back(bundle);
    return list;
}
} // namespace

void Load(scripthost::ArrayOf<Bundle*>* assets)
{
    BundleManager* manager = BundleManager::Live();
    const BundleManager::BundleList list = ListOf(assets);
    // An empty list must not reach Use, because Use with nothing asked for is how Unload lets
    // bundles go.
    if (manager != nullptr && !list.empty())
        manager->Use(list);
}

void Unload(scripthost::ArrayOf<Bundle*>* assets)
{
    BundleManager* manager = BundleManager::Live();
    const BundleManager::BundleList list = ListOf(assets);
    // With this test, the empty Use below runs only after this call has marked something itself.
    if (manager == nullptr || list.empty())
        return;
    // Use releases what is marked in use and not asked for again: here exactly this list.
    manager->MarkInUse(list);
    manager->Use({});
}

void LoadAsync(scripthost::ArrayOf<Bundle*>* assets, Item::AssetCallback done)
{
    BundleManager* manager = BundleManager::Live();
    if (manager == nullptr)
    {
        // The callback runs before this function returns, so a caller must be ready for it at
        // once. It may also be empty, hence the test.
        if (done)
            done(true, std::string());
        return;
    }
    // An empty list is passed on as well, unlike in Load, because the manager has to receive the
    // callback.
    manager->Load(ListOf(assets), std::move(done));
}

void PreloadAsync(scripthost::ArrayOf<Bundle*>* assets, Item::AssetCallback done)
{
    BundleManager* manager = BundleManager::Live();
    if (manager == nullptr)
    {
        if (done)
            done(true, std::string());
        return;
    }
    manager->Download(ListOf(assets), std::move(done));
}

bool AllCached(scripthost::ArrayOf<Bundle*>* assets)
{
    BundleManager* manager = BundleManager::Live();
    return manager == nullptr || manager->AllCached(ListOf(assets));
}
} // namespace bundleassets

namespace
{
// A null slot comes from a theme kind outside 0-2, and an empty texture means the item has no
// variant; both leave the renderer as it is.
void SwitchVariant(const char* slot, scripthost::ManagedString* texture)
{
    TextureThemeSwitcher* switcher = TextureThemeSwitcher::Instance;
    if (slot == nullptr || flowtext::IsNullOrEmpty(texture) || !IsLive(switcher))
        return;
    switcher->SetRendererTexture(flowtext::Str(slot), texture);
}

// Needs only the slot, so a theme that named no variant texture still resets the slot of its kind.
void ResetVariant(const char* slot)
{
    TextureThemeSwitcher* switcher = TextureThemeSwitcher::Instance;
    if (slot != nullptr && IsLive(switcher))
        switcher->ResetRendererTexture(flowtext::Str(slot));
}

void SetShown(ZorvaEngine::GameObject* object, bool shown)
{
    if (IsLive(object))
        object->SetActive(shown);
}
} // namespace

// ---- ThemeSwitchItem ----

void ThemeSwitchItem::Activate(ZorvaEngine::GameObject* owner)
{
    PreferenceSwitchItem::Activate(owner);
    // The bundles are put in use before the switcher is given the texture name.
    LoadAssets();
    if (!flowtext::IsNullOrEmpty(variantSlot))
        SwitchVariant(flowtext::Utf8(variantSlot).c_str(), variantTexture);
}

void ThemeSwitchItem::Deactivate(ZorvaEngine::GameObject* owner)
{
    PreferenceSwitchItem::Deactivate(owner);
    // Reverse order of Activate: the slot gives up the variant while the item's bundles are still
    // in use.
    if (!flowtext::IsNullOrEmpty(variantSlot))
        ResetVariant(flowtext::Utf8(variantSlot).c_str());
    UnloadAssets();
}

void ThemeSwitchItem::DeclareScriptMembers(scripthost::ClassBuilder<ThemeSwitchItem>& c)
{
    c.Field<&ThemeSwitchItem::variantSlot>("variantSlot")
        .Field<&ThemeSwitchItem::variantTexture>("variantTexture")
        .Field<&ThemeSwitchItem::assets>("assets");
}

// ---- ThemeItem ----

ThemeItem* ThemeItem::Current = nullptr;
GameEvent<> ThemeItem::Applied;

ThemeItem* ThemeItem::Live()
{
    return IsLive(Current) ? Current : nullptr;
}

const char* ThemeItem::VariantSlot() const
{
    // Kinds 0, 1 and 2 index the table; -1 or 3 gives null, which SwitchVariant and ResetVariant
    // ignore.
    return themeKind >= 0 && themeKind < 3 ? GameConstants::kThemeVariantSlots[themeKind] : nullptr;
}

CharacterItem* ThemeItem::ResolveCharacter(CharacterItem* selected)
{
    // The selected character is returned as given, so it can be null or dead if the caller passed
    // it so.
    return IsLive(substituteCharacter) ? substituteCharacter : selected;
}

void ThemeItem::ApplyToScene()
{
    // Follow ignores a theme it already holds, so a Reapply does not load the assets again through
    // the holder.
    if (WorldThemeHolder* holder = WorldThemeHolder::Active; IsLive(holder))
        holder->Follow(this);
    SetShown(target, true);
    if (TextureThemeSwitcher* switcher = TextureThemeSwitcher::Instance; IsLive(switcher) && IsLive(textureTheme))
        switcher->SwitchTheme(textureTheme);
    // Comes after SwitchTheme, so the variant is the last texture set for its slot.
    SwitchVariant(VariantSlot(), variantTexture);
}

void ThemeItem::Reapply()
{
    // Leaves Current, the backdrop and the goals alone; those change only in Activate.
    ApplyToScene();
    if (Applied.HasHandlers())
        Applied.Raise();
}

void ThemeItem::Activate(ZorvaEngine::GameObject*)
{
    LoadAssets();
    // Set before the scene changes and before Applied is raised, so a handler that calls Live gets
    // this theme and not the previous one.
    Current = this;
    ApplyToScene();
    // A theme with a backdrop of its own replaces the scene's whole backdrop.
    if (IsLive(backdropPrefab))
    {
        if (ZorvaEngine::GameObject* backdrop = WorldObjectLink::BackdropObject(); IsLive(backdrop))
            ZorvaEngine::Object::Destroy(backdrop);
        // Created even when the scene had no live backdrop to remove.
        ZorvaEngine::Object::Instantiate(backdropPrefab);
    }
    // Placed after the switch, when textures that the new theme replaced can count as unused.
    ZorvaEngine::Resources::UnloadUnusedAssets();
    RebuildGoals();
    if (Applied.HasHandlers())
        Applied.Raise();
}

void ThemeItem::Deactivate(ZorvaEngine::GameObject*)
{
    ResetVariant(VariantSlot());
    SetShown(target, false);
    UnloadAssets();
    // Another theme may have been activated first: if B is Current when A is deactivated, the
    // pointer must stay on B.
    if (Current == this)
        Current = nullptr;
}

void ThemeItem::OnDestroy()
{
    // Covers a theme destroyed without Deactivate, so that Current does not keep pointing at it.
    if (Current == this)
        Current = nullptr;
}

void ThemeItem::DeclareScriptMembers(scripthost::ClassBuilder<ThemeItem>& c)
{
    c.Field<&ThemeItem::Current>("Current", scripthost::kFieldPrivate)
        .Field<&ThemeItem::themeKind>("themeKind")
        .Field<&ThemeItem::target>("target")
        .Field<&ThemeItem::assets>("assets")
        .Field<&ThemeItem::variantTexture>("variantTexture")
        .Field<&ThemeItem::textureTheme>("textureTheme")
        .Field<&ThemeItem::startPosition>("startPosition")
        .Field<&ThemeItem::startOffset>("startOffset")
        .Field<&ThemeItem::leaderboardId>("leaderboardId")
        .Field<&ThemeItem::substituteCharacter>("substituteCharacter")
        .Field<&ThemeItem::flashColour>("flashColour")
        .Field<&ThemeItem::spawnSet>("spawnSet")
        .Field<&ThemeItem::patternTextures>("patternTextures")
        .Field<&ThemeItem::attachmentPrefabs>("attachmentPrefabs")
        .Field<&ThemeItem::backdropPrefab>("backdropPrefab")
        .Method<&ThemeItem::Reapply>("Reapply")
        .Method<&ThemeItem::OnDestroy>("OnDestroy");
}

// ---- WorldThemeHolder ----

WorldThemeHolder* WorldThemeHolder::Active = nullptr;

scripthost::ArrayOf<Bundle*>* WorldThemeHolder::BundleAssets()
{
    // Looks the list up through currentTheme on each call, so the asset hooks act on whichever
    // theme is followed at that moment.
    return IsLive(currentTheme) ? currentTheme->assets : nullptr;
}

void WorldThemeHolder::Follow(ThemeItem* theme)
{
    // A null or dead theme leaves the followed one and its assets in place.
    if (!IsLive(theme) || theme == currentTheme)
        return;
    // Must come before currentTheme changes, since the hook reads its list from there. Going from
    // A to B, this lets go of A's list and the LoadAssets below applies B's.
    UnloadAssets();
    currentTheme = theme;
    themeKind = theme->themeKind;
    LoadAssets();
}

void WorldThemeHolder::Activate(ZorvaEngine::GameObject*)
{
    Active = this;
    // Picks up a theme that was activated before this holder. In the other order, the theme's
    // ApplyToScene calls Follow, so either may come first.
    Follow(ThemeItem::Live());
}

void WorldThemeHolder::Deactivate(ZorvaEngine::GameObject*)
{
    // Only the static is cleared. currentTheme stays set, so activating this holder again under
    // the same theme loads nothing.
    if (Active == this)
        Active = nullptr;
}

void WorldThemeHolder::OnDestroy()
{
    if (Active == this)
        Active = nullptr;
}

void WorldThemeHolder::DeclareScriptMembers(scripthost::ClassBuilder<WorldThemeHolder>& c)
{
    c.Field<&WorldThemeHolder::Active>("Active", scripthost::kFieldPrivate)
        .Field<&WorldThemeHolder::currentTheme>("currentTheme")
        .Field<&WorldThemeHolder::themeKind>("themeKind")
        .Method<&WorldThemeHolder::OnDestroy>("OnDestroy");
}

// ---- BundleContentItem ----

void BundleContentItem::DeclareScriptMembers(scripthost::ClassBuilder<BundleContentItem>& c)
{
    // The list is all this kind adds; the inherited hooks reach it through BundleAssets.
    c.Field<&BundleContentItem::assets>("assets");
}

// ---- SlopeItem ----

bool SlopeItem::CanSelect()
{
    return bundleassets::AllCached(assets);
}

// Hands the slope's data to whichever managers are live and skips the others. It does not load the
// slope's own bundles.
void SlopeItem::Activate(ZorvaEngine::GameObject*)
{
    if (SlopeGameManager* manager = SlopeGameManager::Live(); manager != nullptr && IsLive(runStartPrefab))
        manager->runStartPrefab = runStartPrefab;
    if (TerrainWorld* world = TerrainWorld::Get(0); IsLive(world))
    {
        if (IsLive(initialTemplate))
            world->initialTemplate = initialTemplate;
        // The arrays are tested for null only, so an array with no entries still replaces the one
        // in place.
        if (templates != nullptr)
            world->templates = templates;
    }
    if (PlacementManager* placement = PlacementManager::Instance; IsLive(placement))
    {
        if (placementSets != nullptr)
            placement->sets = placementSets;
        if (initialRequests != nullptr)
            placement->initialRequests = initialRequests;
    }
    // Comes after the managers have their new values, so handlers of Applied already see the new
    // slope's templates and sets.
    if (ThemeItem* theme = ThemeItem::Live())
        theme->Reapply();
    ZorvaEngine::Resources::UnloadUnusedAssets();
    RebuildGoals();
}

void SlopeItem::DeclareScriptMembers(scripthost::ClassBuilder<SlopeItem>& c)
{
    c.Field<&SlopeItem::assets>("assets")
        .Field<&SlopeItem::runStartPrefab>("runStartPrefab")
        .Field<&SlopeItem::initialTemplate>("initialTemplate")
        .Field<&SlopeItem::templates>("templates")
        .Field<&SlopeItem::placementSets>("placementSets")
        .Field<&SlopeItem::initialRequests>("initialRequests");
}

void DeclareThemeItemScriptClasses(scripthost::ModuleBuilder& m)
{
    // WithBundleAssets is not registered: it is a C++ layer only, and each kind names Item or
    // PreferenceSwitchItem as its script parent.
    m.Class<ThemeSwitchItem>();
    m.Class<ThemeItem>();
    m.Class<WorldThemeHolder>();
    m.Class<BundleContentItem>();
    m.Class<SlopeItem>();
}
