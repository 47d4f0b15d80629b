// The screen tile's report to its owner, the small in-run widgets (volume fade, distance label, run coins label,
// button sounds) and the prize reveal without boxes, on level 0 as built through the real player loop on the
// manual clock.

#include "Game/Flow/GameConstants.h"
#include "Game/Flow/HierarchyUtils.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Flow/Sound.h"
#include "Game/Plugins/AppVersion.h"
#include "Game/Progress/GameStateStore.h"
#include "Game/Progress/ItemKinds.h"
#include "Game/UI/Screens/MessageDialog.h"
#include "Game/UI/Screens/PrizeContentsPopup.h"
#include "Game/UI/Screens/PrizeReveal.h"
#include "Game/UI/Screens/Prompts.h"
#include "Game/UI/Screens/RunCoinsLabel.h"
#include "Game/UI/Screens/RunSummaryScreen.h"
#include "Game/UI/Screens/Transitions.h"
#include "Game/UI/Toolkit/Controls/UIValueSlider.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextureWidget.h"
#include "Game/UI/Widgets/CurrencyCounter.h"
#include "Game/UI/Widgets/ItemDisplayWidget.h"
#include "Game/UI/Widgets/ItemTile.h"
#include "Game/UI/Widgets/SmallWidgets.h"
#include "Game/UI/Widgets/UpgradeItem.h"
#include "Game/UI/Widgets/UpgradeLevelTable.h"
#include "Game/World/Consumables.h"
#include "Game/World/PrizeItems.h"
#include "Platform/Audio/SoftwareAudioKit.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"
#include "Tests/Game/Flow/GameRunTestSupport.h"
#include "Tests/Game/UI/Screens/ScreenTestSupport.h"
#include "Tests/Game/UI/Screens/VersionNative.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Records the taps the purchase-offer screen's handler receives; `offerScreen` is the one owner it treats as
// that screen.
class RecordingOwnerLink : public ItemTileOwnerLink
{
  public:
    ZorvaEngine::MonoBehaviour* offerScreen = nullptr;
    // Taps are kept in the order they came, each with the owner and the tile that were passed, so
    // a test can check both the count and the pair.
    std::vector<std::pair<ZorvaEngine::MonoBehaviour*, ScreenItemTile*>> taps;

    bool IsPurchaseOfferScreen(ZorvaEngine::MonoBehaviour* owner) override { return owner == offerScreen; }
    void OnTileTapped(ZorvaEngine::MonoBehaviour* owner, ScreenItemTile* tile) override
    {
        taps.push_back({owner, tile});
    }
};

std::string TextOf(Toolkit::UITextWidget* label)
{
    // A missing label or text reads as an empty string, so a wrong state shows up as a failed
    // comparison and not as a crash.
    return label != nullptr && label->text != nullptr ? flowtext::Utf8(label->text) : "";
}
} // namespace

class RevealAndWidgetTest : public ScreenTest::Started
{
  protected:
    void SetUp() override
    {
        ScreenTest::Started::SetUp();
        // The link is one pointer shared by all tiles, so the one in place is remembered and put
        // back afterwards.
        m_PreviousLink = ItemTiles::Link();
    }
    void TearDown() override
    {
        // A test installs a link that is one of its local variables, which is gone by the time
        // this runs. Putting the old link back before the base class takes the level down keeps
        // tiles from calling into it.
        ItemTiles::InstallLink(m_PreviousLink);
        ScreenTest::Started::TearDown();
    }
    // Gives the first loaded behaviour of the type, or null when the level has none; which one
    // comes first is left to CollectLoaded.
    template <class T> static T* LevelBehaviour()
    {
        std::vector<T*> found = Toolkit::UIToolkitTools::CollectLoaded<T>();
        return found.empty() ? nullptr : found.front();
    }
    ItemTileOwnerLink* m_PreviousLink = nullptr;
};

TEST_F(RevealAndWidgetTest, AScreenTileReportsATapOnlyToALivePurchaseOfferOwner)
{
    auto* tile = NewBehaviour<ScreenItemTile>("Offered Tile");
    auto* offer = NewBehaviour<ItemTileBase>("Offer Screen");
    auto* other = NewBehaviour<ItemTileBase>("Other Screen");
    auto* gone = NewBehaviour<ItemTileBase>("Gone Screen");
    RecordingOwnerLink link;
    link.offerScreen = offer;

    // Without a link no owner is the offer screen.
    ItemTiles::InstallLink(nullptr);
    // This tap comes before the recording link is installed and must leave no trace; a recorded
    // one would break the zero counts in the loop below.
    tile->SetOwner(offer);
    tile->OnActivated();
    ItemTiles::InstallLink(&link);
    struct Case
    {
        const char* what;
        ZorvaEngine::MonoBehaviour* owner;
        size_t taps; // recorded after the tap
    };
    // The frame carries out the destruction. The link is then told that the destroyed screen is
    // the offer screen, so the owner comparison alone would accept it and the check that the owner
    // lives is what has to stop the tap.
    ZorvaEngine::Object::Destroy(gone->get_gameObject());
    Frame();
    link.offerScreen = gone;
    // The counts are totals over the whole loop and not per case; a tap wrongly recorded in one
    // case would also fail the cases after it.
    for (const Case& c :
         {Case{"no owner", nullptr, 0}, Case{"another screen", other, 0}, Case{"a destroyed offer screen", gone, 0}})
    {
        tile->SetOwner(c.owner);
        tile->OnActivated();
        EXPECT_EQ(c.taps, link.taps.size()) << c.what;
    }
    link.offerScreen = offer;
    tile->SetOwner(offer);
    tile->OnActivated();
    ASSERT_EQ(1u, link.taps.size());
    EXPECT_EQ(offer, link.taps[0].first);
    EXPECT_EQ(tile, link.taps[0].second);
    // A plain tile does nothing on a tap.
    auto* plain = NewBehaviour<ItemTile>("Plain Tile");
    plain->SetOwner(offer);
    plain->OnActivated();
    EXPECT_EQ(1u, link.taps.size());
}

