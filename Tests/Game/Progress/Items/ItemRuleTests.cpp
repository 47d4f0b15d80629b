// The item base's rules in the started player (level 0, a profile in the game-state store): ownership, the
// sale price by the profile's creation date, news and acknowledgement, the store's questions; the analytics
// sinks and the ad reward handler of level 0's services.

#include "Game/Flow/RankTracker.h"
#include "Game/Plugins/Ads/BrandrelManager.h"
#include "Game/Progress/AnalyticsService.h"
#include "Game/Progress/ItemKinds.h"
#include "Game/Progress/ProgressTexts.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Tests/Game/Flow/GameRunTestSupport.h"

#include <optional>
#include <string>
#include <vector>

namespace
{
namespace texts = Tumblecrest::ProgressTexts;
using Tumblecrest::DateTime;

class ItemRuleTest : public GameRunTest
{
  protected:
    Item* NewItem(const char* name, int32_t price = 0)
    {
        auto* item = NewBehaviour<Item>(name);
        item->BasePrice = price;
        item->ResetPrice();
        return item;
    }
};

// Records the full form only, as a real sink behind the forwarding one would.
class FullFormRecorder : public ForwardingAnalyticsService
{
  public:
    using ForwardingAnalyticsService::LogEvent;
    void LogEvent(const char* name, OptionalInt value, OptionalShort shortValue, const char* text1, const char* text2,
                  const char* text3) override
    {
        calls.push_back(std::string(name) + (value ? " " + std::to_string(*value) : "") +
                        (shortValue ? " " + std::to_string(static_cast<int>(*shortValue)) : "") + " " +
                        (text1 != nullptr ? text1 : "null") + " " + (text2 != nullptr ? text2 : "null") + " " +
                        (text3 != nullptr ? text3 : "null"));
    }
    std::vector<std::string> calls;
};
} // namespace

TEST_F(ItemRuleTest, OwnershipFollowsTheBaseRuleInItsOrder)
{
    StartToMenu();
    ASSERT_TRUE(IsLive(RankTracker::Instance));
    const int32_t rank = RankTracker::Instance->Level;
    Item* prerequisite = NewItem("Needed", 10);
    struct Case
    {
        const char* name;
        int32_t price;
        bool stored;
        bool hidden;
        int32_t requiredRank;
        bool withPrerequisite;
        bool owned;
    };
    const Case cases[] = {
        {"Free", 0, false, false, 0, false, true},
        {"Bought", 100, true, false, 0, false, true},
        {"Priced", 100, false, false, 0, false, false},
        {"Hidden Bought", 0, true, true, 0, false, false},
        {"Rank Ahead", 0, false, false, rank + 1, false, false},
        {"Rank Reached", 0, false, false, rank, false, true},
        {"Prerequisite Missing", 0, false, false, 0, true, false},
        {"Bought Despite Prerequisite", 0, true, false, 0, true, true},
    };
    for (const Case& c : cases)
    {
        Item* item = NewItem(c.name, c.price);
        item->Hidden = c.hidden;
        item->RequiredRank = c.requiredRank;
        item->Prerequisite = c.withPrerequisite ? prerequisite : nullptr;
        if (c.stored)
            item->SetOwned(true);
        EXPECT_EQ(c.owned, item->IsOwned()) << c.name;
    }
    // The prerequisite bought: the free item behind it is owned.
    prerequisite->SetOwned(true);
    Item* behind = NewItem("Behind");
    behind->Prerequisite = prerequisite;
    EXPECT_TRUE(behind->IsOwned());
    // Not owned any more deletes the key.
    prerequisite->SetOwned(false);
    EXPECT_FALSE(GameStateStore::HasKey("Needed"));
}

TEST_F(ItemRuleTest, ASaleHoldsForProfilesCreatedOnOrBeforeItsLastDay)
{
    Item* item = NewItem("Sale Item", 100);
    item->SalePrice = 60;
    item->SaleEndYear = 2013;
    item->SaleEndMonth = 6;
    item->SaleEndDay = 30;
    struct Case
    {
        DateTime created;
        int32_t price;
    };
    for (const Case& c : {Case{DateTime::FromParts(2013, 6, 30), 60}, Case{DateTime::FromParts(2013, 7, 1), 100},
                          Case{DateTime::FromParts(2012, 12, 31), 60}, Case{DateTime::FromParts(2014, 1, 1), 100}})
    {
        GameStateStore::LocalProfile()->SetCreatedDate(c.created);
        item->RefreshPrice();
        EXPECT_EQ(c.price, item->CurrentPrice) << c.created.GetYear() << "-" << c.created.GetMonth();
        EXPECT_EQ(c.price == 60, item->IsOnSale());
    }
    item->SalePrice = -1;
    GameStateStore::LocalProfile()->SetCreatedDate(DateTime::FromParts(2013, 6, 1));
    item->RefreshPrice();
    EXPECT_EQ(100, item->CurrentPrice) << "no sale below 0";
    EXPECT_EQ(100, item->GetCost()->Amount);
}

