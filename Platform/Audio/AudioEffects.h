#pragma once
// The kit's built-in DSP effects and its reverb, processing interleaved stereo floats at the mixer's rate. The
// units read their parameters from the unit's parameter array at every block, in the kit's units:
//   low-pass, high-pass: 0 cutoff (Hz, 10..22000), 1 resonance (the filter's Q, 1..10)
//   echo: 0 delay (ms, 10..5000), 1 decay ratio (the level of each repeat against the one before, 0..1),
//         3 dry mix, 4 wet mix (0..1)
//   distortion: 0 level (0..1; 0 leaves the sound as it is)
//   chorus: 0 dry mix, 1..3 the mixes of the three taps (0..1), 4 delay (ms, 0.1..100), 5 rate (Hz, 0..20),
//           6 depth (0..1, the share of the delay the taps sweep); the taps' sweeps lie a quarter turn apart
//   SFX reverb: 0 dry level, 1 room, 2 room HF, 3 decay time (s), 4 decay HF ratio, 5 reflections level,
//               6 reflections delay (s), 7 reverb level, 8 reverb delay (s), 9 diffusion (%), 10 density (%),
//               11 HF reference (Hz), 12 room LF, 13 LF reference (Hz); levels in millibels (-10000 silences)
// A value out of its range is held at the range's end.

#include "Platform/Audio/AudioKit.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace audiokit
{
// 10^(mB / 2000): the gain of a level in millibels; -10000 and below is silence.
float MilliBelGain(float millibels);

class BuiltInEffect
{
  public:
    virtual ~BuiltInEffect() = default;
    // Processes frames of interleaved stereo in place.
    virtual void Process(const float* parameters, float* buffer, uint32_t frames) = 0;
};

// The effect of a built-in unit type, null for a type the kit does not know.
std::unique_ptr<BuiltInEffect> CreateBuiltInEffect(int type, int sampleRate);
// The parameters a new unit of the type starts with (the array holds kDSPMaxParameters values).
void GetDefaultParameters(int type, float* parameters);

// What drives the reverb: the I3DL2 model of a room (levels in millibels, times in seconds).
struct ReverbSettings
{
    float room = -10000.0f;         // the level of everything the room adds
    float roomHF = 0.0f;            // its level at the HF reference
    float roomLF = 0.0f;            // its level at the LF reference
    float decayTime = 1.0f;         // the late reverberation's time to fall by 60 dB at low frequencies
    float decayHFRatio = 0.5f;      // the HF decay time against decayTime
    float reflections = -10000.0f;  // the early reflections' level against room
    float reflectionsDelay = 0.02f; // the first reflection's delay after the sound
    float reverb = 0.0f;            // the late reverberation's level against room
    float reverbDelay = 0.04f;      // the late reverberation's delay after the first reflection
    float diffusion = 100.0f;       // echo density of the late tail (%)
    float density = 100.0f;         // modal density of the late tail (%)
    float hfReference = 5000.0f;
    float lfReference = 250.0f;
};
ReverbSettings SettingsOf(const ReverbProperties& properties);

// The room: early reflections from a tapped delay line, the late tail from eight damped feedback combs per
// side into four all-passes (Schroeder's form, as in Freeverb), their feedback set from the decay time.
class ReverbProcessor
{
  public:
    explicit ReverbProcessor(int sampleRate);
    void SetSettings(const ReverbSettings& settings);
    // Reads frames of interleaved stereo from in and adds the room's sound, times gain, to out.
    void Process(const float* in, float* out, uint32_t frames, float gain);
    // Forgets the sound held in the delay lines.
    void Clear();

  private:
    struct Comb
    {
        std::vector<float> line;
        size_t at = 0;
        float feedback = 0.0f;
        float damping = 0.0f;
        float state = 0.0f;
    };
    struct AllPass
    {
        std::vector<float> line;
        size_t at = 0;
    };
    void Rebuild();

    int m_Rate;
    ReverbSettings m_Settings;
    bool m_Built = false;
    float m_BuiltDensity = -1.0f;
    std::vector<float> m_PreDelay; // the mono input, long enough for the largest delays
    size_t m_PreDelayAt = 0;
    Comb m_Combs[2][8];
    AllPass m_AllPasses[2][4];
    float m_HFState = 0.0f, m_LFState = 0.0f;
    float m_HFCoefficient = 0.0f, m_LFCoefficient = 0.0f, m_LFGain = 1.0f;
    float m_AllPassGain = 0.5f;
    float m_RoomGain = 0.0f, m_ReflectionsGain = 0.0f, m_ReverbGain = 0.0f;
    size_t m_ReflectionsFrames = 0, m_LateFrames = 0;
};
} // namespace audiokit
