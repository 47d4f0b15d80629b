/*
 * Applies a tremolo to blocks of samples in place. Awake turns the output rate into a phase step,
 * which the filter needs before its first block; the phase lives in a member, so the swell runs on
 * smoothly from one block to the next.
 */
#include "Tools/Samples/AudioSampleBehaviours.h"

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/Audio/AudioManager.h"

#include <cmath>

namespace
{
constexpr double kTwoPi = 6.283185307179586;
// The rate assumed when no audio manager answers.
constexpr int kFallbackOutputRate = 44100;
} // namespace

void SampleTremolo::Awake()
{
    AudioManager* audio = GetAudioManagerPtr();
    const int rate = audio != nullptr && audio->GetOutputRate() > 0 ? audio->GetOutputRate() : kFallbackOutputRate;
    m_PhaseStep = kTwoPi * kTremoloHertz / static_cast<double>(rate);
}

void SampleTremolo::OnAudioFilterRead(scripthost::ArrayOf<float>* data, int32_t channels)
{
    if (data == nullptr || channels <= 0)
        return;
    const int32_t frames = data->GetLength() / channels;
    for (int32_t frame = 0; frame < frames; ++frame)
    {
        // Maps the sine's -1 to 1 onto a gain of 0 to 1; one gain serves all channels of a frame,
        // which keeps them in step.
        const float gain = static_cast<float>(0.5 + 0.5 * std::sin(m_Phase));
        for (int32_t c = 0; c < channels; ++c)
            (*data)[frame * channels + c] *= gain;
        // Wrapping keeps the phase small, so adding the tiny step loses no precision over a long
        // run.
        m_Phase = std::fmod(m_Phase + m_PhaseStep, kTwoPi);
    }
}

void SampleTremolo::DeclareScriptMembers(scripthost::ClassBuilder<SampleTremolo>& c)
{
    c.Method<&SampleTremolo::Awake>("Awake").Method<&SampleTremolo::OnAudioFilterRead>("OnAudioFilterRead");
}

void DeclareAudioSampleClasses(scripthost::ModuleBuilder& m)
{
    m.Class<SampleTremolo>();
}
