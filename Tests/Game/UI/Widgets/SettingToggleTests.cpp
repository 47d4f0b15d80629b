// The sound and music toggles over the sound manager in the started player (the audio kit on its null
// output): the looks a toggle shows, what a click stores and switches, and the sound switch's event.

#include "Game/UI/Widgets/SettingToggles.h"
#include "Tests/Game/Flow/SoundTestSupport.h"

#include <string>
#include <vector>

namespace
{
namespace api = ZorvaEngine;

int32_t StoredInt(const char* key)
{
    return api::PlayerPrefs::GetInt(flowtext::Str(key), -1);
}

class SettingToggleTest : public SoundPlayerTest
{
  protected:
    // A toggle with one on-look and two off-looks, all starting in the wrong state.
    template <class T> T* Toggle(const char* name)
    {
        T* toggle = NewBehaviour<T>(name);
        m_On = NewObject("On");
        m_OffA = NewObject("Off A");
        m_OffB = NewObject("Off B");
        m_On->SetActive(false);
        toggle->onObjects = Objects({m_On});
        toggle->offObjects = Objects({m_OffA, m_OffB});
        return toggle;
    }
    static scripthost::ArrayOf<api::GameObject*>* Objects(const std::vector<api::GameObject*>& objects)
    {
        auto* array = scripthost::NewArrayOf<api::GameObject*>(&scripthost::ClassOf<api::GameObject>(),
                                                               static_cast<int32_t>(objects.size()));
        for (size_t i = 0; i < objects.size(); ++i)
            (*array)[static_cast<int32_t>(i)] = objects[i];
        return array;
    }
    // "on" when the on-look shows and both off-looks are hidden, "off" for the reverse.
    std::string Shown() const
    {
        const bool on = m_On->get_activeSelf(), offA = m_OffA->get_activeSelf(), offB = m_OffB->get_activeSelf();
        return on && !offA && !offB ? "on" : !on && offA && offB ? "off" : "mixed";
    }
    static void Click(api::MonoBehaviour* toggle)
    {
        toggle->get_gameObject()->SendMessage(flowtext::Str("OnActivated"), nullptr, api::DontRequireReceiver);
    }
    LoopMusicTrack* Track()
    {
        api::GameObject* object = NewObject("Menu Music");
        auto* source = object->AddComponent<api::AudioSource>();
        source->set_clip(MakeClip("Menu Music", 4.0));
        source->set_loop(true);
        auto* track = object->AddComponent<LoopMusicTrack>();
        track->source = source;
        return track;
    }

    api::GameObject* m_On = nullptr;
    api::GameObject* m_OffA = nullptr;
    api::GameObject* m_OffB = nullptr;
};

TEST_F(SettingToggleTest, OnAFirstStartBothTogglesShowTheirOnLooks)
{
    auto* music = Toggle<MusicToggle>("Music Toggle");
    Frame();
    EXPECT_EQ(Shown(), "on");
    auto* sound = Toggle<SoundToggle>("Sound Toggle");
    Frame();
    EXPECT_EQ(Shown(), "on");
    EXPECT_TRUE(music->GetValue() && sound->GetValue());
}

TEST_F(SettingToggleTest, TheMusicToggleStoresOneStopsTheTrackAndShowsOffThenStoresZeroAndStartsTheTrack)
{
    LoopMusicTrack* track = Track();
    m_Manager->SetMusic(track);
    ASSERT_EQ(track->state, kMusicPlaying);
    auto* toggle = Toggle<MusicToggle>("Music Toggle");
    Frame();
    Click(toggle);
    EXPECT_EQ(StoredInt(GameConstants::kMusicOffPreferenceKey), 1);
    EXPECT_FALSE(m_Manager->IsMusicOn());
    EXPECT_EQ(m_Manager->currentTrack, nullptr);
    EXPECT_NE(track->state, kMusicPlaying);
    EXPECT_EQ(Shown(), "off");
    Click(toggle);
    EXPECT_EQ(StoredInt(GameConstants::kMusicOffPreferenceKey), 0);
    EXPECT_TRUE(m_Manager->IsMusicOn());
    EXPECT_EQ(m_Manager->currentTrack, track);
    EXPECT_EQ(track->state, kMusicPlaying);
    EXPECT_EQ(Shown(), "on");
}

TEST_F(SettingToggleTest, EachSoundToggleClickRaisesSoundSwitchedOnceWithTheNewValue)
{
    std::vector<bool> raised;
    const auto token = SoundManager::SoundSwitched.Add([&](bool on) { raised.push_back(on); });
    auto* toggle = Toggle<SoundToggle>("Sound Toggle");
    Frame();
    Click(toggle);
    EXPECT_EQ(raised, (std::vector<bool>{false}));
    EXPECT_EQ(StoredInt(GameConstants::kSoundOffPreferenceKey), 1);
    EXPECT_EQ(Shown(), "off");
    Click(toggle);
    EXPECT_EQ(raised, (std::vector<bool>{false, true}));
    EXPECT_EQ(StoredInt(GameConstants::kSoundOffPreferenceKey), 0);
    EXPECT_EQ(Shown(), "on");
    SoundManager::SoundSwitched.Remove(token);
}

// A toggle shows the switch as it was at its last refresh: a second toggle of the same switch keeps its look
// until it is clicked or started again.
TEST_F(SettingToggleTest, ASecondToggleOfTheSameSwitchShowsTheOldStateUntilItRefreshes)
{
    auto* first = Toggle<SoundToggle>("First");
    api::GameObject* firstOn = m_On;
    auto* second = Toggle<SoundToggle>("Second");
    Frame();
    Click(first);
    EXPECT_FALSE(firstOn->get_activeSelf());
    EXPECT_EQ(Shown(), "on");
    second->Refresh();
    EXPECT_EQ(Shown(), "off");
}
} // namespace
