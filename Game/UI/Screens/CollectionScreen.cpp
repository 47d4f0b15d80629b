/*
 * Shows either today's collection set or a countdown, together with a row of day tiles for the
 * whole reward list. Each OnShow refreshes the daily reward first and then rebuilds from it, so
 * nothing built for an earlier showing is relied on for the days. A stored key for today means
 * that today's set is done; it closes the open panel and moves the highlight to the next reward.
 * Update only keeps the countdown text current.
 */
#include "Game/UI/Screens/CollectionScreen.h"

#include "Game/Flow/DailyReward.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/HierarchyUtils.h"
#include "Game/Flow/LanguageManager.h"
#include "Game/Flow/StandIns/ItemStandIns.h"
#include "Game/Progress/GameStateStore.h"
#include "Game/UI/Screens/BannerMessages.h"
#include "Game/UI/Screens/DayTiles.h"
#include "Game/UI/Screens/ScreenSupport.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"

using screens::Present;

void CollectionScreen::Start()
{
    MenuScreen::Start();
    // May still be null here; OnShow looks again.
    tracker = DailyReward::Live();
}

void CollectionScreen::OnShow()
{
    MenuScreen::OnShow();
    // The daily reward may start after the screen did.
    if (!Present(tracker))
        tracker = DailyReward::Live();
    // Comes before the gift, the key and the day index are read, so that they are all taken after
    // the refresh.
    if (Present(tracker))
        tracker->Refresh();
    DailyGift* today = Present(tracker) ? tracker->GetGift() : nullptr;
    // Open needs both: no key stored for today, and a live gift to show. Otherwise the waiting
    // panel is on, so the two panels are never switched on together.
    const bool open = !GameStateStore::HasKey(DailyReward::TodayKey()) && Present(today);
    if (Present(waitingPanel))
        waitingPanel->SetActive(!open);
    if (Present(openPanel))
        openPanel->SetActive(open);
    if (open)
    {
        if (Present(titleText))
        {
            // The tracker needs no check here, since open implies that it supplied a gift. The
            // title is two localized texts joined without a separator, so any space between them
            // has to come from the texts.
            ItemStandIn* set = tracker->GetReward();
            const std::string title = LanguageManager::Text(GameConstants::kCollectionTitleKey) +
                                      LanguageManager::Text(Present(set) ? flowtext::Utf8(set->nameKey) : "");
            titleText->SetText(flowtext::Str(title));
        }
        BuildContents(today);
    }
    BuildDays();
}

void CollectionScreen::Update()
{
    // Runs each frame, but writes the text only while the waiting panel itself is switched on.
    if (Present(waitingPanel) && waitingPanel->get_activeSelf() && Present(timeLeftText))
        timeLeftText->SetText(flowtext::Str(DailyReward::GetCountdownText()));
}

void CollectionScreen::BuildContents(DailyGift* set)
{
    CollectionSlot::DestroyRow(contentSlots);
    contentSlots = CollectionSlot::BuildRow(set, contentsParent, slotSpacing);
}

void CollectionScreen::BuildDays()
{
    // Only tiles made from the prefab are in this list. lastDayTile belongs to the screen and is
    // reused, so it must never be added.
    for (DayTile* tile : dayTiles)
        if (Present(tile))
            ZorvaEngine::Object::Destroy(tile->get_gameObject());
    dayTiles.clear();
    if (!Present(tracker) || tracker->rewards == nullptr)
        return;
    const int32_t n = tracker->rewards->GetLength();
    // A negative index means there is no current day: the tiles still get their sets and numbers,
    // but none is marked as next or done.
    const int32_t c = DailyReward::GetDayIndex();
    const bool done = GameStateStore::HasKey(DailyReward::TodayKey());
    ItemStandIn* currentSet = c >= 0 ? tracker->GetReward() : nullptr;
    ItemStandIn* nextSet = c >= 0 ? tracker->GetNextReward() : nullptr;
    for (int32_t i = 0; i < n; ++i)
    {
        DayTile* tile = nullptr;
        // Every reward but the last gets a new tile; the last one uses lastDayTile, which keeps
        // its own place.
        if (i < n - 1)
        {
            tile = HierarchyUtils::InstantiateChild(dayTilePrefab, daysParent);
            if (tile != nullptr)
            {
                ZorvaEngine::Transform* t = tile->get_transform();
                t->set_localScale(ZorvaEngine::Vector3(1.0f, 1.0f, 1.0f));
                // Centres the n - 1 new tiles, hence n - 2 here. Seven rewards at spacing 100 give
                // six tiles from -250 to 250.
                const float x = static_cast<float>(i) * daySpacing - (static_cast<float>(n - 2) / 2.0f) * daySpacing;
                t->set_localPosition(ZorvaEngine::Vector3(x, 0.0f, 0.0f));
                dayTiles.push_back(tile);
            }
        }
        else
            tile = lastDayTile;
        ItemStandIn* set = (*tracker->rewards)[i];
        bool isNext = false;
        // Before today's set is done the highlight is on today's reward, afterwards on the one
        // that follows. The sets are compared as objects, not by day number.
        if (c >= 0 && !done)
            isNext = currentSet == set;
        else if (c >= 0)
            isNext = nextSet == set;
        // With day index 2, tiles 0 and 1 are done, and tile 2 joins them once today's key is
        // stored.
        const bool isDone = c >= 0 && (i < c || (i == c && done));
        if (Present(tile))
            tile->Setup(set, i + 1, isNext, isDone);
    }
}

void CollectionScreen::TraceExtraReferences(scripthost::Tracer& tracer)
{
    MenuScreen::TraceExtraReferences(tracer);
    // Neither list is a declared field, so the slots and tiles are marked by hand.
    for (CollectionSlot* slot : contentSlots)
        tracer.Mark(slot);
    for (DayTile* tile : dayTiles)
        tracer.Mark(tile);
}

void CollectionScreen::DeclareScriptMembers(scripthost::ClassBuilder<CollectionScreen>& c)
{
    c.Field<&CollectionScreen::dayTilePrefab>("dayTilePrefab")
        .Field<&CollectionScreen::lastDayTile>("lastDayTile")
        .Field<&CollectionScreen::openPanel>("openPanel")
        .Field<&CollectionScreen::waitingPanel>("waitingPanel")
        .Field<&CollectionScreen::timeLeftText>("timeLeftText")
        .Field<&CollectionScreen::titleText>("titleText")
        .Field<&CollectionScreen::contentsParent>("contentsParent")
        .Field<&CollectionScreen::daysParent>("daysParent")
        .Field<&CollectionScreen::tracker>("tracker", scripthost::kFieldPrivate)
        .Field<&CollectionScreen::daySpacing>("daySpacing")
        .Field<&CollectionScreen::slotSpacing>("slotSpacing")
        .Method<&CollectionScreen::Update>("Update")
        .Method<&CollectionScreen::BuildContents>("BuildContents")
        .Method<&CollectionScreen::BuildDays>("BuildDays");
}

void DeclareCollectionScreenScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<CollectionScreen>();
}
