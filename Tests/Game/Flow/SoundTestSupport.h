#pragma once
// The sound tests' fixture: the started player with the audio kit on its null output, whose DSP clock the
// tests advance themselves, a sound manager of their own and clips of constant samples.

#include "Game/Flow/GameConstants.h"
#include "Game/Flow/LanguageManager.h"
#include "Game/Flow/MusicTrack.h"
#include "Game/Flow/Sound.h"
#include "Game/Flow/VoiceCommentator.h"
#include "Platform/Audio/SoftwareAudioKit.h"
#include "Runtime/Audio/AudioManager.h"
#include "Tests/Game/Flow/FlowTestSupport.h"

#include <cmath>
#include <vector>

class SoundPlayerTest : public FlowPlayerTest
{
  protected:
    static constexpr int kRate = audiokit::SoftwareAudioKit::kOutputRate;

    void SetUp() override
    {
        FlowPlayerTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Mixer = dynamic_cast<audiokit::SoftwareAudioKit*>(&audiokit::GetAudioKit());
        ASSERT_NE(m_Mixer, nullptr);
        ASSERT_TRUE(m_Mixer->IsOnNullOutput());
        // The level's own commentator stays out of the tests' way.
        if (VoiceCommentator* level = VoiceCommentator::Live())
            level->set_enabled(false);
        ZorvaEngine::PlayerPrefs::DeleteAll();
        ZorvaEngine::GameObject* managerObject = NewObject("Test Sound Manager");
        managerObject->AddComponent<ZorvaEngine::AudioSource>();
        m_Manager = managerObject->AddComponent<SoundManager>();
        ASSERT_NE(m_Manager, nullptr);
        m_Manager->voiceSource = NewObject("Voice")->AddComponent<ZorvaEngine::AudioSource>();
        ASSERT_EQ(SoundManager::Instance, m_Manager);
        LanguageManager* language = LanguageManager::Instance;
        ASSERT_TRUE(IsLive(language));
        language->SetLanguage(flowtext::Str(GameConstants::kVoiceLanguage));
        // The frames after the level load catch the game clock up with the real one; afterwards a frame's
        // time is the clock's step.
        for (int i = 0; i < 3; ++i)
            Frame(0.1);
        m_Mixer->TakeMixedSamples();
    }

    // A mono clip of `seconds` of the constant `value`.
    static ZorvaEngine::AudioClip* MakeClip(const char* name, double seconds, float value = 0.25f)
    {
        const int32_t frames = static_cast<int32_t>(std::lround(seconds * kRate));
        ZorvaEngine::AudioClip* clip =
            ZorvaEngine::AudioClip::Create(flowtext::Str(name), frames, 1, kRate, false, false);
        scripthost::ManagedArray* data = scripthost::NewArray(&scripthost::ClassOf<float>(), frames);
        for (int32_t i = 0; i < frames; ++i)
            data->At<float>(i) = value;
        clip->SetData(data, 0);
        return clip;
    }
    static Sound* MakeSound(const char* name, double seconds, bool isVoice = false, float value = 0.25f)
    {
        return Sound::Create(MakeClip(name, seconds, value), isVoice);
    }
    static scripthost::ArrayOf<Sound*>* Sounds(const std::vector<Sound*>& sounds)
    {
        auto* array =
            scripthost::NewArrayOf<Sound*>(&scripthost::ClassOf<Sound>(), static_cast<int32_t>(sounds.size()));
        for (size_t i = 0; i < sounds.size(); ++i)
            (*array)[static_cast<int32_t>(i)] = sounds[i];
        return array;
    }

    // Mixes `seconds` of output (whole frames).
    void AdvanceDsp(double seconds) { m_Mixer->AdvanceNullOutput(static_cast<uint32_t>(std::lround(seconds * kRate))); }
    static double Dsp() { return ZorvaEngine::AudioSettings::get_dspTime(); }

    std::string VoiceClipName()
    {
        ZorvaEngine::AudioClip* clip = m_Manager->voiceSource->get_clip();
        return IsLive(clip) ? NameOf(clip) : std::string();
    }

    audiokit::SoftwareAudioKit* m_Mixer = nullptr;
    SoundManager* m_Manager = nullptr;
};