TEST_F(RevealAndWidgetTest, TheVolumeFadeWaitsHalfASecondFadesOverOneAndRestoresWhenEnded)
{
    auto* fade = NewBehaviour<ListenerVolumeFade>("Fade");
    fade->delay = 0.5f;
    fade->fadeDuration = 1.0f;
    // Switching the component off and on begins the fade again, now with the delay and duration
    // set above.
    fade->set_enabled(false);
    fade->set_enabled(true);
    struct Case
    {
        double at; // seconds of real time since the fade began
        float volume;
    };
    double now = 0.0;
    // The volume holds at 1 through the delay of 0.5 s and then falls over one second: at 1.0 s
    // half of the fade is done, which gives 0.5. From 1.5 s on it stays at 0 and does not go
    // below.
    for (const Case& c : {Case{0.3, 1.0f}, Case{0.5, 1.0f}, Case{1.0, 0.5f}, Case{1.5, 0.0f}, Case{2.5, 0.0f}})
    {
        // `now` carries over between cases, so each case runs just the frames still missing. The
        // small margin absorbs the rounding of summed 0.1 steps, which could otherwise add one
        // frame too many.
        for (; now < c.at - 1e-9; now += 0.1)
            Frame(0.1);
        EXPECT_NEAR(c.volume, GetAudioManager().GetListenerVolume(), 1e-3) << c.at << " s";
    }
    // Ending the fade must give the listener its volume back, since that volume belongs to the
    // whole game and would stay at zero.
    fade->set_enabled(false);
    EXPECT_FLOAT_EQ(1.0f, GetAudioManager().GetListenerVolume());
}

TEST_F(RevealAndWidgetTest, AButtonSoundPlaysOnlyOnItsTrigger)
{
    SoundManager* sound = SoundManager::Live();
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(sound->effectsSource, nullptr);
    sound->SetSoundOn(true);
    // The script object does not show which one-shots are playing, so the test reads them from the
    // native source behind it.
    auto* native = ScriptingObjectToObject<::AudioSource>(sound->effectsSource);
    ASSERT_NE(native, nullptr);
    // 4800 frames at 48000 per second make a clip of a tenth of a second. Its samples are filled
    // with a constant so that it is not silent.
    const int32_t frames = 4800;
    ZorvaEngine::AudioClip* clip =
        ZorvaEngine::AudioClip::Create(flowtext::Str("Click"), frames, 1, 48000, false, false);
    scripthost::ManagedArray* data = scripthost::NewArray(&scripthost::ClassOf<float>(), frames);
    for (int32_t i = 0; i < frames; ++i)
        data->At<float>(i) = 0.25f;
    clip->SetData(data, 0);
    auto* player = NewBehaviour<ButtonSoundPlayer>("Button Sound");
    player->sounds = scripthost::NewArrayOf<Sound*>(&scripthost::ClassOf<Sound>(), 1);
    (*player->sounds)[0] = Sound::Create(clip, false);

    struct Case
    {
        ButtonSoundPlayer::Trigger trigger;
        const char* plays; // of hover in, hover out, press, release, click
    };
    for (const Case& c :
         {Case{ButtonSoundPlayer::Trigger::Release, "----R"}, Case{ButtonSoundPlayer::Trigger::Press, "---P-"},
          Case{ButtonSoundPlayer::Trigger::Click, "C----"}, Case{ButtonSoundPlayer::Trigger::HoverEnter, "-I---"},
          Case{ButtonSoundPlayer::Trigger::HoverExit, "--O--"}})
    {
        player->trigger = c.trigger;
        std::string played;
        // The notes are sent in the order click, hover in, hover out, press, release, and each
        // leaves its mark or a dash at its place. A player set to Press therefore gives "---P-":
        // the fourth note alone made a sound.
        const struct
        {
            char mark;
            void (*notify)(ButtonSoundPlayer*);
        } notes[] = {{'C', [](ButtonSoundPlayer* p) { p->OnActivated(); }},
                     {'I', [](ButtonSoundPlayer* p) { p->OnHoverChanged(true); }},
                     {'O', [](ButtonSoundPlayer* p) { p->OnHoverChanged(false); }},
                     {'P', [](ButtonSoundPlayer* p) { p->OnPressChanged(true); }},
                     {'R', [](ButtonSoundPlayer* p) { p->OnPressChanged(false); }}};
        for (const auto& note : notes)
        {
            // One-shots of the previous note are stopped first, or their leftover would count as a
            // sound for this one.
            native->Stop(true);
            note.notify(player);
            played += native->GetOneShots().empty() ? '-' : note.mark;
        }
        EXPECT_EQ(c.plays, played) << static_cast<int>(c.trigger);
    }
    // A disabled player stays silent.
    player->trigger = ButtonSoundPlayer::Trigger::Release;
    player->set_enabled(false);
    native->Stop(true);
    player->OnPressChanged(false);
    EXPECT_TRUE(native->GetOneShots().empty());
}

TEST_F(RevealAndWidgetTest, WithNoBoxesATapClosesTheRevealAndTheContentsStayHidden)
{
    ZorvaEngine::Transform* object = m_Menu->get_transform()->get_parent()->Find(flowtext::Str("Prize Reveal"));
    ASSERT_NE(object, nullptr);
    auto* reveal = object->get_gameObject()->GetComponent<PrizeReveal>();
    ASSERT_NE(reveal, nullptr);
    reveal->exit = PrizeRevealExit::Reset;
    int finished = 0;
    reveal->finished.Add([&finished] { ++finished; });
    reveal->Play();
    ASSERT_TRUE(reveal->boxes.empty()) << "a fresh player owns no prize boxes";
    RunFor(2.0);
    EXPECT_EQ(PrizeRevealView::Boxes, reveal->view);
    // With no boxes there is nothing to list, so the request to show the contents must leave the
    // popup hidden.
    reveal->ShowContents();
    ASSERT_NE(reveal->contentsPopup, nullptr);
    EXPECT_FALSE(reveal->contentsPopup->IsShown());
    // One tap is enough here because there is no box to open first. The three seconds cover the
    // closing, after which the object is off and the finish has been reported once.
    reveal->OnActivated();
    RunFor(3.0);
    EXPECT_FALSE(object->get_gameObject()->get_activeSelf());
    EXPECT_EQ(1, finished);
}

