// Script audio filters and the audio module: behaviours with "OnAudioFilterRead" (a script module standing in
// the engine's and the game's) process the mixer's blocks on the mixer thread through the audio module.

#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/VideoTextureRegistry.h"
#include "Runtime/Mono/AudioCustomFilter.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Tests/Audio/AudioScriptTestSupport.h"
#include "Tests/Audio/AudioTestSupport.h"
#include "Tests/Support/ScriptModuleFolder.h"
#include "Tests/Support/TestBundleFolders.h"

#include <atomic>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

using namespace audiokit;

namespace
{
constexpr int kFilterRate = SoftwareAudioKit::kOutputRate;

// Declares the last method's first parameter as System.Single[] (the C++ method takes the plain array, which is
// what the host passes).
template <class T> void DeclareFloatArrayParameter(scripthost::ClassBuilder<T>& c)
{
    // Changes the method added last, so it must be called directly after the Method call it
    // belongs to.
    c.GetClass().methods.back()->parameters[0] = {scripthost::kTypeSzArray,
                                                  scripthost::ArrayClassOf(&scripthost::ClassOf<float>())};
}

// What the filter scripts do and what they saw (the mixer thread writes, the test reads, under the mutex).
struct FilterScript
{
    std::mutex mutex;
    float gain = 0.5f;
    bool raise = false;
    int calls = 0;
    // Counted apart from the attached calls, so the test can require both to equal the number of
    // calls: the mixer thread is not the scripting main thread, but has to be attached while a
    // script runs.
    int callsOffMainThread = 0;
    int callsAttached = 0;
    // One entry per call, in samples over all channels: a stereo block of 1024 frames is recorded
    // as 2048.
    std::vector<int> lengths;
    std::vector<int> channels;
};

FilterScript& Filters()
{
    // Built on first use and kept until the process ends, so test and mixer thread share one
    // object. Because it outlives each test, ResetFilters has to restore it.
    static FilterScript script;
    return script;
}

void ResetFilters()
{
    // The mutex makes the struct impossible to assign, so the fields are reset one by one. A new
    // field needs its starting value here as well as in the struct.
    FilterScript& script = Filters();
    std::lock_guard<std::mutex> lock(script.mutex);
    script.gain = 0.5f;
    script.raise = false;
    script.calls = script.callsOffMainThread = script.callsAttached = 0;
    script.lengths.clear();
    script.channels.clear();
}

// This class and the next two repeat the engine's chain of script base classes without members of
// their own, so that the test scripts derive from a MonoBehaviour as game scripts do.
class FilterComponentClass : public AudioTestScriptObject
{
    ZORVA_SCRIPT_CLASS(FilterComponentClass, AudioTestScriptObject, "ZorvaEngine", "Component")
};
class FilterBehaviourClass : public FilterComponentClass
{
    ZORVA_SCRIPT_CLASS(FilterBehaviourClass, FilterComponentClass, "ZorvaEngine", "Behaviour")
};
class FilterMonoBehaviourClass : public FilterBehaviourClass
{
    ZORVA_SCRIPT_CLASS(FilterMonoBehaviourClass, FilterBehaviourClass, "ZorvaEngine", "MonoBehaviour")
};

// Scales every sample by the script's gain (or raises).
class GainFilter : public FilterMonoBehaviourClass
{
    ZORVA_SCRIPT_CLASS(GainFilter, FilterMonoBehaviourClass, "", "GainFilter")
  public:
    void OnAudioFilterRead(scripthost::ManagedArray* data, int32_t channels)
    {
        // Copied out under the lock and acted on after the inner scope has closed, so the mutex is
        // free again before the exception leaves the method. A mutex still held would block the
        // next block and the test's own reads.
        bool raise = false;
        {
            FilterScript& script = Filters();
            std::lock_guard<std::mutex> lock(script.mutex);
            ++script.calls;
            script.callsOffMainThread += IsScriptingMainThread() ? 0 : 1;
            script.callsAttached += IsScriptingThreadAttached() ? 1 : 0;
            script.lengths.push_back(data->GetLength());
            script.channels.push_back(channels);
            raise = script.raise;
            // The length covers the samples of all channels, so one loop scales the whole block. A
            // call that will raise changes nothing, which leaves the input intact for the check
            // that the sound passes through.
            for (int32_t i = 0; !raise && i < data->GetLength(); ++i)
                data->At<float>(i) *= script.gain;
        }
        if (raise)
            RaiseArgumentException("the filter refuses the block");
    }
    static void DeclareScriptMembers(scripthost::ClassBuilder<GainFilter>& c)
    {
        c.Method<&GainFilter::OnAudioFilterRead>("OnAudioFilterRead");
        DeclareFloatArrayParameter(c);
    }
};

// A generator: every sample of the block becomes 0.25.
class ConstantFilter : public FilterMonoBehaviourClass
{
    ZORVA_SCRIPT_CLASS(ConstantFilter, FilterMonoBehaviourClass, "", "ConstantFilter")
  public:
    // Overwrites the block whatever it held, so it gives sound without an input. It takes no lock
    // and is not counted in FilterScript.
    void OnAudioFilterRead(scripthost::ManagedArray* data, int32_t)
    {
        for (int32_t i = 0; i < data->GetLength(); ++i)
            data->At<float>(i) = 0.25f;
    }
    static void DeclareScriptMembers(scripthost::ClassBuilder<ConstantFilter>& c)
    {
        c.Method<&ConstantFilter::OnAudioFilterRead>("OnAudioFilterRead");
        DeclareFloatArrayParameter(c);
    }
};

// No filter method.
class PlainBehaviour : public FilterMonoBehaviourClass
{
    ZORVA_SCRIPT_CLASS(PlainBehaviour, FilterMonoBehaviourClass, "", "PlainBehaviour")
};

constexpr const char* kFilterEngineModule = kAudioTestEngineModule;
constexpr const char* kFilterGameModule = "Assembly-CSharp.dll";

// Adds a running script host, a MonoManager and the audio module to the audio fixture, so that
// behaviours with script methods can sit beside audio components on one game object.
class AudioScriptFilterTest : public AudioTest
{
  protected:
    void AddTestClassRegistrations() override
    {
        AddClassRegistration(MonoManager::kClassID, &MonoManager::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(MonoBehaviour::kClassID, &MonoBehaviour::RegisterClass, &MonoBehaviour::InitializeClass,
                             nullptr, &MonoBehaviour::CleanupClass);
    }
    void SetUp() override
    {
        AudioTest::SetUp();
        // SetUp runs for every test, but the script classes are added to their modules once per
        // process; the flag keeps a second test from adding them again.
        static bool registered = false;
        if (!registered)
        {
            registered = true;
            scripthost::ModuleBuilder engine(AudioTestEngineModule());
            // Base classes are added before the classes that derive from them.
            engine.Class<FilterComponentClass>();
            engine.Class<FilterBehaviourClass>();
            engine.Class<FilterMonoBehaviourClass>();
            scripthost::RegisterModule(kFilterGameModule,
                                       [](scripthost::ModuleBuilder& m)
                                       {
                                           m.Class<GainFilter>();
                                           m.Class<ConstantFilter>();
                                           m.Class<PlainBehaviour>();
                                       });
        }
        const std::string managed = MakeManagedBundleFolder(m_Folders, "zorva-audio-filter");
        ASSERT_FALSE(managed.empty());
        // Both manifests have to be in the folder before the script host is started on it. A
        // failed ASSERT in SetUp skips the test body, but TearDown still runs.
        WriteScriptModuleManifest(managed, kFilterEngineModule);
        WriteScriptModuleManifest(managed, kFilterGameModule);
        ASSERT_TRUE(StartScriptHostOn(managed));
        MakeAwakeMonoManager({kFilterEngineModule, kFilterGameModule});
        RegisterAudioModule();
        // Comes last so that a test starts with gain 0.5, no raise and empty records, whatever the
        // test before it left.
        ResetFilters();
    }
    void TearDown() override
    {
        // Components go first, while the audio manager, the kit and the script host still exist;
        // the clips follow once no source can be using them. The script host is cleaned up after
        // the audio fixture, and its folder is deleted last.
        DestroyLiveObjects(Component::kClassID);
        DestroyLiveObjects(AudioClip::kClassID);
        SetIAudio(nullptr);
        SetManagerInTable(kMonoManagerSlot, nullptr);
        AudioTest::TearDown();
        CleanupScriptHost();
        SetApplicationFolderProvider(nullptr);
        std::error_code ignored;
        // With an error code the removal does not throw, so a folder that cannot be deleted does
        // not end the test run.
        std::filesystem::remove_all(m_Folders.bundle, ignored);
    }

    template <class T> T& AddAudioComponent(GameObject& owner)
    {
        auto* component = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        component->Reset();
        // The awake comes before the component has an owner. What needs the game object, such as
        // the start of a source that finds a filter beside it, can therefore happen only when it
        // is added on the next line.
        component->AwakeAfterLoad(0);
        owner.AddComponentInternal(component);
        return *component;
    }
    template <class Script> MonoBehaviour& AddScript(GameObject& owner)
    {
        auto* behaviour = static_cast<MonoBehaviour*>(
            Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        behaviour->Reset();
        // Attached without a notification because the script class is not set yet. The awake at
        // the end then finds both the owner and the class, and for an active object with a filter
        // method this is where the filter is made.
        owner.AppendComponentNoNotify(behaviour);
        behaviour->SetScriptByClass(&scripthost::ClassOf<Script>());
        behaviour->AwakeAfterLoad(kDefaultAwakeFromLoad);
        return *behaviour;
    }
    // A playing source of a 440 Hz tone at level 0.5 on a new game object.
    AudioSource& PlayTone(GameObject& owner)
    {
        AudioSource& source = AddAudioComponent<AudioSource>(owner);
        source.m_AudioClip = &MakeToneClip(MakeClip("tone"), 440, 0.5f, kFilterRate);
        // Looping keeps the tone going however many blocks a test mixes.
        source.SetLoop(true);
        source.Play(0.0);
        return source;
    }
    std::vector<float> Mix(uint32_t frames)
    {
        Mixer().AdvanceNullOutput(frames);
        // Takes the samples out of the mixer, so each call returns only the frames it has just
        // mixed and a peak is not mixed up with an earlier one.
        return Mixer().TakeMixedSamples();
    }
    int FilterCalls()
    {
        // Needs the lock because the mixer thread writes the counter.
        std::lock_guard<std::mutex> lock(Filters().mutex);
        return Filters().calls;
    }

    TestBundleFolders m_Folders;
};

} // namespace

TEST(AudioModuleClasses, TheModuleOffersItsClassesInItsOrderAndOwnsOneAudioObject)
{
    EXPECT_EQ(std::vector<int>(kAudioModuleClassOrder, kAudioModuleClassOrder + kAudioModuleClassCount),
              (std::vector<int>{11, 81, 82, 83, 180, 164, 165, 166, 167, 168, 169, 170, 181, 158}));
    // Clears what earlier tests registered, so the checks below can pass only through the call
    // that follows.
    ClearProvidedClassRegistrations();
    RegisterAudioModule();
    for (int classID : {11, 81, 82, 83, 180, 164, 165, 166, 167, 168, 169, 170, 181})
        EXPECT_TRUE(IsClassRegistrationProvided(classID)) << classID;
    IAudio* first = GetIAudio();
    ASSERT_NE(first, nullptr);
    // A second registration is allowed and still leaves an audio object in place.
    RegisterAudioModule();
    EXPECT_NE(GetIAudio(), nullptr);
    // There is no fixture here to restore the global state, so the test does it itself.
    SetIAudio(nullptr);
    ClearProvidedClassRegistrations();
}

TEST_F(AudioScriptFilterTest, TheModuleAnswersThePauseTheFormatsAndMakesMovieAndDownloadClips)
{
    AudioManager& manager = StartManager();
    IAudio& audio = *GetIAudio();
    audio.SetAudioPaused(true);
    EXPECT_TRUE(manager.GetPause());
    audio.SetAudioPaused(false);
    EXPECT_FALSE(manager.GetPause());

    struct FormatCase
    {
        const char* text;
        bool supported;
    };
    // A bare extension and a path are both accepted, and for a path the extension decides. Ogg is
    // answered with false here, although the movie clip below is made from Ogg data.
    const FormatCase formats[] = {
        {"ogg", false}, {"wav", true},     {"music/theme.wav", true}, {"music/theme.ogg", false},
        {"xm", true},   {"nothing", false}};
    for (const FormatCase& c : formats)
        EXPECT_EQ(audio.IsAudioFormatSupported(c.text), c.supported) << c.text;

    const auto ogg = audiotest::MakeOgg(audiotest::SineFrames(440, kFilterRate, 4410, 0.5f), kFilterRate);
    // Holds only a pointer and a size, so the ogg buffer has to live as long as its bytes may be
    // read.
    const MovieAudioData movie{"Movies/intro.ogv", ogg.data(), ogg.size()};
    AudioClip* clip = audio.CreateAudioClipFromMovie(movie);
    ASSERT_NE(clip, nullptr);
    EXPECT_NE(clip->GetInstanceID(), 0);
    // Only the last part of the path becomes the clip's name.
    EXPECT_STREQ(clip->GetName(), "intro.ogv");
    EXPECT_EQ(clip->m_Type, kSoundTypeOggVorbis);
    EXPECT_EQ(clip->m_Stream, AudioClip::kCompressedInMemory);
    EXPECT_EQ(clip->m_Format, kFormatPCM16);
    EXPECT_FALSE(clip->Is3D());

    // Bytes that are no Ogg Vorbis give no clip, and the clip made for them is gone.
    const uint8_t junk[16] = {};
    // With no list to fill, the call is used just for its count.
    const int clipsBefore = Object::FindObjectsOfClass(AudioClip::kClassID, nullptr, false);
    EXPECT_EQ(audio.CreateAudioClipFromMovie({"bad.ogv", junk, sizeof(junk)}), nullptr);
    EXPECT_EQ(Object::FindObjectsOfClass(AudioClip::kClassID, nullptr, false), clipsBefore);
    // A download clip without a download is refused the same way.
    EXPECT_EQ(audio.CreateAudioClipFromStream(nullptr, true, false, kSoundTypeWAV), nullptr);
}

TEST_F(AudioScriptFilterTest, AScriptFilterProcessesMixerBlocksOnTheMixerThreadAttachedAndReleased)
{
    AudioManager& manager = StartManager();
    AudioScriptBuffers* buffers = manager.GetScriptFilterBuffers();
    ASSERT_NE(buffers, nullptr);
    // 1024 frames by the larger of 2 output and 6 input channels.
    EXPECT_EQ(buffers->filterCapacity, 1024 * SoftwareAudioKit::kMaxInputChannels);
    EXPECT_EQ(buffers->GetFilterArray(buffers->filterCapacity + 1), nullptr);

    GameObject& owner = *MakeGameObjectFromCode("filtered");
    MonoBehaviour& behaviour = AddScript<GainFilter>(owner);
    AudioCustomFilter* filter = behaviour.GetAudioCustomFilter();
    ASSERT_NE(filter, nullptr); // the enable made it, with its unit not bypassed
    // Starts as true, so the check below passes only if the kit has written false.
    bool bypass = true;
    ASSERT_EQ(kit->DSPGetBypass(filter->GetDSP(), &bypass), kResultOK);
    EXPECT_FALSE(bypass);
    PlayTone(owner);

    // 4096 frames are four blocks of 1024, which explains the four calls, lengths and channel
    // counts below.
    const std::vector<float> mixed = Mix(4096);
    EXPECT_NEAR(audiotest::PeakLevel(mixed), 0.25f, 0.01f); // 0.5 scaled by the script's 0.5
    // About 93 ms hold some 41 periods of the tone, so the tolerance is wider than for a longer
    // mix.
    EXPECT_NEAR(audiotest::MeasureFrequency(mixed, 2, 0, kFilterRate), 440.0, 2.0);
    {
        FilterScript& script = Filters();
        // Held only in this scope. Kept during a later Mix, it would block the filter, which takes
        // the same mutex on the mixer thread.
        std::lock_guard<std::mutex> lock(script.mutex);
        EXPECT_EQ(script.calls, 4);
        EXPECT_EQ(script.callsOffMainThread, script.calls);
        EXPECT_EQ(script.callsAttached, script.calls);
        EXPECT_EQ(script.lengths, std::vector<int>(4, 2048)); // a stereo block of 1024 frames
        EXPECT_EQ(script.channels, std::vector<int>(4, 2));
    }
    EXPECT_FALSE(filter->IsBusy());
    // Being attached during each call must not use up a slot for good: after four calls, four
    // slots are free.
    EXPECT_EQ(FreeScriptAttachmentSlots(), 4);

    // Disabled: bypassed and not called; the sound passes untouched.
    behaviour.SetEnabled(false);
    ASSERT_EQ(kit->DSPGetBypass(filter->GetDSP(), &bypass), kResultOK);
    EXPECT_TRUE(bypass);
    // Read after the disable, so the comparison covers only the mix that follows.
    const int callsBefore = FilterCalls();
    EXPECT_NEAR(audiotest::PeakLevel(Mix(4096)), 0.5f, 0.01f);
    EXPECT_EQ(FilterCalls(), callsBefore);

    // A raising script is logged each block and the sound passes through unchanged.
    behaviour.SetEnabled(true);
    {
        // The lock has to be released before Mix, or the filter would wait for it on the mixer
        // thread while the test waits for the mix.
        std::lock_guard<std::mutex> lock(Filters().mutex);
        Filters().raise = true;
    }
    // Leaves only the lines of the raising blocks to be counted.
    console.clear();
    // 2048 frames are two blocks, hence two calls and two logged lines. A level of 0.5 rather than
    // 0.25 shows that the gain was not applied.
    EXPECT_NEAR(audiotest::PeakLevel(Mix(2048)), 0.5f, 0.01f);
    EXPECT_EQ(FilterCalls(), callsBefore + 2);
    int logged = 0;
    for (const std::string& line : console)
        logged += line.find("the filter refuses the block") != std::string::npos ? 1 : 0;
    EXPECT_EQ(logged, 2);
}

TEST_F(AudioScriptFilterTest, ComponentsWithoutTheMethodOrOnInactiveObjectsGetNoFilter)
{
    StartManager();
    GameObject& owner = *MakeGameObjectFromCode("plain");
    MonoBehaviour& plain = AddScript<PlainBehaviour>(owner);
    // Asks for creation, not just for an existing filter: without the method the handle stays
    // empty and no filter object is left behind.
    EXPECT_FALSE(plain.GetOrCreateCustomFilterDSP());
    EXPECT_EQ(plain.GetAudioCustomFilter(), nullptr);

    GameObject& inactive = *MakeGameObjectFromCode("inactive");
    // Done before the script is added, so its awake already runs on an inactive object. The method
    // exists here, so only the inactive object can be the reason for the refusal.
    inactive.SetActive(false);
    MonoBehaviour& filter = AddScript<GainFilter>(inactive);
    EXPECT_FALSE(filter.GetOrCreateCustomFilterDSP());
    EXPECT_FALSE(filter.GetCustomFilterDSP());
}

TEST_F(AudioScriptFilterTest, AClipLessSourcePlaysItsFirstScriptFilterAsItsVoice)
{
    StartManager();
    GameObject& owner = *MakeGameObjectFromCode("generator");
    MonoBehaviour& generator = AddScript<ConstantFilter>(owner);
    AudioSource& source = AddAudioComponent<AudioSource>(owner);
    source.Play(0.0);
    ASSERT_TRUE(source.GetChannel());
    // The link goes both ways: the source plays the filter's own unit as its voice, and the filter
    // knows which source plays it.
    EXPECT_EQ(source.GetFilterVoice(), generator.GetCustomFilterDSP());
    EXPECT_EQ(generator.GetAudioCustomFilter()->GetPlayingSource(), &source);
    const std::vector<float> mixed = Mix(2048);
    ASSERT_FALSE(mixed.empty());
    // A sample from the middle of the mix; it shows the script's constant at full level, without a
    // clip or a further gain.
    EXPECT_NEAR(mixed[mixed.size() / 2], 0.25f, 1e-5f);

    // Destroying the filter stops the source that plays it.
    DestroySingleObject(&generator);
    EXPECT_FALSE(source.GetChannel());
    EXPECT_FALSE(source.GetFilterVoice());
    // Exactly zero: with its filter gone, the source leaves no remainder in the next block.
    EXPECT_EQ(audiotest::PeakLevel(Mix(1024)), 0.0f);
}

TEST_F(AudioScriptFilterTest, PlayOnAwakeStartsAClipLessSourceOnlyWhenAFilterCanBeItsVoice)
{
    StartManager();
    // Nothing to play: added quietly, as code does before it sets a clip.
    GameObject& bare = *MakeGameObjectFromCode("Door");
    AudioSource& quiet = AddAudioComponent<AudioSource>(bare);
    // Play on awake is the default here, so the silence comes from having nothing to play, not
    // from the setting.
    EXPECT_TRUE(quiet.GetPlayOnAwake());
    EXPECT_FALSE(quiet.GetChannel());
    EXPECT_FALSE(ConsoleHas("Only custom filters can be played"));

    // A script filter is a voice: the source starts on its own.
    GameObject& owner = *MakeGameObjectFromCode("generator");
    MonoBehaviour& generator = AddScript<ConstantFilter>(owner);
    AudioSource& source = AddAudioComponent<AudioSource>(owner);
    // Nobody called Play: adding the source was enough, because the script filter was already on
    // the object.
    ASSERT_TRUE(source.GetChannel());
    EXPECT_EQ(source.GetFilterVoice(), generator.GetCustomFilterDSP());
}

TEST_F(AudioScriptFilterTest, AClipLessSourceWithABuiltInFilterFirstWarnsAndStaysSilent)
{
    StartManager();
    GameObject& owner = *MakeGameObjectFromCode("Speaker");
    // The order matters: the built-in filter is added first, and a source without a clip looks no
    // further than the first filter, although a script filter that could be its voice follows.
    AddAudioComponent<AudioLowPassFilter>(owner);
    AddScript<ConstantFilter>(owner);
    AudioSource& source = AddAudioComponent<AudioSource>(owner);
    source.Play(0.0);
    EXPECT_FALSE(source.GetChannel());
    // The message names the game object, so the source can be found in a scene.
    EXPECT_TRUE(ConsoleHas("Only custom filters can be played. Please add a custom filter or an audioclip to the "
                           "audiosource (Speaker)."));
}

TEST_F(AudioScriptFilterTest, TheVideoTextureHooksRunOverTheRegistry)
{
    // Counts each hook, so the test can tell a texture that was skipped from one that was handled.
    struct CountingTexture : VideoTexturePlayback
    {
        int updates = 0, unloads = 0, uploads = 0;
        void UpdateVideoFrame() override { ++updates; }
        void UnloadFromGfxDevice(bool) override { ++unloads; }
        void UploadToGfxDevice() override { ++uploads; }
    };
    CountingTexture playing, idle;
    playing.Play();
    // Textures register themselves when constructed, in that order and whether or not they play.
    // The exact comparison also requires that no earlier test left one behind.
    EXPECT_EQ(GetVideoTextureRegistry(), (std::vector<VideoTexturePlayback*>{&playing, &idle}));
    IAudio& audio = *GetIAudio();
    audio.UpdateVideoTextures();
    EXPECT_EQ(playing.updates, 1);
    // Updates skip a texture that is not playing.
    EXPECT_EQ(idle.updates, 0);
    audio.PauseVideoTextures();
    EXPECT_FALSE(playing.IsPlaying());
    // Once paused, the texture is skipped too, so its count stays at 1.
    audio.UpdateVideoTextures();
    EXPECT_EQ(playing.updates, 1);
    playing.Play();
    audio.StopVideoTextures();
    EXPECT_FALSE(playing.IsPlaying());
    // Summed over both textures: stopping gives two unloads and two uploads, although only one of
    // them was playing.
    EXPECT_EQ(playing.unloads + idle.unloads, 2);
    EXPECT_EQ(playing.uploads + idle.uploads, 2);
}
