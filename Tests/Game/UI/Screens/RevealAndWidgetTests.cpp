// The screen tile's report to its owner, the small in-run widgets (volume fade, distance label, run coins label,
// button sounds) and the prize reveal without boxes, on level 0 as built through the real player loop on the
// manual clock.

#include "Game/Flow/SlopeGameManager.h"
#include "Game/Flow/Sound.h"
#include "Game/Progress/GameStateStore.h"
#include "Game/Progress/ItemKinds.h"
#include "Game/UI/Screens/PrizeContentsPopup.h"
#include "Game/UI/Screens/PrizeReveal.h"
#include "Game/UI/Screens/RunCoinsLabel.h"
#include "Game/UI/Screens/Transitions.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Widgets/CurrencyCounter.h"
#include "Game/UI/Widgets/ItemDisplayWidget.h"
#include "Game/UI/Widgets/ItemTile.h"
#include "Game/UI/Widgets/SmallWidgets.h"
#include "Game/World/Consumables.h"
#include "Game/World/PrizeItems.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"
#include "Tests/Game/Flow/GameRunTestSupport.h"
#include "Tests/Game/UI/Screens/ScreenTestSupport.h"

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
    std::vector<std::pair<ZorvaEngine::MonoBehaviour*, ScreenItemTile*>> taps;

    bool IsPurchaseOfferScreen(ZorvaEngine::MonoBehaviour* owner) override { return owner == offerScreen; }
    void OnTileTapped(ZorvaEngine::MonoBehaviour* owner, ScreenItemTile* tile) override
    {
        taps.push_back({owner, tile});
    }
};

std::string TextOf(Toolkit::UITextWidget* label)
{
    return label != nullptr && label->text != nullptr ? flowtext::Utf8(label->text) : "";
}
} // namespace

class RevealAndWidgetTest : public ScreenTest::Started
{
  protected:
    void TearDown() override
    {
        ItemTiles::InstallLink(nullptr);
        ScreenTest::Started::TearDown();
    }
    template <class T> static T* LevelBehaviour()
    {
        std::vector<T*> found = Toolkit::UIToolkitTools::CollectLoaded<T>();
        return found.empty() ? nullptr : found.front();
    }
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
    tile->SetOwner(offer);
    tile->OnActivated();
    ItemTiles::InstallLink(&link);
    struct Case
    {
        const char* what;
        ZorvaEngine::MonoBehaviour* owner;
        size_t taps; // recorded after the tap
    };
    ZorvaEngine::Object::Destroy(gone->get_gameObject());
    Frame();
    link.offerScreen = gone;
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
    fade->set_enabled(false);
    fade->set_enabled(true);
    struct Case
    {
        double at; // seconds of real time since the fade began
        float volume;
    };
    double now = 0.0;
    for (const Case& c : {Case{0.3, 1.0f}, Case{0.5, 1.0f}, Case{1.0, 0.5f}, Case{1.5, 0.0f}, Case{2.5, 0.0f}})
    {
        for (; now < c.at - 1e-9; now += 0.1)
            Frame(0.1);
        EXPECT_NEAR(c.volume, GetAudioManager().GetListenerVolume(), 1e-3) << c.at << " s";
    }
    fade->set_enabled(false);
    EXPECT_FLOAT_EQ(1.0f, GetAudioManager().GetListenerVolume());
}

TEST_F(RevealAndWidgetTest, AButtonSoundPlaysOnlyOnItsTrigger)
{
    SoundManager* sound = SoundManager::Live();
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(sound->effectsSource, nullptr);
    sound->SetSoundOn(true);
    auto* native = ScriptingObjectToObject<::AudioSource>(sound->effectsSource);
    ASSERT_NE(native, nullptr);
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
    reveal->ShowContents();
    ASSERT_NE(reveal->contentsPopup, nullptr);
    EXPECT_FALSE(reveal->contentsPopup->IsShown());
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
        manager->distance = c.distance;
        distance->Update();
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
    SlopeGameManager* manager = m_Manager;
    EXPECT_TRUE(coins->IsSubscribed());
    const size_t handlers = manager->CoinsChanged.HandlerCount();

    manager->CoinsChanged.Raise(5);
    EXPECT_EQ("5", TextOf(coins->label));
    EXPECT_TRUE(coins->group->IsShown());
    Frame(0.1);
    // A change to 0 writes it but does not restart the time.
    manager->CoinsChanged.Raise(0);
    EXPECT_EQ("0", TextOf(coins->label));
    RunFor(coins->showDuration - 0.3);
    EXPECT_TRUE(coins->group->IsShown());
    RunFor(0.4);
    EXPECT_FALSE(coins->group->IsShown());

    // Its end takes its handler with it.
    ZorvaEngine::Object::Destroy(coins->get_gameObject());
    Frame();
    EXPECT_EQ(handlers - 1, manager->CoinsChanged.HandlerCount());
    manager->CoinsChanged.Raise(7);
}