// The run's widgets listen and read from their start, which comes with the run's screen.
class InRunWidgetTest : public GameRunTest
{
  protected:
    template <class T> static T* LevelBehaviour()
    {
        std::vector<T*> found = Toolkit::UIToolkitTools::CollectLoaded<T>();
        return found.empty() ? nullptr : found.front();
    }
};

TEST_F(InRunWidgetTest, TheDistanceLabelShowsWholeMetres)
{
    StartToMenu();
    StartRun();
    auto* distance = LevelBehaviour<DistanceLabel>();
    ASSERT_NE(distance, nullptr) << "level 0 has no distance label";
    SlopeGameManager* manager = m_Manager;
    struct Case
    {
        float distance;
        const char* metres;
    };
    for (const Case& c : {Case{99.9f, "99"}, Case{0.0f, "0"}, Case{1200.5f, "1200"}})
    {
        // The distance is set and Update is called by hand, with no frame in between in which the
        // moving player could change the distance. 99.9 must show as 99: the fraction is cut and
        // not rounded up to 100.
        manager->distance = c.distance;
        distance->Update();
        // The number is searched for within the text, so the label may carry a unit beside it.
        // Since "99" is also found in "99.9", the second check looks for "99." and fails if
        // decimals are shown.
        EXPECT_NE(std::string::npos, TextOf(distance->label).find(c.metres))
            << c.distance << " → " << TextOf(distance->label);
        EXPECT_EQ(std::string::npos, TextOf(distance->label).find(std::string(c.metres) + ".")) << c.distance;
    }
}

TEST_F(InRunWidgetTest, TheRunCoinsLabelShowsWritesZeroHidesAfterTheFirstDurationAndLeavesNoHandler)
{
    StartToMenu();
    StartRun();
    auto* coins = LevelBehaviour<RunCoinsLabel>();
    ASSERT_NE(coins, nullptr) << "level 0 has no run coins label";
    ASSERT_NE(coins->group, nullptr);
    // Level 0's count stays for the run; the label's timing is tested with a short duration.
    coins->showDuration = 2.0f;
    SlopeGameManager* manager = m_Manager;
    EXPECT_TRUE(coins->IsSubscribed());
    // The count is taken while the label is subscribed, so exactly one handler less is expected
    // after the label is destroyed.
    const size_t handlers = manager->CoinsChanged.HandlerCount();

    manager->CoinsChanged.Raise(5);
    EXPECT_EQ("5", TextOf(coins->label));
    EXPECT_TRUE(coins->group->IsShown());
    Frame(0.1);
    // A change to 0 writes it but does not restart the time.
    manager->CoinsChanged.Raise(0);
    EXPECT_EQ("0", TextOf(coins->label));
    // The time runs from the raise of 5: 0.1 s and 1.7 s make 1.8 s, still within the 2 s. Another
    // 0.4 s makes 2.2 s, and the label has to be hidden.
    RunFor(coins->showDuration - 0.3);
    EXPECT_TRUE(coins->group->IsShown());
    RunFor(0.4);
    EXPECT_FALSE(coins->group->IsShown());

    // Its end takes its handler with it.
    ZorvaEngine::Object::Destroy(coins->get_gameObject());
    Frame();
    EXPECT_EQ(handlers - 1, manager->CoinsChanged.HandlerCount());
    // A handler left behind would be called here on the destroyed label.
    manager->CoinsChanged.Raise(7);
}

// The level's prize reveal opening boxes that the test adds to the item store's consumables; each box has one
// entry whose prize the test sets before a tap, so every draw is known.
class PrizeRevealScenarioTest : public MenuRunTest
{
  protected:
    void SetUp() override
    {
        MenuRunTest::SetUp();
        if (HasFatalFailure())
            return;
        ZorvaEngine::Transform* object =
            MenuManager::Live()->get_transform()->get_parent()->Find(flowtext::Str("Prize Reveal"));
        ASSERT_NE(object, nullptr);
        m_Reveal = object->get_gameObject()->GetComponent<PrizeReveal>();
        ASSERT_NE(m_Reveal, nullptr);
        m_Reveal->exit = PrizeRevealExit::Reset;
        // The handler counts how often the reveal reports its end, so that a test can tell a
        // missing report from a double one.
        m_Reveal->finished.Add([this] { ++m_Finished; });
        // The display prefab the level's prizes show through.
        DailyReward* daily = DailyReward::Live();
        // The display prefab is borrowed from the first daily reward, so the test's prizes appear
        // through a widget that the level really uses. The setup stops here if the level has none,
        // because Pack would build icons without a prefab.
        ASSERT_TRUE(daily != nullptr && daily->rewards != nullptr && daily->rewards->GetLength() > 0);
        Item* shown = (*daily->rewards)[0];
        ASSERT_TRUE(shown->RewardIcon != nullptr && IsLive(shown->RewardIcon->widgetPrefab));
        m_DisplayPrefab = shown->RewardIcon->widgetPrefab;
    }