TEST_F(ItemRuleTest, NewsCountsTheItemsGoalsAndTheStoreAnswersTheShopsQuestions)
{
    auto* store = NewBehaviour<ItemStore>("Store Under Test");
    ItemGroup* group = store->AddGroup(ItemGroup::Create("shop"));
    Item* cheap = NewItem("Cheap", 5);
    Item* dear = NewItem("Dear", 500);
    Item* free = NewItem("Gratis");
    dear->News = scripthost::NewArrayOf<GoalRef*>(&scripthost::ClassOf<ZorvaEngine::MonoBehaviour>(), 2);
    group->Items = scripthost::NewArrayOf<Item*>(&scripthost::ClassOf<Item>(), 3);
    (*group->Items)[0] = cheap;
    (*group->Items)[1] = dear;
    (*group->Items)[2] = free;
    GameStateStore::AddCurrency(0, 10);
    EXPECT_TRUE(group->HasAffordable());
    EXPECT_TRUE(group->HasNewsAvailable()) << "the cheap one is affordable and has not shown its (no) news";
    EXPECT_EQ(1, group->CountOwned());
    EXPECT_EQ(1, group->CountUnacknowledged());
    EXPECT_EQ(0, store->CountBoughtItems());
    cheap->OnPurchased();
    EXPECT_FALSE(group->HasAffordable()) << "the dear one is beyond the balance";
    EXPECT_FALSE(group->HasNewsAvailable());
    EXPECT_EQ(1, store->CountBoughtItems());

    // Two goals: the shown count starts below them and becomes their number.
    EXPECT_TRUE(dear->HasUnshownNews());
    dear->MarkNewsShown(false);
    EXPECT_EQ(2, GameStateStore::GetInt(dear->NewsShownKey()));
    EXPECT_FALSE(dear->HasUnshownNews());
    dear->MarkNewsShown(true);
    EXPECT_FALSE(GameStateStore::HasKey(dear->NewsShownKey()));
    dear->SetOwned(true);
    EXPECT_TRUE(group->HasOwnedNews());
    EXPECT_TRUE(group->HasNewsAvailable());

    // Acknowledging the selected items.
    group->Current = -1;
    group->Select(1, false);
    EXPECT_TRUE(store->IsActiveAnywhere(dear));
    EXPECT_FALSE(store->IsActiveAnywhere(cheap));
    store->AcknowledgeSelected();
    EXPECT_TRUE(dear->IsAcknowledged());
    EXPECT_FALSE(dear->HasUnshownNews());
    dear->SetAcknowledged(false);
    EXPECT_FALSE(dear->IsAcknowledged());
    // The linked item: the first whose prerequisite is the target.
    free->Prerequisite = cheap;
    store->SelectLinked(cheap);
    EXPECT_EQ(2, group->Current);
    store->ResetSelections();
    EXPECT_EQ(0, group->Current);

    // The lookups log and give null when nothing matches; every caller here handles null.
    EXPECT_EQ(store->FindGroup("nothing"), nullptr);
    EXPECT_TRUE(ConsoleHas("ItemStore: there is no item group with the id 'nothing'"));
    EXPECT_EQ(store->FindGroupOf(NewItem("Loose")), nullptr);
    EXPECT_TRUE(ConsoleHas("ItemStore: no item group holds the item 'Loose'"));
    EXPECT_EQ(store->SelectedOf("nothing"), nullptr);
    EXPECT_EQ(store->FindGroupOf(free), group);
    // The kind label, the picture path and the display name through the string table.
    EXPECT_FALSE(free->IsSpecialType());
    free->Kind = flowtext::Str(texts::kSpecialItemKindText);
    EXPECT_TRUE(free->IsSpecialType());
    free->IconName = flowtext::Str("gift");
    EXPECT_EQ("gift_Picture", free->GetPicturePath());
    free->NameKey = flowtext::Str("NO_SUCH_KEY");
    EXPECT_EQ("[NO_SUCH_KEY]", free->GetDisplayName());
}

