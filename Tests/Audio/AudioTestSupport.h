#pragma once
// The audio tests' set-up: the object model with the scene and audio classes registered, a recording kit (over a
// software kit on the null output) installed as the process kit, the audio manager made and awoken in
// slot 3, and the console lines captured.

#include "Platform/Audio/RecordingAudioKit.h"
#include "Runtime/Audio/AudioClassRegistrations.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Scene/BehaviourManager.h"
#include "Tests/Platform/Audio/AudioTestData.h"
#include "Tests/Support/ConsoleCapture.h"
#include "Tests/Support/LiveObjects.h"
#include "Tests/Support/RuntimeTestEnvironment.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class AudioTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        CleanupObjectModule();
        InitializeObjectModule();
        // The scene classes first (sources and listeners live on game objects), then the audio classes.
        AddSceneClassRegistrations();
        AddClassRegistration(Behaviour::kClassID, &Behaviour::RegisterClass, nullptr, nullptr, nullptr);
        AddTestClassRegistrations();
        ProvideAudioClassRegistrations();
        AddProvidedClassRegistrations(nullptr);
        RunClassRegistrations();
        RunClassInitializers();
        // The messages as at engine start-up ("OnDidAddComponent" reaches sources and listeners).
        MessageHandlerTable& table = CreateMessageHandlerTable();
        NumberMessages(table);
        BuildMessageHandlerTableFromForwarders(table, GetRegisteredMessageForwarders());
        kit = std::make_unique<audiokit::RecordingAudioKit>();
        audiokit::SetAudioKit(kit.get());
        CaptureConsoleLines(&console);
    }
    void TearDown() override
    {
        // Components first, as they go with their game objects before the managers in the engine's clean-up:
        // sources then leave the audio manager instead of being shut down by it over freed game objects.
        DestroyLiveObjects(Component::kClassID);
        DestroyLiveObjects();
        DestroyMessageHandlerTable();
        SetManagerInTable(kAudioManagerSlot, nullptr);
        CaptureConsoleLines(nullptr);
        audiokit::SetAudioKit(nullptr);
        kit.reset();
        ClearProvidedClassRegistrations();
        CleanupObjectModule();
        InitializeObjectModule();
    }

    // Classes a test adds before the audio classes (stand-ins of other areas' components).
    virtual void AddTestClassRegistrations() {}

    // The manager as the player's start leaves it: produced, reset, in slot 3, awoken.
    AudioManager& StartManager(int requestedSpeakerMode = audiokit::kSpeakerModeStereo)
    {
        Object* object = Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
        object->Reset();
        auto* manager = static_cast<AudioManager*>(object);
        manager->m_DefaultSpeakerMode = requestedSpeakerMode;
        SetManagerInTable(kAudioManagerSlot, manager);
        manager->AwakeAfterLoad(0);
        return *manager;
    }

    AudioClip& MakeClip(const char* name = "clip")
    {
        Object* object = Object::Produce(AudioClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
        object->Reset();
        object->SetName(name);
        return *static_cast<AudioClip*>(object);
    }

    audiokit::SoftwareAudioKit& Mixer() { return *kit->GetOwnSoftwareKit(); }

    bool ConsoleHas(const std::string& text) const
    {
        for (const std::string& line : console)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    std::unique_ptr<audiokit::RecordingAudioKit> kit;
    std::vector<std::string> console;
};

// The clip (2D unless asked) holding a mono tone of the frequency and level at the output rate, decompressed at load.
inline AudioClip& MakeToneClip(AudioClip& clip, int frequency, float level, int frames,
                               int format = audiokit::kFormatPCM16, bool is3D = false)
{
    constexpr int rate = audiokit::SoftwareAudioKit::kOutputRate;
    const auto tone = audiotest::SineFrames(frequency, rate, frames, level);
    const auto file = audiotest::MakeWAV(tone, format, 1, rate);
    EXPECT_TRUE(clip.InitFromMemory(file.data(), file.size(), is3D, false, AudioClip::kDecompressOnLoad,
                                    audiokit::kSoundTypeWAV, audiokit::kFormatNone));
    return clip;
}
