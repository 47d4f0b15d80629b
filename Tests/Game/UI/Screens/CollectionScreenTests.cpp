// The collection screen of level 0 as built, shown through the menu manager in the real player loop for
// scripted states of the daily reward (on the test's network clock): its panels, title, time left, the row of
// today's pieces and the day tiles' flags and positions are printed and compared with the reviewed texts.

#include "Game/Flow/LanguageManager.h"
#include "Game/Progress/GameStateStore.h"
#include "Game/UI/Screens/BannerMessages.h"
#include "Game/UI/Screens/CollectionScreen.h"
#include "Game/UI/Screens/DayTiles.h"
#include "Game/UI/Toolkit/Core/UIWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Tests/Game/Flow/DailyRewardTestSupport.h"

#include <cstdio>
#include <functional>
#include <string>

// The fixture finds the screen in the loaded level, and `Shown` turns one showing of it into text.
// The tests change the stored reward state or the clock first and show the screen afterwards, so
// the text reflects what the screen reads on being shown.
class CollectionScreenTest : public DailyRewardClockTest
{
  protected:
    void SetUp() override
    {
        DailyRewardClockTest::SetUp();
        if (HasFatalFailure())
            return;
        ZorvaEngine::GameObject* root = ZorvaEngine::GameObject::Find(flowtext::Str("UI Root"));
        ASSERT_NE(root, nullptr);
        // The screen starts inactive, and `GameObject::Find` sees only active objects. It is
        // therefore looked up through the transform of its active root, which finds inactive
        // children too.
        ZorvaEngine::Transform* screen = root->get_transform()->Find(flowtext::Str("Collection Screen"));
        ASSERT_NE(screen, nullptr) << "level 0 holds the collection screen";
        m_Screen = screen->get_gameObject()->GetComponent<CollectionScreen>();
        ASSERT_NE(m_Screen, nullptr);
        EXPECT_FALSE(screen->get_gameObject()->get_activeSelf());
    }

    static std::string Text(Toolkit::UITextWidget* label) { return flowtext::Utf8(label->GetText()); }
    // Prints the object's own flag, whatever the state of its parents, so a marker under a hidden
    // panel still prints as it was set.
    static std::string On(ZorvaEngine::GameObject* object) { return object->get_activeSelf() ? "1" : "0"; }

    // Shows the screen, lets it settle, prints it and takes it away again.
    std::string Shown()
    {
        // The push here is matched by the `Back` at the end, so the screen is closed between calls
        // and each call is a new showing.
        EXPECT_TRUE(Menu()->Push(m_Screen));
        RunFor(0.5);
        std::string text = "open " + On(m_Screen->openPanel) + " waiting " + On(m_Screen->waitingPanel);
        if (m_Screen->openPanel->get_activeSelf())
            text += " | \"" + Text(m_Screen->titleText) + "\"";
        if (m_Screen->waitingPanel->get_activeSelf())
            text += " | left " + Text(m_Screen->timeLeftText);
        text += "\ncontents";
        for (CollectionSlot* slot : m_Screen->contentSlots)
        {
            char item[48];
            // One piece prints as its x position and its collected flag, so `0:1` is the middle
            // piece, collected.
            std::snprintf(item, sizeof(item), " %g:%s", slot->get_transform()->get_localPosition().x,
                          On(slot->collectedMarker).c_str());
            text += item;
        }
        text += "\ndays";
        for (DayTile* tile : m_Screen->dayTiles)
        {
            auto* reward = dynamic_cast<RewardDayTile*>(tile);
            char item[96];
            // One day prints as position, next flag, done flag, label and amount. `[-350 -D Day 1
            // 50]` is the leftmost tile, done and not next, with an amount of 50.
            std::snprintf(item, sizeof(item), " [%g %s%s %s %s]", tile->get_transform()->get_localPosition().x,
                          reward->nextMarker->get_activeSelf() ? "N" : "-",
                          reward->doneMarker->get_activeSelf() ? "D" : "-", Text(tile->dayLabel).c_str(),
                          reward->amountGroup->get_activeSelf() ? Text(reward->amountLabel).c_str() : "no amount");
            text += item;
        }
        auto* last = dynamic_cast<SpinningDayTile*>(m_Screen->lastDayTile);
        char item[128];
        const ZorvaEngine::Color tint = last->tint->GetColor();
        // For the last day, being next is read from its tint, which must equal `nextColour` in all
        // four channels.
        const bool tintedNext = tint.r == last->nextColour.r && tint.g == last->nextColour.g &&
                                tint.b == last->nextColour.b && tint.a == last->nextColour.a;
        std::snprintf(item, sizeof(item), "\nlast [%g %s%s %s %s]\n", last->get_transform()->get_localPosition().x,
                      tintedNext ? "N" : "-", last->isCurrent ? "C" : "-", Text(last->dayLabel).c_str(),
                      Text(last->nameLabel).c_str());
        text += item;
        EXPECT_TRUE(Menu()->Back());
        RunFor(0.5);
        return text;
    }