    // A currency pack prize shown through the level's display (or through none).
    CurrencyPackItem* Pack(const char* name, int32_t kind, int32_t amount, bool display = true)
    {
        // The name serves both as the object's name and as the name key. Without a display the
        // icon is left unset, which is how a test gets a prize that cannot be shown.
        auto* pack = NewBehaviour<CurrencyPackItem>(name);
        pack->currencyKind = kind;
        pack->amount = amount;
        pack->NameKey = flowtext::Str(name);
        if (display)
        {
            ItemDisplay* icon = ItemDisplay::Create();
            icon->widgetPrefab = m_DisplayPrefab;
            icon->count = amount;
            pack->RewardIcon = icon;
        }
        return pack;
    }
    // A prize group of one entry, with the quantity; owned (in the store's consumables) when `owned`.
    MysteryContainer* Box(const char* name, Item* prize, int32_t quantity, bool owned = true)
    {
        auto* box = NewBehaviour<MysteryContainer>(name);
        auto* entry = NewBehaviour<MysteryItem>((std::string(name) + " Entry").c_str());
        entry->reward = prize;
        // The group has a single entry with a positive weight, so every draw must give it. A test
        // changes the prize by swapping the entry's reward between taps and leaves the group
        // alone.
        entry->baseWeight = 1;
        box->items = scripthost::NewArrayOf<MysteryItem*>(&scripthost::ClassOf<MysteryItem>(), 1);
        (*box->items)[0] = entry;
        box->SetQuantity(quantity);
        if (owned)
        {
            // The array has a fixed length, so adding a box means copying into one that is an
            // element longer. With four consumables the new array has five places and the box goes
            // to index 4; a missing array counts as empty.
            const int32_t count = m_Store->Consumables != nullptr ? m_Store->Consumables->GetLength() : 0;
            auto* all = scripthost::NewArrayOf<ConsumableRef*>(&scripthost::ClassOf<ConsumableRef>(), count + 1);
            for (int32_t i = 0; i < count; ++i)
                (*all)[i] = (*m_Store->Consumables)[i];
            (*all)[count] = box;
            m_Store->Consumables = all;
        }
        return box;
    }
    std::string CountText() const
    {
        // A switched-off label reads as "(none)", which keeps it apart from a label that is on but
        // empty.
        return m_Reveal->countLabel->get_enabled() ? TextOf(m_Reveal->countLabel) : std::string("(none)");
    }
    // A tap on the panel, then the frames its animations take.
    void Tap(double settle = 1.5)
    {
        m_Reveal->OnActivated();
        RunFor(settle);
    }

    PrizeReveal* m_Reveal = nullptr;
    ItemDisplayWidget* m_DisplayPrefab = nullptr;
    int m_Finished = 0;
};

TEST_F(PrizeRevealScenarioTest, ThreeOpeningsCountTheCoinsShowTheKindTwoTextAndHideTheBoxesAfterTheLast)
{
    // 200 stored coins, 30 of them earned in this run.
    GameStateStore::AddCurrency(0, 200 - GameStateStore::GetCurrency(0));
    m_Manager->coinsThisRun = 30;
    CurrencyPackItem* coins = Pack("Prize Coins", 0, 50);
    CurrencyPackItem* keys = Pack("Prize Keys", 2, 3);
    CurrencyPackItem* gems = Pack("Prize Gems", 1, 5);
    MysteryContainer* box = Box("Prize Box", coins, 3);
    MysteryItem* entry = (*box->items)[0];
    CurrencyCounter* counter = m_Reveal->coinCounter;
    ASSERT_NE(counter, nullptr);
    // The counter must not follow the store here, because the reveal moves it by itself once the
    // particles have landed. Its figure is therefore expected to differ from the stored balance.
    ASSERT_FALSE(counter->FollowsStore());
    ASSERT_NE(m_Reveal->highlight, nullptr);

    m_Reveal->Play();
    RunFor(1.5);
    EXPECT_EQ(PrizeRevealView::Boxes, m_Reveal->view);
    ASSERT_EQ(1u, m_Reveal->boxes.size());
    EXPECT_EQ("x3", CountText());
    // The counter starts without the coins earned in this run: 200 stored less 30 gives 170.
    EXPECT_EQ(170, counter->GetDisplayed());

    // The coin prize: the counter waits for the particles' flight, then counts from 170 to 220.
    m_Reveal->OnActivated();
    // The unit is used up by the tap itself; no frame has run yet when the count goes from x3 to
    // x2.
    EXPECT_EQ("x2", CountText());
    Frame();
    EXPECT_EQ(PrizeRevealView::Prize, m_Reveal->view);
    EXPECT_TRUE(m_Reveal->highlight->get_activeSelf());
    EXPECT_EQ("50 Coins", TextOf(m_Reveal->amountLabel));
    // The prize is stored at once, 200 + 50, while the counter still shows 170. Closing the game
    // during the animation therefore does not depend on the counter.
    EXPECT_EQ(250, GameStateStore::GetCurrency(0));
    const float flight = m_Reveal->particles->get_startLifetime();
    std::string shown = std::to_string(counter->GetDisplayed());
    double waited = 0.1;
    // The loop ends once `waited` is within 0.15 s of the particles' lifetime, so the counter may
    // not have moved yet. The figures seen on the way are collected for the failure message.
    for (; waited < flight - 0.15; waited += 0.1)
    {
        Frame(0.1);
        shown += " " + std::to_string(counter->GetDisplayed());
    }
    EXPECT_EQ(170, counter->GetDisplayed()) << "flight " << flight << " s: " << shown;
    // Three more seconds cover the landing and the whole count. It ends at 170 + 50 = 220, which
    // is still 30 below the store.
    for (int i = 0; i < 30; ++i)
    {
        Frame(0.1);
        shown += " " + std::to_string(counter->GetDisplayed());
    }
    EXPECT_EQ(220, counter->GetDisplayed()) << shown;
    EXPECT_TRUE(IsLive(m_Reveal->prizeDisplay));

    // Back to the boxes; the kind-2 prize switches the highlight off and shows the fixed text.
    Tap();
    EXPECT_EQ(PrizeRevealView::Boxes, m_Reveal->view);
    // The prize is swapped while the boxes are in view, because the next tap is the one that draws
    // it.
    entry->reward = keys;
    Tap();
    // One unit is left after two of three openings, and a single unit is shown without a count.
    EXPECT_EQ("(none)", CountText());
    EXPECT_EQ(PrizeRevealView::Prize, m_Reveal->view);
    EXPECT_FALSE(m_Reveal->highlight->get_activeSelf());
    EXPECT_EQ("Unlocked!", TextOf(m_Reveal->amountLabel));
    // The prize's name key, looked up (the table has no entry for a test prize).
    EXPECT_EQ("[Prize Keys]", TextOf(m_Reveal->nameLabel));
    // The boxes stay up behind the prize because that last unit is still to be opened; after it
    // the group is expected to hide.
    EXPECT_TRUE(m_Reveal->boxesGroup->IsShown());

    // The last unit: the box group hides; the tap on the prize closes the reveal.
    Tap();
    entry->reward = gems;
    Tap();
    EXPECT_TRUE(m_Reveal->boxes.empty());
    EXPECT_FALSE(m_Reveal->boxesGroup->IsShown());
    EXPECT_EQ("(none)", CountText());
    // Opening the last box does not end the reveal by itself. The prize stays in view until the
    // next tap closes it.
    EXPECT_EQ(0, m_Finished);
    Tap(3.0);
    EXPECT_EQ(1, m_Finished);
    EXPECT_FALSE(m_Reveal->get_gameObject()->get_activeSelf());
    EXPECT_EQ(0, box->GetQuantity());
}