// The level's prize reveal opening boxes that the test adds to the item store's consumables; each box has one
// entry whose prize the test sets before a tap, so every draw is known.
class PrizeRevealScenarioTest : public GameRunTest
{
  protected:
    void SetUp() override
    {
        GameRunTest::SetUp();
        if (HasFatalFailure())
            return;
        StartToMenu();
        if (HasFatalFailure())
            return;
        ZorvaEngine::Transform* object =
            MenuManager::Live()->get_transform()->get_parent()->Find(flowtext::Str("Prize Reveal"));
        ASSERT_NE(object, nullptr);
        m_Reveal = object->get_gameObject()->GetComponent<PrizeReveal>();
        ASSERT_NE(m_Reveal, nullptr);
        m_Reveal->exit = PrizeRevealExit::Reset;
        m_Reveal->finished.Add([this] { ++m_Finished; });
        // The display prefab the level's prizes show through.
        DailyReward* daily = DailyReward::Live();
        ASSERT_TRUE(daily != nullptr && daily->rewards != nullptr && daily->rewards->GetLength() > 0);
        Item* shown = (*daily->rewards)[0];
        ASSERT_TRUE(shown->RewardIcon != nullptr && IsLive(shown->RewardIcon->widgetPrefab));
        m_DisplayPrefab = shown->RewardIcon->widgetPrefab;
    }

    // A currency pack prize shown through the level's display (or through none).
    CurrencyPackItem* Pack(const char* name, int32_t kind, int32_t amount, bool display = true)
    {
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
        entry->baseWeight = 1;
        box->items = scripthost::NewArrayOf<MysteryItem*>(&scripthost::ClassOf<MysteryItem>(), 1);
        (*box->items)[0] = entry;
        box->SetQuantity(quantity);
        if (owned)
        {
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
    ASSERT_FALSE(counter->FollowsStore());
    ASSERT_NE(m_Reveal->highlight, nullptr);

    m_Reveal->Play();
    RunFor(1.5);
    EXPECT_EQ(PrizeRevealView::Boxes, m_Reveal->view);
    ASSERT_EQ(1u, m_Reveal->boxes.size());
    EXPECT_EQ("x3", CountText());
    EXPECT_EQ(170, counter->GetDisplayed());

    // The coin prize: the counter waits for the particles' flight, then counts from 170 to 220.
    m_Reveal->OnActivated();
    EXPECT_EQ("x2", CountText());
    Frame();
    EXPECT_EQ(PrizeRevealView::Prize, m_Reveal->view);
    EXPECT_TRUE(m_Reveal->highlight->get_activeSelf());
    EXPECT_EQ("50 Coins", TextOf(m_Reveal->amountLabel));
    EXPECT_EQ(250, GameStateStore::GetCurrency(0));
    const float flight = m_Reveal->particles->get_startLifetime();
    std::string shown = std::to_string(counter->GetDisplayed());
    double waited = 0.1;
    for (; waited < flight - 0.15; waited += 0.1)
    {
        Frame(0.1);
        shown += " " + std::to_string(counter->GetDisplayed());
    }
    EXPECT_EQ(170, counter->GetDisplayed()) << "flight " << flight << " s: " << shown;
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
    entry->reward = keys;
    Tap();
    EXPECT_EQ("(none)", CountText());
    EXPECT_EQ(PrizeRevealView::Prize, m_Reveal->view);
    EXPECT_FALSE(m_Reveal->highlight->get_activeSelf());
    EXPECT_EQ("Unlocked!", TextOf(m_Reveal->amountLabel));
    // The prize's name key, looked up (the table has no entry for a test prize).
    EXPECT_EQ("[Prize Keys]", TextOf(m_Reveal->nameLabel));
    EXPECT_TRUE(m_Reveal->boxesGroup->IsShown());

    // The last unit: the box group hides; the tap on the prize closes the reveal.
    Tap();
    entry->reward = gems;
    Tap();
    EXPECT_TRUE(m_Reveal->boxes.empty());
    EXPECT_FALSE(m_Reveal->boxesGroup->IsShown());
    EXPECT_EQ("(none)", CountText());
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
    bundle->prizes = Box("Bundle Contents", coins, 1, false);
    Box("Bundle Box", bundle, 1);
    m_Reveal->Play();
    RunFor(1.5);
    Tap(4.0);
    EXPECT_EQ(250, GameStateStore::GetCurrency(0)) << "the nested group was used more than once";
    EXPECT_EQ(0, bundle->prizes->GetQuantity());
    EXPECT_EQ("[Bundled Coins]", TextOf(m_Reveal->nameLabel));
    EXPECT_EQ(PrizeRevealView::Prize, m_Reveal->view);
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
    Tap(3.0);
    EXPECT_EQ(1, m_Finished);
    EXPECT_FALSE(m_Reveal->get_gameObject()->get_activeSelf());
}