    CollectionScreen* m_Screen = nullptr;
};

TEST_F(CollectionScreenTest, TheScreenShowsTodaysOpenSetOrTheWaitTheRowOfPiecesAndTheDaysFlags)
{
    // The steps run in order on one screen and one stored state, so each starts from what the
    // earlier ones left. The piece collected in the second step still shows as `0:1` in the third
    // and fourth, and moving a step would change the texts after it.
    struct Step
    {
        const char* state;
        std::function<void()> script;
        const char* expected;
    };
    const Step steps[] = {
        {"a new player: day 1 is next", [] {},
         R"(open 1 waiting 0 | "Today's gift: Coins"
contents -100:0 0:0 100:0
days [-350 N- Day 1 50] [-175 -- Day 2 100] [0 -- Day 3 150] [175 -- Day 4 200] [350 -- Day 5 300]
last [525 -- Day 6! Coins]
)"},
        {"taken yesterday on day 2: days 1 and 2 are done, day 3 is next (a piece collected)",
         [this]
         {
             // The stored number counts from 0: a 1 marks days 1 and 2 as done and makes day 3
             // next.
             GameStateStore::SetInt(KeyFor(1), 1);
             m_Reward->CollectPiece(NewObject("Gift Piece Scarf"));
         },
         R"(open 1 waiting 0 | "Today's gift: Coins"
contents -100:0 0:1 100:0
days [-350 -D Day 1 50] [-175 -D Day 2 100] [0 N- Day 3 150] [175 -- Day 4 200] [350 -- Day 5 300]
last [525 -- Day 6! Coins]
)"},
        {"today taken: days 1 to 3 are done, day 4 is next, the time to midnight", [this] { m_Reward->Claim(); },
         R"(open 0 waiting 1 | left 14:00:00
contents -100:0 0:1 100:0
days [-350 -D Day 1 50] [-175 -D Day 2 100] [0 -D Day 3 150] [175 N- Day 4 200] [350 -- Day 5 300]
last [525 -- Day 6! Coins]
)"},
        {"a clock that cannot be trusted: no day, none done or next",
         [this]
         {
             // Today's claim from the step before is removed, so the waiting panel that follows
             // comes from the clock and not from a reward already taken.
             GameStateStore::DeleteKey(DailyReward::TodayKey());
             // The second value lies two whole days behind the first. The last step uses a gap of
             // 3600 seconds, one hour, and gets its day back.
             SetClock(kNow, kNow.ticks - 2 * DateTime::kTicksPerDay);
         },
         R"(open 0 waiting 1 | left --:--:--
contents -100:0 0:1 100:0
days [-350 -- Day 1 50] [-175 -- Day 2 100] [0 -- Day 3 150] [175 -- Day 4 200] [350 -- Day 5 300]
last [525 -- Day 6! Coins]
)"},
        {"a long streak: every day done, the last one current and next",
         [this]
         {
             SetClock(kNow, kNow.ticks - DateTime::kTicksPerSecond * 3600);
             // A 7 lies past the five ordinary days and the last one, so all five show as done and
             // the last tile is both next and current (`NC`).
             GameStateStore::SetInt(KeyFor(1), 7);
         },
         R"(open 1 waiting 0 | "Today's gift: Coins"
contents -100:0 0:0 100:0
days [-350 -D Day 1 50] [-175 -D Day 2 100] [0 -D Day 3 150] [175 -D Day 4 200] [350 -D Day 5 300]
last [525 NC Day 6! Coins]
)"},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.state);
        // The script must run before `Shown`, which pushes the screen and so makes it read the new
        // state.
        step.script();
        EXPECT_EQ(step.expected, Shown());
        // Taken when the screen started, or at its first showing when the daily reward started later.
        EXPECT_EQ(m_Reward, m_Screen->tracker);
    }
}

TEST_F(CollectionScreenTest, ShowingTheScreenTwiceLeavesOneRowOfPiecesAndOneOfDays)
{
    // The returned texts are ignored: only what the two showings leave behind matters here.
    Shown();
    Shown();
    // Objects destroyed during a frame leave their parent only at its end, so one more frame runs
    // before the children are counted.
    Frame();
    EXPECT_EQ(3, m_Screen->contentsParent->get_childCount());
    // Five tiles made for it and the last day's own.
    EXPECT_EQ(6, m_Screen->daysParent->get_childCount());
    // The last day is kept in `lastDayTile`, which is why the list holds five while the parent has
    // six children.
    EXPECT_EQ(5u, m_Screen->dayTiles.size());
}