TEST_F(PrizeRevealScenarioTest, ABundlePrizeIsAwardedOnceAndItsNestedPrizeIsRevealed)
{
    GameStateStore::AddCurrency(0, 200 - GameStateStore::GetCurrency(0));
    CurrencyPackItem* coins = Pack("Bundled Coins", 0, 50);
    auto* bundle = NewBehaviour<PrizeBundleItem>("Prize Bundle");
    // The nested group is not added to the store's consumables. If it were, the reveal would offer
    // it as a box of its own beside the one that holds the bundle.
    bundle->prizes = Box("Bundle Contents", coins, 1, false);
    Box("Bundle Box", bundle, 1);
    m_Reveal->Play();
    RunFor(1.5);
    // One tap has to carry through both stages, the bundle and then the prize inside it, so it
    // gets more time than usual.
    Tap(4.0);
    // 200 and one pack of 50 make 250; a second use of the nested group would give 300.
    EXPECT_EQ(250, GameStateStore::GetCurrency(0)) << "the nested group was used more than once";
    EXPECT_EQ(0, bundle->prizes->GetQuantity());
    EXPECT_EQ("[Bundled Coins]", TextOf(m_Reveal->nameLabel));
    EXPECT_EQ(PrizeRevealView::Prize, m_Reveal->view);
    // The reveal listens to the nested group just while that group is opened. A handler left there
    // would answer a later use of the group.
    EXPECT_FALSE(m_Reveal->IsListeningTo(bundle->prizes));
    EXPECT_EQ(0, m_Finished) << "the revealed prize waits for its tap";
    Tap(3.0);
    EXPECT_EQ(1, m_Finished);
}

TEST_F(PrizeRevealScenarioTest, ALastBoxWhosePrizeHasNoDisplayClosesTheReveal)
{
    Box("Plain Box", Pack("Plain Coins", 0, 10, false), 1);
    m_Reveal->Play();
    RunFor(1.5);
    // This single tap opens the box and must also end the reveal: with no display there is no
    // prize in view that a second tap could dismiss.
    Tap(3.0);
    EXPECT_EQ(1, m_Finished);
    EXPECT_FALSE(m_Reveal->get_gameObject()->get_activeSelf());
}

namespace
{
std::string SpriteOf(Toolkit::UISpriteWidget* sprite)
{
    return sprite != nullptr && sprite->GetSpriteName() != nullptr ? flowtext::Utf8(sprite->GetSpriteName()) : "";
}

// One line of what the tile shows: name, pips, price row, balance line and pack amount.
// A tile with the widgets of the shop's tile prefab: labels, icons, the three rows and five pips.
ItemTile* NewTile()
{
    ZorvaEngine::GameObject* root = ZorvaEngine::GameObject::Create(flowtext::Str("Tile"));
    auto* tile = root->AddComponent<ItemTile>();
    // Creates an object below the given parent, or below the tile's root when none is given. The
    // two helpers after it add their widget to such an object.
    auto child = [root](const char* name, ZorvaEngine::GameObject* parent = nullptr)
    {
        ZorvaEngine::GameObject* object = ZorvaEngine::GameObject::Create(flowtext::Str(name));
        object->get_transform()->set_parent((parent != nullptr ? parent : root)->get_transform());
        return object;
    };
    auto label = [&](const char* name, ZorvaEngine::GameObject* parent = nullptr)
    { return child(name, parent)->AddComponent<Toolkit::UITextWidget>(); };
    auto sprite = [&](const char* name, ZorvaEngine::GameObject* parent = nullptr)
    { return child(name, parent)->AddComponent<Toolkit::UISpriteWidget>(); };
    tile->nameLabel = label("Name");
    tile->picture = child("Picture")->AddComponent<Toolkit::UITextureWidget>();
    tile->priceRow = child("Price Row");
    // The price label and icon sit below the row's object, so switching the row off hides them
    // together. The pips and the balance line are built the same way.
    tile->priceLabel = label("Price", tile->priceRow);
    tile->priceIcon = sprite("Price Icon", tile->priceRow);
    tile->pipRow = child("Pip Row");
    // Five places match the five pips that the upgrade case expects in its snapshot; another
    // number here changes that string.
    tile->pips = scripthost::NewArrayOf<Toolkit::UISpriteWidget*>(&scripthost::ClassOf<Toolkit::UISpriteWidget>(), 5);
    for (int32_t i = 0; i < 5; ++i)
        (*tile->pips)[i] = sprite("Pip", tile->pipRow);
    tile->badge = sprite("Badge");
    tile->balanceRow = child("Balance Row");
    tile->balanceIcon = sprite("Balance Icon", tile->balanceRow);
    tile->balanceLabel = label("Balance", tile->balanceRow);
    tile->quantityLabel = label("Quantity");
    return tile;
}

std::string Snapshot(ItemTile* tile)
{
    std::string text = "name=" + TextOf(tile->nameLabel);
    text += " pips=";
    // A hidden row is written as "off" whatever its widgets still hold, so text left in a hidden
    // label does not count as shown.
    if (!tile->pipRow->get_activeSelf())
        text += "off";
    else
        for (int32_t i = 0; i < tile->pips->GetLength(); ++i)
            text += (i > 0 ? "," : "") + SpriteOf((*tile->pips)[i]);
    text += " price=" + (tile->priceRow->get_activeSelf() ? TextOf(tile->priceLabel) + "/" + SpriteOf(tile->priceIcon)
                                                          : std::string("off"));
    text += " balance=" + (tile->balanceRow->get_activeSelf()
                               ? SpriteOf(tile->balanceIcon) + "/" + TextOf(tile->balanceLabel)
                               : std::string("off"));
    text += " amount=" + (tile->quantityLabel->get_enabled() ? TextOf(tile->quantityLabel) : std::string("off"));
    return text;
}
} // namespace

