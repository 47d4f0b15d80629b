// The screen tile's report to its owner, the small in-run widgets (volume fade, distance label, run coins label,
// button sounds) and the prize reveal without boxes, on level 0 as built through the real player loop on the
// manual clock.

#include "Game/Flow/SlopeGameManager.h"
#include "Game/Flow/Sound.h"
#include "Game/UI/Screens/PrizeContentsPopup.h"
#include "Game/UI/Screens/PrizeReveal.h"
#include "Game/UI/Screens/RunCoinsLabel.h"
#include "Game/UI/Screens/Transitions.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Widgets/ItemTile.h"
#include "Game/UI/Widgets/SmallWidgets.h"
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
