#pragma once
// The items the game flow handles until the item family lands (each records its calls in the stand-ins'
// call log):
// - ItemStandIn: an item with its cost (currency kind and amount), its kind, the grant operation of a reward,
//   the refresh of a continue item and, for an attachment item, the attachment prefab and its delay; the
//   string-table key of its name and the resource name of its picture, as the front end shows it.
// - CurrencyPackItemStandIn: an amount of one currency kind (the daily rewards).
// - ThemeItemStandIn: a theme; the current one is a static. Its start position and start-object offset, its
//   leaderboard id, its substitute character, the colour the front end flashes in, its spawn set and its attachment
//   prefabs (offered by the interaction triggers); the static event Applied is raised after a theme has been
//   applied (Apply).
// - CharacterItemStandIn: a character: the preview prefab with its offset and delay, the player prefab (its
//   asset) with the spawn delay, the keep-preview flag and the asset's attachment-name list (null when the
//   asset has none).
// - AnalyticsServiceStandIn: the analytics reports (event name, value, short value and two texts).

#include "Game/Player/GameEvent.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <string>

class ItemStandIn : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(ItemStandIn, ZorvaEngine::MonoBehaviour, "", "ItemStandIn")
  public:
    static constexpr int32_t kContinueKind = 5;

    int32_t kind = 0;
    int32_t costKind = 5;
    int32_t cost = 0;
    ZorvaEngine::GameObject* attachmentPrefab = nullptr;
    float delay = 0.0f;
    int32_t grantCount = 0;
    scripthost::ManagedString* nameKey = nullptr;
    scripthost::ManagedString* iconName = nullptr;

    int32_t GetCost() { return cost; }
    // The reward's grant.
    virtual void Grant();
    // The continue item's refresh.
    void Refresh();
    std::string LogName();
    static void DeclareScriptMembers(scripthost::ClassBuilder<ItemStandIn>& c);
};

class Attachment;

class CurrencyPackItemStandIn : public ItemStandIn
{
    ZORVA_SCRIPT_CLASS(CurrencyPackItemStandIn, ItemStandIn, "", "CurrencyPackItemStandIn")
  public:
    int32_t currencyKind = 0;
    int32_t amount = 0;
    static void DeclareScriptMembers(scripthost::ClassBuilder<CurrencyPackItemStandIn>& c);
};

class CharacterItemStandIn;
class SpawnSet;

class ThemeItemStandIn : public ItemStandIn
{
    ZORVA_SCRIPT_CLASS(ThemeItemStandIn, ItemStandIn, "", "ThemeItemStandIn")
  public:
    static ThemeItemStandIn* current;
    ZorvaEngine::Vector3 startPosition{0.0f, 0.0f, 0.0f};
    ZorvaEngine::Vector3 startOffset{0.0f, 0.0f, 0.0f};
    scripthost::ManagedString* leaderboardId = nullptr;
    // Replaces any selected character while set.
    CharacterItemStandIn* substituteCharacter = nullptr;
    ZorvaEngine::Color flashColour{1.0f, 1.0f, 1.0f, 1.0f};
    // The set the item spawn scheduler queues along the run.
    SpawnSet* spawnSet = nullptr;
    scripthost::ArrayOf<Attachment*>* attachmentPrefabs = nullptr;
    static GameEvent<> Applied;

    // Makes this the current theme and raises Applied.
    void Apply();

    // The live current theme, or null.
    static ThemeItemStandIn* Live();
    CharacterItemStandIn* ResolveCharacter(CharacterItemStandIn* selected);
    // Becomes the current theme when it wakes.
    void Awake();
    void OnDestroy();
    static void DeclareScriptMembers(scripthost::ClassBuilder<ThemeItemStandIn>& c);
};

class CharacterItemStandIn : public ItemStandIn
{
    ZORVA_SCRIPT_CLASS(CharacterItemStandIn, ItemStandIn, "", "CharacterItemStandIn")
  public:
    ZorvaEngine::GameObject* prefab = nullptr;
    ZorvaEngine::Vector3 previewOffset{0.0f, 0.0f, 0.0f};
    float previewDelay = 0.0f;
    ZorvaEngine::GameObject* asset = nullptr;
    float spawnDelay = 0.0f;
    bool keepPreview = false;
    scripthost::ArrayOf<scripthost::ManagedString*>* attachmentNames = nullptr;

    void ReloadAsset();
    static void DeclareScriptMembers(scripthost::ClassBuilder<CharacterItemStandIn>& c);
};

class AnalyticsServiceStandIn
{
  public:
    static void Report(const char* eventName, int32_t value, int32_t shortValue, const char* text1, const char* text2);
    static void Report(const char* eventName, const char* text1, const char* text2);
};

void DeclareItemStandInScriptClasses(scripthost::ModuleBuilder& m);