TEST_F(RevealAndWidgetTest, TileSnapshotsOfEachItemKindAndCurrency)
{
    // Balances of 35 in every kind: the store's own balances are raised or lowered to it.
    for (int32_t kind = 0; kind < Tumblecrest::kCurrencyKindCount; ++kind)
        GameStateStore::AddCurrency(kind, 35 - GameStateStore::GetCurrency(kind));

    auto priced = [this](const char* name, int32_t kind, int32_t price) -> Item*
    {
        auto* item = NewBehaviour<Item>(name);
        item->NameKey = flowtext::Str(GameConstants::kDailyCoinsNameKey);
        item->CurrencyKind = kind;
        item->BasePrice = price;
        // The price is refreshed after the currency and the base price are set, so that it is
        // worked out from both.
        item->RefreshPrice();
        return item;
    };
    struct Case
    {
        const char* what;
        Item* item;
        std::string shows;
    };
    std::vector<Case> cases;
    // The loop includes the value for no game currency, so the table below needs one row for each
    // kind up to and including it. A new currency kind needs a new row, or the index would run
    // past the end.
    for (int32_t kind = 0; kind <= ItemCost::kNoGameCurrency; ++kind)
    {
        // Kinds 1 to 4 show the player's balance beside the price, while kinds 0 and 5 have the
        // balance line off. The last row has nothing after the slash, because a price in no game
        // currency has no icon.
        static const char* kShows[] = {
            "name=Coins pips=off price=1,200/IconCoin balance=off amount=off",
            "name=Coins pips=off price=1,200/IconGem balance=IconGem/35 / 1,200 amount=off",
            "name=Coins pips=off price=1,200/IconKey balance=IconKey/35 / 1,200 amount=off",
            "name=Coins pips=off price=1,200/IconTicket balance=IconTicket/35 / 1,200 amount=off",
            "name=Coins pips=off price=1,200/IconToken balance=IconToken/35 / 1,200 amount=off",
            "name=Coins pips=off price=1,200/IconStar balance=off amount=off",
            "name=Coins pips=off price=1,200/ balance=off amount=off",
        };
        const std::string name = "Priced In " + std::to_string(kind);
        cases.push_back({kShows[kind], priced(name.c_str(), kind, 1200), kShows[kind]});
    }
    Item* owned = priced("Owned Item", 1, 300);
    owned->SetOwned(true);
    cases.push_back({"owned", owned, "name=Coins pips=off price=off balance=off amount=off"});
    cases.push_back({"free", priced("Free Item", 0, 0), "name=Coins pips=off price=off balance=off amount=off"});

    auto* upgrade = NewBehaviour<UpgradeItem>("Upgrade Item");
    upgrade->NameKey = flowtext::Str(GameConstants::kDailyCoinsNameKey);
    upgrade->BasePrice = 500;
    // The level of an upgrade is stored under the name of its game object. Level 2 fills the first
    // two pips and leaves the other three empty.
    GameStateStore::SetInt(flowtext::Utf8(upgrade->get_gameObject()->get_name()), 2);
    upgrade->RefreshPrice();
    ASSERT_EQ(2, upgrade->GetLevel());
    cases.push_back({"upgrade at level 2", upgrade,
                     "name=Coins pips=Pip1,Pip2,PipEmpty,PipEmpty,PipEmpty price=500/IconCoin balance=off "
                     "amount=off"});

    struct PackCase
    {
        const char* name;
        int32_t kind;
        int32_t amount;
        const char* shows;
    };
    // The amount picks its word by number: 500 gives "500 Coins" and 1 gives "1 Coin".
    for (const PackCase& p : {PackCase{"Coin Pack", 0, 500, "500 Coins"}, PackCase{"One Coin", 0, 1, "1 Coin"},
                              PackCase{"Gem Pack", 1, 20, "20 Gems"}})
    {
        auto* pack = NewBehaviour<CurrencyPackItem>(p.name);
        pack->NameKey = flowtext::Str(GameConstants::kDailyCoinsNameKey);
        pack->currencyKind = p.kind;
        pack->amount = p.amount;
        // Two fields differ just by their first letter: currencyKind is what the pack gives,
        // CurrencyKind is what it is paid with. The pack gives coins or gems but costs no game
        // currency, so its price has no icon.
        pack->CurrencyKind = ItemCost::kNoGameCurrency;
        pack->BasePrice = 99;
        pack->RefreshPrice();
        cases.push_back({p.name, pack, std::string("name=Coins pips=off price=99/ balance=off amount=") + p.shows});
    }

    for (const Case& c : cases)
    {
        // Each case gets a new tile, so a row or text that SetItem failed to reset cannot come
        // from the item before.
        ItemTile* tile = NewTile();
        tile->SetItem(c.item);
        EXPECT_EQ(c.shows, Snapshot(tile)) << c.what;
    }
}