TEST_F(ItemRuleTest, TheAnalyticsInstanceAnswersBeforeAnySinkStartedAndAStartedSinkTakesOver)
{
    AnalyticsService::ResetClassState();
    AnalyticsService* first = AnalyticsService::Get();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(dynamic_cast<NullAnalyticsService*>(first), nullptr);
    first->LogEvent("Early", 1, u'\x2', "a", "b", "c");
    first->LogEvent("Early", std::nullopt, std::nullopt);
    EXPECT_EQ(AnalyticsService::Get(), first);
    EXPECT_FALSE(IsLive(first)) << "no game object: the class's own sink";

    // Level 0's device sink (the forwarding one) becomes the instance once it starts.
    scripthost::ManagedArray* sinks =
        ZorvaEngine::Object::FindObjectsOfType(ZorvaEngine::TypeOf<ForwardingAnalyticsService>());
    ASSERT_TRUE(sinks == nullptr || sinks->GetLength() == 0) << "the fixture removed the level's sinks";
    auto* forwarding = NewBehaviour<ForwardingAnalyticsService>("Analytics");
    Frame();
    EXPECT_EQ(AnalyticsService::Get(), forwarding);
    // Destroyed, it gives way to the class's own sink again.
    ZorvaEngine::Object::DestroyImmediate(forwarding->get_gameObject());
    EXPECT_EQ(AnalyticsService::Get(), first);

    // The forwarding sink's shorter forms call its full form once, with the missing texts null.
    auto* recorder = scripthost::Heap::New<FullFormRecorder>(&scripthost::ClassOf<ForwardingAnalyticsService>());
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&recorder));
    recorder->LogEvent("Skip", 3, u'\x5', "goal");
    recorder->LogEvent("Tap", std::nullopt, std::nullopt, "menu", "play");
    recorder->LogEvent("Bare", 7, std::nullopt);
    EXPECT_EQ(recorder->calls,
              (std::vector<std::string>{"Skip 3 5 goal null null", "Tap menu play null", "Bare 7 null null null"}));
}

namespace
{
// What the ads plugin's opt-out entry was given, in order.
std::vector<bool>& OptOutCalls()
{
    static std::vector<bool> calls;
    return calls;
}

void RecordOptOut(bool optOut)
{
    OptOutCalls().push_back(optOut);
}
} // namespace

TEST_F(ItemRuleTest, AdRewardsGrantTheirCurrencyOncePerRewardId)
{
    // Level 0's handler, started with the services: it listens and has told the plugin the player takes part.
    OptOutCalls().clear();
    scripthost::AddInternalCall("_brlSetOptOutStatus",
                                reinterpret_cast<scripthost::InternalCallFunction>(&RecordOptOut));
    StartToMenu();
    EXPECT_NE(BrandrelManager::get_unlockedRewardEvent(), nullptr);
    EXPECT_EQ(OptOutCalls(), std::vector<bool>{false});
    auto* manager =
        dynamic_cast<BrandrelManager*>(ZorvaEngine::Object::FindObjectOfType(ZorvaEngine::TypeOf<BrandrelManager>()));
    ASSERT_NE(manager, nullptr) << "the binding's first use made the callback object";
    struct Case
    {
        const char* reward;
        const char* receipt;
        int32_t kind;
        int32_t added;
    };
    const Case cases[] = {
        {R"({"quantity":"40","receipt":"r1","name":"COINS"})", "r1", 0, 40}, // any letter case
        {R"({"quantity":"3","receipt":"r2","name":"passes"})", "r2", 3, 3},  // the fifth name gives kind 3
        {R"({"quantity":"2","receipt":"r3","name":"Stars"})", "r3", 5, 2},   // no name gives kind 4
        {R"({"quantity":"40","receipt":"r1","name":"coins"})", "r1", 0, 0},  // the same id again gives nothing
        {R"({"quantity":"0","receipt":"r4","name":"gems"})", "r4", 1, 0},    // a quantity of 0 still marks the id
        {R"({"quantity":"9","receipt":"r5","name":"hearts"})", "r5", 0, 0},  // not in the table: nothing given
        {R"({"quantity":"9","receipt":"r6"})", "r6", 0, 0},                  // no name: marked, nothing given
    };
    for (const Case& c : cases)
    {
        const int32_t before = GameStateStore::GetCurrency(c.kind);
        manager->unlockedReward(scripthost::NewStringFromUtf8(c.reward));
        EXPECT_EQ(before + c.added, GameStateStore::GetCurrency(c.kind)) << c.receipt;
        EXPECT_TRUE(GameStateStore::HasKey(std::string(texts::kAdRewardKeyPrefix) + c.receipt)) << c.receipt;
    }
    EXPECT_EQ(0, GameStateStore::GetInt(std::string(texts::kAdRewardKeyPrefix) + "r4"));
    EXPECT_EQ(0, GameStateStore::GetCurrency(4));
    EXPECT_EQ(0, GameStateStore::LocalProfile()->PendingChanges) << "each reward saved the profile";

    // A destroyed handler hears no more rewards.
    scripthost::ManagedArray* handlers = ZorvaEngine::Object::FindObjectsOfType(ZorvaEngine::TypeOf<AdRewardHandler>());
    ASSERT_TRUE(handlers != nullptr && handlers->GetLength() == 1);
    ZorvaEngine::Object::DestroyImmediate(handlers->At<ZorvaEngine::Object*>(0));
    EXPECT_EQ(BrandrelManager::get_unlockedRewardEvent(), nullptr);
}
