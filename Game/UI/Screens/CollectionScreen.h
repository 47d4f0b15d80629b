#pragma once
// CollectionScreen: the daily collection challenge, one collection set per day (the daily reward: today's set
// is its gift, each day's set is that day's reward). While today's set is open the screen shows the set's
// title and a row of its entries with their collected markers; once it is completed, a waiting panel with the
// time left until the next set. Either way a row of day tiles shows the whole sequence, which day is next and
// which days are done. Each showing rebuilds both rows (the earlier copies are destroyed). Main thread only.

#include "Game/UI/Screens/MenuScreen.h"

#include <vector>

class CollectionSlot;
class DailyGift;
class DailyReward;
class DayTile;

namespace Toolkit
{
class UITextWidget;
}

class CollectionScreen : public MenuScreen
{
    ZORVA_SCRIPT_CLASS(CollectionScreen, MenuScreen, "", "CollectionScreen")
  public:
    // ---- Serialized, in order (after the screen's) ----
    // Instantiated for every day but the last.
    DayTile* dayTilePrefab = nullptr;
    // The last day's tile, in the scene (not moved).
    DayTile* lastDayTile = nullptr;
    ZorvaEngine::GameObject* openPanel = nullptr;
    ZorvaEngine::GameObject* waitingPanel = nullptr;
    Toolkit::UITextWidget* timeLeftText = nullptr;
    Toolkit::UITextWidget* titleText = nullptr;
    ZorvaEngine::Transform* contentsParent = nullptr;
    ZorvaEngine::Transform* daysParent = nullptr;
    DailyReward* tracker = nullptr;
    std::vector<CollectionSlot*> contentSlots;
    std::vector<DayTile*> dayTiles;
    // Between neighbouring day tiles and neighbouring entries, in the parents' local units.
    float daySpacing = 175.0f;
    float slotSpacing = 100.0f;

    void Start() override;
    void OnShow() override;
    // While the waiting panel is on, its text follows the time left.
    void Update();
    void BuildContents(DailyGift* set);
    void BuildDays();

    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<CollectionScreen>& c);
};

void DeclareCollectionScreenScriptClasses(scripthost::ModuleBuilder& m);