TEST_F(RevealAndWidgetTest, AStoreCounterFollowsScriptedBalanceChangesWithItsSounds)
{
    SoundManager* sound = SoundManager::Live();
    ASSERT_NE(sound, nullptr);
    sound->SetSoundOn(true);
    auto clip = [](const char* name, double seconds)
    {
        // The length in seconds becomes a number of samples: 4.0 s gives 192000.
        const auto frames = static_cast<int32_t>(48000 * seconds);
        ZorvaEngine::AudioClip* made =
            ZorvaEngine::AudioClip::Create(flowtext::Str(name), frames, 1, 48000, false, false);
        scripthost::ManagedArray* data = scripthost::NewArray(&scripthost::ClassOf<float>(), frames);
        for (int32_t i = 0; i < frames; ++i)
            data->At<float>(i) = 0.25f;
        made->SetData(data, 0);
        return made;
    };
    GameStateStore::AddCurrency(0, 100 - GameStateStore::GetCurrency(0));
    ZorvaEngine::GameObject* object = NewObject("Store Counter");
    // The counter is handed neither a label nor a source, so both must be on the object before it
    // is added.
    object->AddComponent<Toolkit::UITextWidget>();
    ZorvaEngine::AudioSource* source = object->AddComponent<ZorvaEngine::AudioSource>();
    auto* counter = object->AddComponent<CurrencyCounter>();
    // The count clip lasts four seconds, longer than the longest count of three, so it cannot run
    // out by itself and be mistaken for a count that ended.
    counter->countClip = clip("Count", 4.0);
    counter->finishClip = clip("Finish", 0.6);
    // The audio clock runs with the frames, so the count sound's play time grows.
    auto* mixer = dynamic_cast<audiokit::SoftwareAudioKit*>(&audiokit::GetAudioKit());
    ASSERT_TRUE(mixer != nullptr && mixer->IsOnNullOutput());
    std::string log;
    auto step = [&](double seconds)
    {
        // The mixer moves on by a quarter of its rate, which is the same 0.25 s as the frame;
        // changing one means changing the other. Each pass adds one figure to the log, so
        // step(1.5) writes six, with the name of the playing clip where there is one.
        for (double t = 0.0; t < seconds - 1e-9; t += 0.25)
        {
            mixer->AdvanceNullOutput(audiokit::SoftwareAudioKit::kOutputRate / 4);
            Frame(0.25);
            log += std::to_string(counter->GetDisplayed());
            if (source->get_isPlaying() && source->get_clip() != nullptr)
                log += "(" + flowtext::Utf8(source->get_clip()->get_name()) + ")";
            log += " ";
        }
        log += "| ";
    };
    step(0.5);
    // A change of 400 counts for one second, so each frame adds 100. The first figure is still 100
    // because the count starts in that frame.
    GameStateStore::AddCurrency(0, 400);
    step(1.5);
    GameStateStore::AddCurrency(0, -300);
    step(1.5);
    // This count lasts three seconds, about 500 a frame, and is the one that ends with the closing
    // sound. The figures are cut to whole numbers, which is why 699 stands where 700 might be
    // expected; the log fixes them exactly.
    GameStateStore::AddCurrency(0, 6000);
    step(4.0);
    // With the sound switched off the count is silent.
    sound->SetSoundOn(false);
    GameStateStore::AddCurrency(0, -6100);
    step(1.5);
    // An upward count, which would play the count clip if the sound were on; the drop before it is
    // silent either way.
    GameStateStore::AddCurrency(0, 100);
    step(1.5);
    // Up counts play the count sound; down counts are silent; the long count (3 s) ends with the closing sound.
    EXPECT_EQ("100 100 | "
              "100(Count) 200(Count) 300(Count) 400(Count) 500 500 | "
              "500 425 350 275 200 200 | "
              "200(Count) 699(Count) 1199(Count) 1699(Count) 2199(Count) 2699(Count) 3199(Count) 3700(Count) "
              "4200(Count) 4699(Count) 5199(Count) 5699(Count) 6199(Count) 6200(Finish) 6200(Finish) 6200(Finish) | "
              "6200 4675 3150 1625 100 100 | "
              "100 125 150 175 200 200 | ",
              log);
}

TEST_F(InRunWidgetTest, ARunEndsOnTheSummaryWhichCountsTheRunUpAndThenAsksForTheRating)
{
    StartToMenu();
    // The rating prompt asks once per version.
    versiontest::shortVersion = "3.0";
    scripthost::AddInternalCall(AppVersion::kShortVersionEntryPoint,
                                reinterpret_cast<scripthost::InternalCallFunction>(&versiontest::ShortVersion));
    // The third run of the player, 20 coins stored (too few for any item with news, so the summary is the end screen),
    // and a best score this run will not beat.
    GameStateStore::AddToCounter(GameConstants::kRunsCounter, 3);
    GameStateStore::AddCurrency(0, 20 - GameStateStore::GetCurrency(0));
    // The stored best is far above the 2500 points given below, so ending the run does not lead to
    // the record screen.
    GameStateStore::RecordScore(GameConstants::kScoreBoardKey, "Best", 1.0e6f);
    StartRun();
    for (int i = 0; i < 6; ++i)
    {
        m_Manager->AddCoins(1);
        Frame();
    }
    // The number of coins is read back and not assumed to be six, because the run goes on during
    // those frames and may add its own.
    const int32_t coins = m_Manager->coinsThisRun;
    ASSERT_GT(coins, 0);
    // The score is set directly before the end of the run, with no frame between in which the run
    // could change it.
    m_Manager->score = 2500.0f;
    m_Manager->EndRun(Player::current);
    ASSERT_EQ(State::RunOver, m_Manager->state);
    Frame();
    ASSERT_EQ("Run Summary Screen", TopScreen());
    auto* summary = dynamic_cast<RunSummaryScreen*>(Menu()->GetCurrentScreen());
    ASSERT_NE(summary, nullptr);
    ASSERT_TRUE(RatePrompt::CanAsk());
    // The rating is asked after a new best that raised the rank; the record screen that a new best shows
    // first is left out here: the summary reads both flags when it asks.
    m_Manager->isNewBest = true;
    AchievementTracker* tracker = AchievementTracker::Live();
    ASSERT_NE(tracker, nullptr);
    tracker->RankChanged = true;

    // Nothing counts in the first second.
    RunFor(0.8);
    EXPECT_EQ(0, summary->shownScore);
    EXPECT_EQ(0, summary->shownCoins);
    // The balance before the run is remembered separately: the coin counter later climbs from 20
    // to 20 plus the run's coins.
    EXPECT_EQ(20, summary->coinsBefore);
    std::string counts;
    // The limit of 60 frames, or six seconds, turns a count that never arrives into a failed check
    // with the collected figures instead of an endless loop.
    for (int i = 0; i < 60 && summary->countState != 2; ++i)
    {
        Frame(0.1);
        counts += std::to_string(summary->shownScore) + "/" + std::to_string(summary->shownCoins) + " ";
    }
    EXPECT_EQ(2, summary->countState) << counts;
    // The labels show the count of the frame before.
    Frame(0.1);
    EXPECT_EQ("2,500", TextOf(summary->scoreText)) << counts;
    EXPECT_EQ(std::to_string(coins), TextOf(summary->coinsText));
    EXPECT_EQ(20 + coins, summary->coinCounter->GetDisplayed());
    EXPECT_EQ(nullptr, Menu()->GetOpenDialog());
    // Two seconds after both counts arrived: the rating dialog.
    RunFor(1.8);
    EXPECT_EQ(nullptr, Menu()->GetOpenDialog());
    RunFor(0.4);
    MessageDialog* dialog = Menu()->GetOpenDialog();
    ASSERT_NE(dialog, nullptr);
    // The first eleven characters are compared, so anything appended to the dialog's name does not
    // matter.
    EXPECT_EQ(GameConstants::kRateDialogName, NameOf(dialog->get_gameObject()).substr(0, 11));
}

