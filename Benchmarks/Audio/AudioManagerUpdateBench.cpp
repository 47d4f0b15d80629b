// The audio manager's frame update with 100 playing 3D sources that use custom rolloff, pan-level and spread
// curves, against plain code in the same run doing the same work: for each source the transform reads, the
// two distance-curve evaluations and the kit's channel calls (playing and paused queries, cone orientation, 3D
// attributes, pan level, spread). Compare BM_AudioManagerUpdate100Sources with BM_PlainUpdate100Sources: the
// ratio of their times is the figure of interest (goal: at most 1.5).

#include "Platform/Audio/SoftwareAudioKit.h"
#include "Runtime/Audio/AudioClassRegistrations.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Tests/Platform/Audio/AudioTestData.h"
#include "Tests/Support/TestGameObjects.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// Times one frame update of 100 playing sources in two ways: through the manager, and through a
// hand-written loop over the same channels. Both benchmarks share one scene that is built on the
// first call to Scene(), before any timed loop starts. The set-up runs in a fixed order: class
// registration, then the kit, the manager, the clip, the listener and the sources. Play is called
// once per source during set-up, so both loops work on the channels that were started there.
constexpr int kSources = 100;

struct AudioScene
{
    audiokit::SoftwareAudioKit kit{audiokit::SoftwareAudioKit::Output::NullOnly};
    AudioManager* manager = nullptr;
    Vector3f listenerPosition{0.0f, 0.0f, 0.0f};
    std::vector<AudioSource*> sources;

    AudioScene()
    {
        InitializeObjectModule();
        AddSceneClassRegistrations();
        AddClassRegistration(Behaviour::kClassID, &Behaviour::RegisterClass, nullptr, nullptr, nullptr);
        ProvideAudioClassRegistrations();
        AddProvidedClassRegistrations(nullptr);
        RunClassRegistrations();
        // The global kit pointer refers to this member, so the scene has to outlive every audio
        // call. The kit is installed before the manager is produced and woken.
        audiokit::SetAudioKit(&kit);
        manager = static_cast<AudioManager*>(
            Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        manager->Reset();
        SetManagerInTable(kAudioManagerSlot, manager);
        manager->AwakeAfterLoad(0);

        constexpr int rate = audiokit::SoftwareAudioKit::kOutputRate;
        auto* clip =
            static_cast<AudioClip*>(Object::Produce(AudioClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        clip->Reset();
        const auto file =
            audiotest::MakeWAV(audiotest::SineFrames(440, rate, rate, 0.5f), audiokit::kFormatPCM16, 1, rate);
        clip->InitFromMemory(file.data(), file.size(), true, false, AudioClip::kDecompressOnLoad,
                             audiokit::kSoundTypeWAV, audiokit::kFormatNone);

        GameObject* ear = MakeGameObjectFromCode("ear");
        auto* listener = static_cast<AudioListener*>(
            Object::Produce(AudioListener::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        ear->AddComponentInternal(listener);

        // One curve serves rolloff, pan level and spread: 1 at time 0, 0.4 at 0.5 and 0 at 1. In
        // the plain loop, time is the distance divided by the source's maximum distance.
        AnimationCurve curve;
        curve.AddKey(AnimationCurve::KeyframeType(0.0f, 1.0f));
        curve.AddKey(AnimationCurve::KeyframeType(0.5f, 0.4f));
        curve.AddKey(AnimationCurve::KeyframeType(1.0f, 0.0f));
        for (int i = 0; i < kSources; ++i)
        {
            GameObject* speaker = MakeGameObjectFromCode("speaker");
            // The speakers stand in a row along x, so each has its own distance from the origin
            // and its own curve time: source 0 is about 2.24 away, source 99 about 99.03.
            speaker->GetTransformPtr()->SetPosition(Vector3f(static_cast<float>(i), 1.0f, 2.0f));
            auto* source = static_cast<AudioSource*>(
                Object::Produce(AudioSource::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            source->Reset();
            // Playback starts from the explicit Play below, once the rolloff mode, the curves and
            // the clip are in place.
            source->SetPlayOnAwake(false);
            speaker->AddComponentInternal(source);
            source->SetRolloffMode(kRolloffCustom);
            source->SetRolloffCurve(curve);
            source->GetPanLevelCurve() = curve;
            source->GetSpreadCurve() = curve;
            source->SetAudioClip(clip);
            source->Play();
            sources.push_back(source);
        }
        // One untimed update, so that work done only on the first update after Play stays out of
        // the measurements.
        manager->Update();
    }
};

AudioScene& Scene()
{
    // Built once and never deleted, so the kit and the manager stay valid until the process ends.
    static AudioScene* scene = new AudioScene();
    return *scene;
}

void BM_AudioManagerUpdate100Sources(benchmark::State& state)
{
    AudioScene& scene = Scene();
    for (auto _ : state)
        scene.manager->Update();
    state.SetItemsProcessed(state.iterations() * kSources);
}
BENCHMARK(BM_AudioManagerUpdate100Sources);

void BM_PlainUpdate100Sources(benchmark::State& state)
{
    AudioScene& scene = Scene();
    audiokit::AudioKit& kit = scene.kit;
    for (auto _ : state)
    {
        for (AudioSource* source : scene.sources)
        {
            const audiokit::ChannelHandle channel = source->GetChannel();
            // The two answers are not used; the queries are made for their cost alone.
            bool paused = false, playing = false;
            kit.ChannelGetPaused(channel, &paused);
            kit.ChannelIsPlaying(channel, &playing);
            Transform* transform = source->GetGameObject().GetTransformPtr();
            const Vector3f position = transform->GetPosition();
            const Vector3f euler = QuaternionToEuler(transform->GetRotation());
            const audiokit::Vector cone{euler.x, euler.y, euler.z}, at{position.x, position.y, position.z},
                moving{0.0f, 0.0f, 0.0f};
            kit.ChannelSet3DConeOrientation(channel, &cone);
            kit.ChannelSet3DAttributes(channel, &at, &moving);
            // At half the maximum distance t is 0.5, which is a key of the curve, so the pan level
            // is 0.4 and the spread 0.4 * 360 = 144.
            const float t = Magnitude(position - scene.listenerPosition) / source->GetMaxDistance();
            kit.ChannelSet3DPanLevel(channel, source->GetPanLevelCurve().Evaluate(t));
            kit.ChannelSet3DSpread(channel, source->GetSpreadCurve().Evaluate(t) * 360.0f);
        }
        // Runs once per frame after all the sources, not once per source.
        kit.SystemUpdate(scene.manager->GetSystem());
    }
    state.SetItemsProcessed(state.iterations() * kSources);
}
BENCHMARK(BM_PlainUpdate100Sources);
} // namespace