TEST_F(InRunWidgetTest, TheSummaryAsksForTheRatingOnlyAfterANewBestThatRaisedTheRankFromTheThirdRun)
{
    StartToMenu();
    versiontest::shortVersion = "3.0";
    scripthost::AddInternalCall(AppVersion::kShortVersionEntryPoint,
                                reinterpret_cast<scripthost::InternalCallFunction>(&versiontest::ShortVersion));
    RunSummaryScreen* summary = nullptr;
    // The summary is taken from the loaded objects, since AskForRating is called on it directly
    // and no run has to end on it first.
    for (RunSummaryScreen* each : Toolkit::UIToolkitTools::CollectLoaded<RunSummaryScreen>())
        summary = each;
    ASSERT_NE(summary, nullptr);
    AchievementTracker* tracker = AchievementTracker::Live();
    ASSERT_NE(tracker, nullptr);
    struct Case
    {
        bool newBest;
        bool rankChanged;
        int32_t runs;
        bool asks;
    };
    // Each of the first three cases breaks one condition and keeps the other two: no new best, no
    // raised rank, a second run. The last one meets all three and is the one that asks, so it also
    // shows that the others were not refused for some other reason.
    for (const Case& c : {Case{false, true, 3, false}, Case{true, false, 3, false}, Case{true, true, 2, false},
                          Case{true, true, 3, true}})
    {
        // The counter can just be added to, so the difference is added: going from 3 runs to 2
        // adds -1.
        GameStateStore::AddToCounter(GameConstants::kRunsCounter,
                                     c.runs - GameStateStore::GetCounterOrDefault(GameConstants::kRunsCounter, 0));
        m_Manager->isNewBest = c.newBest;
        tracker->RankChanged = c.rankChanged;
        summary->AskForRating();
        EXPECT_EQ(c.asks, Menu()->GetOpenDialog() != nullptr)
            << "new best " << c.newBest << ", rank changed " << c.rankChanged << ", runs " << c.runs;
        // An open dialog is taken down, and the half second lets the menu settle before the next
        // case.
        if (Menu()->GetOpenDialog() != nullptr)
            Menu()->PopOverlay();
        RunFor(0.5);
    }
}

TEST_F(InRunWidgetTest, TheUpgradeGaugeShowsTheChargeAsAShareOfTheCapacityAndZeroForNoCapacity)
{
    StartToMenu();
    StartRun();
    auto* gauge = LevelBehaviour<UpgradeGauge>();
    ASSERT_TRUE(gauge != nullptr && gauge->slider != nullptr) << "level 0 has no upgrade gauge";
    Player* player = Player::current;
    auto* skier = player->GetComponent<PlayerSkier>();
    ASSERT_NE(skier, nullptr);
    struct Case
    {
        bool flag;
        float capacity;
        float charge;
        float shows;
    };
    int n = 0;
    // A charge of 1 out of 4 gives 0.25. A capacity of 0 must give 0 and not a division by zero,
    // and without the table's player flag the same charge of 1 out of 4 shows as 0.
    for (const Case& c : {Case{true, 4.0f, 1.0f, 0.25f}, Case{true, 0.0f, 1.0f, 0.0f}, Case{false, 4.0f, 1.0f, 0.0f}})
    {
        auto* table = NewBehaviour<UpgradeLevelTable>("Gauge Table");
        table->playerFlag = c.flag;
        table->levels = scripthost::NewArrayOf<UpgradeLevel*>(&scripthost::ClassOf<UpgradeLevel>(), 1);
        UpgradeLevel* level = UpgradeLevel::Create(100);
        // The capacity is the value that the upgrade's level sets for the skier's
        // timedFormRemaining field. The same field on the skier holds the charge that is left, so
        // the gauge divides the field by its upgraded value.
        level->modifiers = scripthost::NewArrayOf<FieldModifier*>(&scripthost::ClassOf<FieldModifier>(), 1);
        (*level->modifiers)[0] = FieldModifier::Create("PlayerSkier", "timedFormRemaining", c.capacity);
        (*table->levels)[0] = level;
        // Each case uses a name of its own, because the level is stored under the item's name and
        // would otherwise be shared. Level 1 brings the table's single entry, index 0, into force.
        const std::string name = "Gauge Upgrade " + std::to_string(++n);
        auto* item = NewBehaviour<UpgradeItem>(name.c_str());
        item->Levels = table;
        GameStateStore::SetInt(name, 1);
        player->upgradeItem = item;
        skier->timedFormRemaining = c.charge;
        // The slider starts from a value that no case expects. Without it, the zeros could be left
        // over from before and would not prove that Update wrote them.
        gauge->slider->SetValue(0.5f);
        // Update is called by hand, so no frame passes in which the charge could run down.
        gauge->Update();
        EXPECT_FLOAT_EQ(c.shows, gauge->slider->GetValue()) << "capacity " << c.capacity << ", flag " << c.flag;
    }
}
