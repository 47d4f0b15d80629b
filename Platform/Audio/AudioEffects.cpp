/*
 * Filters, delays, distorts and reverberates interleaved stereo float audio in place, a block at a
 * time. A factory makes an effect by type, and each Process call takes the raw parameter array,
 * clamps it and updates whatever is derived from it before the sample loop. Filter histories,
 * delay lines and sweep phases live in the effect object, so one object must serve one continuous
 * stream. The reverb effect is a thin wrapper round ReverbProcessor, which adds its wet signal to
 * the output and can also be driven by settings converted from ReverbProperties.
 */
#include "Platform/Audio/AudioEffects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace audiokit
{
namespace
{
constexpr double kPi = 3.141592653589793;
constexpr int kChannels = 2;

// The comparison is written negated because NaN fails every comparison; it then becomes the low
// bound instead of spreading into filter states and delay lines, where feedback would keep it.
float Clamped(float value, float low, float high)
{
    if (!(value >= low)) // NaN too
        return low;
    return std::min(value, high);
}

// Feedback loops fade towards the subnormal floats, which the CPU handles very slowly: what is that quiet is
// silence.
float Flushed(float value)
{
    return std::fabs(value) < 1e-20f ? 0.0f : value;
}

// The coefficient d of the one-pole low-pass y = (1 - d) x + d y' whose gain at the angular frequency w is
// gain (0: no filtering). Of the two reciprocal roots the one inside the unit circle is the stable filter.
float OnePoleForGain(float gain, double w)
{
    // Near a gain of 1 the quadratic below loses its leading term (a goes to 0) and the division
    // would fail; no filtering is the right limit there.
    if (gain >= 0.9999f)
        return 0.0f;
    const double g2 = std::max(1e-8, static_cast<double>(gain) * gain);
    // Setting the squared gain (1 - d)^2 / (1 - 2 d cos w + d^2) equal to g2 gives a d^2 + b d + a
    // = 0. With gain 0.5 and w = pi/2, a is -0.75 and b is 2, so the roots are about 0.451 and
    // 2.215, and 0.451 is taken.
    const double a = g2 - 1.0, b = 2.0 - 2.0 * g2 * std::cos(w);
    const double discriminant = b * b - 4.0 * a * a;
    // b is at least -2a in exact arithmetic, so only rounding can bring the discriminant below
    // zero; the answer is then the strongest filtering allowed.
    if (discriminant < 0.0)
        return 0.99f;
    const double root1 = (-b + std::sqrt(discriminant)) / (2.0 * a);
    const double root2 = (-b - std::sqrt(discriminant)) / (2.0 * a);
    const double d = std::fabs(root1) < 1.0 ? root1 : root2;
    return static_cast<float>(std::clamp(d, 0.0, 0.99));
}

// A second-order section (the audio EQ cookbook's low- and high-pass), one state per side.
class BiquadEffect : public BuiltInEffect
{
  public:
    BiquadEffect(bool highPass, int rate) : m_HighPass(highPass), m_Rate(rate) {}
    void Process(const float* parameters, float* buffer, uint32_t frames) override
    {
        const float cutoff = Clamped(parameters[0], 10.0f, 22000.0f);
        const float q = Clamped(parameters[1], 1.0f, 10.0f);
        // The sines and cosines are worked out again only when a clamped parameter changes. Both
        // remembered values start at -1, outside the ranges, so the first block always designs.
        if (cutoff != m_Cutoff || q != m_Q)
            Design(cutoff, q);
        for (uint32_t f = 0; f < frames; ++f)
            for (int c = 0; c < kChannels; ++c)
            {
                float& sample = buffer[f * kChannels + c];
                State& s = m_State[c];
                const double x = sample;
                // The history holds the last two inputs and outputs of one side in double
                // precision, and it survives a new design, so a moving cutoff does not restart the
                // filter from silence.
                const double y = m_B0 * x + m_B1 * s.x1 + m_B2 * s.x2 - m_A1 * s.y1 - m_A2 * s.y2;
                s.x2 = s.x1;
                s.x1 = x;
                s.y2 = s.y1;
                s.y1 = y;
                sample = static_cast<float>(y);
            }
    }

  private:
    struct State
    {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    };
    void Design(float cutoff, float q)
    {
        m_Cutoff = cutoff;
        m_Q = q;
        // Just under the Nyquist frequency, where the design stays stable.
        const double w = 2.0 * kPi * std::min<double>(cutoff, 0.49 * m_Rate) / m_Rate;
        const double cosine = std::cos(w), alpha = std::sin(w) / (2.0 * q);
        // Dividing the other coefficients by a0 makes the output's own factor 1, which is why
        // Process has no a0.
        const double a0 = 1.0 + alpha;
        const double side = m_HighPass ? (1.0 + cosine) / 2.0 : (1.0 - cosine) / 2.0;
        m_B0 = side / a0;
        m_B1 = (m_HighPass ? -2.0 * side : 2.0 * side) / a0;
        m_B2 = side / a0;
        m_A1 = -2.0 * cosine / a0;
        m_A2 = (1.0 - alpha) / a0;
    }
    bool m_HighPass;
    int m_Rate;
    float m_Cutoff = -1.0f, m_Q = -1.0f;
    double m_B0 = 1, m_B1 = 0, m_B2 = 0, m_A1 = 0, m_A2 = 0;
    State m_State[kChannels];
};

// A delay line whose output feeds back into it at the decay ratio: each repeat is the one before times the ratio.
class EchoEffect : public BuiltInEffect
{
  public:
    explicit EchoEffect(int rate) : m_Rate(rate) {}
    void Process(const float* parameters, float* buffer, uint32_t frames) override
    {
        const float delayMs = Clamped(parameters[0], 10.0f, 5000.0f);
        const float decay = Clamped(parameters[1], 0.0f, 1.0f);
        const float dry = Clamped(parameters[3], 0.0f, 1.0f), wet = Clamped(parameters[4], 0.0f, 1.0f);
        // The line's length is the delay in whole frames: 500 ms at 48000 gives 24000. At least
        // one frame is kept so that the line is never empty.
        const size_t length = std::max<size_t>(1, static_cast<size_t>(std::lround(delayMs * m_Rate / 1000.0)));
        if (length != m_Length)
        {
            // A new delay starts an empty line (what the old one held would come back at the wrong time).
            m_Length = length;
            m_Line.assign(length * kChannels, 0.0f);
            m_At = 0;
        }
        for (uint32_t f = 0; f < frames; ++f)
        {
            for (int c = 0; c < kChannels; ++c)
            {
                float& sample = buffer[f * kChannels + c];
                float& held = m_Line[m_At * kChannels + c];
                // The old value is read before the slot is overwritten, so it is exactly one line
                // length old. What is stored is input plus decayed echo, without the dry and wet
                // levels, so those do not change how the repeats fade. At a decay of 1 they do not
                // fade.
                const float delayed = held;
                held = Flushed(sample + delayed * decay);
                sample = sample * dry + delayed * wet;
            }
            // Advances once per frame, after both sides have used the same slot.
            m_At = m_At + 1 == m_Length ? 0 : m_At + 1;
        }
    }

  private:
    int m_Rate;
    size_t m_Length = 0;
    std::vector<float> m_Line;
    size_t m_At = 0;
};

// Three taps into a delay line, each swept around the delay by a sine (the LFO) a quarter turn after the last.
class ChorusEffect : public BuiltInEffect
{
  public:
    explicit ChorusEffect(int rate) : m_Rate(rate)
    {
        // The longest swept delay (100 ms at full depth sweeps to 200 ms) and the interpolation's neighbour.
        m_Length = static_cast<size_t>(0.2 * rate) + 4;
        m_Line.assign(m_Length * kChannels, 0.0f);
    }
    void Process(const float* parameters, float* buffer, uint32_t frames) override
    {
        const float dry = Clamped(parameters[0], 0.0f, 1.0f);
        const float wet[3] = {Clamped(parameters[1], 0.0f, 1.0f), Clamped(parameters[2], 0.0f, 1.0f),
                              Clamped(parameters[3], 0.0f, 1.0f)};
        const double delay = Clamped(parameters[4], 0.1f, 100.0f) * m_Rate / 1000.0;
        const double rate = Clamped(parameters[5], 0.0f, 20.0f);
        const double depth = Clamped(parameters[6], 0.0f, 1.0f);
        const double phaseStep = 2.0 * kPi * rate / m_Rate;
        for (uint32_t f = 0; f < frames; ++f)
        {
            double taps[3];
            for (int t = 0; t < 3; ++t)
                taps[t] = std::max(1.0, delay * (1.0 + depth * std::sin(m_Phase + t * kPi / 2.0)));
            for (int c = 0; c < kChannels; ++c)
            {
                float& sample = buffer[f * kChannels + c];
                // The input is stored before the taps are read, so 0 frames back means the current
                // sample. The taps never feed back into the line.
                m_Line[m_At * kChannels + c] = sample;
                float out = sample * dry;
                for (int t = 0; t < 3; ++t)
                    out += wet[t] * Read(c, taps[t]);
                sample = out;
            }
            m_At = m_At + 1 == m_Length ? 0 : m_At + 1;
            // Wrapping at a full turn keeps the phase small and therefore precise however long the
            // effect runs; all three taps share it.
            m_Phase = std::fmod(m_Phase + phaseStep, 2.0 * kPi);
        }
    }

  private:
    // The sample a fractional number of frames back, linearly interpolated.
    float Read(int channel, double back) const
    {
        const double whole = std::floor(back);
        const float fraction = static_cast<float>(back - whole);
        const size_t n = static_cast<size_t>(whole);
        // The length is added before subtracting because the indices are unsigned and would wrap
        // below zero.
        const size_t first = (m_At + m_Length - n % m_Length) % m_Length;
        const size_t second = (first + m_Length - 1) % m_Length;
        return m_Line[first * kChannels + channel] * (1.0f - fraction) +
               m_Line[second * kChannels + channel] * fraction;
    }
    int m_Rate;
    size_t m_Length;
    std::vector<float> m_Line;
    size_t m_At = 0;
    double m_Phase = 0.0;
};

// A soft-clipping waveshaper, y = (1 + k) x / (1 + k |x|) with k = 2 level / (1 - level): level 0 is the identity,
// higher levels raise quiet samples and flatten loud ones towards full scale.
class DistortionEffect : public BuiltInEffect
{
  public:
    void Process(const float* parameters, float* buffer, uint32_t frames) override
    {
        // The cap at 0.99 keeps 1 - level away from zero, so k is at most about 198.
        const float level = std::min(Clamped(parameters[0], 0.0f, 1.0f), 0.99f);
        const float k = 2.0f * level / (1.0f - level);
        // No state is kept, so both sides go through one loop. At level 0.5, k is 2: a sample of
        // 0.25 becomes 0.75 / 1.5 = 0.5, while 1 stays 1.
        for (size_t i = 0; i < static_cast<size_t>(frames) * kChannels; ++i)
            buffer[i] = (1.0f + k) * buffer[i] / (1.0f + k * std::fabs(buffer[i]));
    }
};

// Maps the flat parameter array to ReverbSettings and mixes dry and wet. The indices must stay in
// step with the array GetDefaultParameters fills, where index 0 is the dry level.
class SFXReverbEffect : public BuiltInEffect
{
  public:
    explicit SFXReverbEffect(int rate) : m_Reverb(rate) {}
    void Process(const float* p, float* buffer, uint32_t frames) override
    {
        ReverbSettings settings;
        settings.room = p[1];
        settings.roomHF = p[2];
        settings.decayTime = p[3];
        settings.decayHFRatio = p[4];
        settings.reflections = p[5];
        settings.reflectionsDelay = p[6];
        settings.reverb = p[7];
        settings.reverbDelay = p[8];
        settings.diffusion = p[9];
        settings.density = p[10];
        settings.hfReference = p[11];
        settings.roomLF = p[12];
        settings.lfReference = p[13];
        // Called for every block; unchanged settings cost only the clamping and a comparison.
        m_Reverb.SetSettings(settings);
        const size_t count = static_cast<size_t>(frames) * kChannels;
        // The reverb needs the input at full level, but the buffer is about to be scaled by the
        // dry gain, which may be 0. The copy keeps the two apart, and as a member it reuses its
        // memory between blocks.
        m_Input.assign(buffer, buffer + count);
        const float dry = MilliBelGain(Clamped(p[0], -10000.0f, 0.0f));
        for (size_t i = 0; i < count; ++i)
            buffer[i] *= dry;
        // Adds to the buffer, so the dry signal has to be in place already.
        m_Reverb.Process(m_Input.data(), buffer, frames, 1.0f);
    }

  private:
    ReverbProcessor m_Reverb;
    std::vector<float> m_Input;
};

// Freeverb's comb and all-pass lengths at 44.1 kHz; the right side's are 23 frames longer.
constexpr int kCombFrames[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int kAllPassFrames[4] = {556, 441, 341, 225};
constexpr int kStereoSpread = 23;
// The early reflections: taps after the reflections delay (ms) and their gains, per side.
constexpr float kReflectionMs[2][6] = {{0.0f, 4.3f, 9.1f, 13.7f, 19.3f, 23.9f},
                                       {1.7f, 6.1f, 10.7f, 16.1f, 21.1f, 27.3f}};
constexpr float kReflectionGains[6] = {0.64f, 0.48f, 0.4f, 0.32f, 0.24f, 0.2f};
// The share of the input each comb takes: eight combs summed start the tail near the input's level.
constexpr float kCombInput = 0.03f;
// The largest reflections delay (0.3 s) and reverb delay (0.1 s) with the reflections' spread.
constexpr double kLongestPreDelay = 0.45;
} // namespace

// 100 millibels are one decibel, so -2000 gives 0.1 and 0 gives 1. Levels at or below -10000, and
// NaN, are true silence; positive levels amplify.
float MilliBelGain(float millibels)
{
    if (!(millibels > -10000.0f))
        return 0.0f;
    return static_cast<float>(std::pow(10.0, static_cast<double>(millibels) / 2000.0));
}

// Each call makes a fresh effect with empty history, owned by the caller. A type outside the list
// gives null, which the caller has to expect.
std::unique_ptr<BuiltInEffect> CreateBuiltInEffect(int type, int sampleRate)
{
    switch (type)
    {
    case kDSPTypeLowPass:
        return std::make_unique<BiquadEffect>(false, sampleRate);
    case kDSPTypeHighPass:
        return std::make_unique<BiquadEffect>(true, sampleRate);
    case kDSPTypeEcho:
        return std::make_unique<EchoEffect>(sampleRate);
    case kDSPTypeDistortion:
        return std::make_unique<DistortionEffect>();
    case kDSPTypeChorus:
        return std::make_unique<ChorusEffect>(sampleRate);
    case kDSPTypeSFXReverb:
        return std::make_unique<SFXReverbEffect>(sampleRate);
    default:
        return nullptr;
    }
}

// The array must have room for kDSPMaxParameters values: all of them are zeroed first, so slots a
// type does not set are 0, and an unknown type gets zeros only.
void GetDefaultParameters(int type, float* parameters)
{
    std::fill(parameters, parameters + kDSPMaxParameters, 0.0f);
    switch (type)
    {
    case kDSPTypeLowPass:
    case kDSPTypeHighPass:
        parameters[0] = 5000.0f;
        parameters[1] = 1.0f;
        break;
    case kDSPTypeEcho:
        parameters[0] = 500.0f;
        parameters[1] = 0.5f;
        parameters[3] = 1.0f;
        parameters[4] = 1.0f;
        break;
    case kDSPTypeDistortion:
        parameters[0] = 0.5f;
        break;
    case kDSPTypeChorus:
        std::fill(parameters, parameters + 4, 0.5f);
        parameters[4] = 40.0f;
        parameters[5] = 0.8f;
        parameters[6] = 0.03f;
        break;
    case kDSPTypeSFXReverb:
    {
        const ReverbSettings settings;
        // Taken from a default ReverbSettings so that the two sets of defaults cannot drift apart.
        // The leading 0 is the dry level in millibels, that is, full level.
        const float values[14] = {0.0f,
                                  settings.room,
                                  settings.roomHF,
                                  settings.decayTime,
                                  settings.decayHFRatio,
                                  settings.reflections,
                                  settings.reflectionsDelay,
                                  settings.reverb,
                                  settings.reverbDelay,
                                  settings.diffusion,
                                  settings.density,
                                  settings.hfReference,
                                  settings.roomLF,
                                  settings.lfReference};
        std::copy(values, values + 14, parameters);
        break;
    }
    default:
        break;
    }
}

// Only converts; the ranges are enforced later, in SetSettings.
ReverbSettings SettingsOf(const ReverbProperties& p)
{
    ReverbSettings settings;
    settings.room = static_cast<float>(p.room);
    settings.roomHF = static_cast<float>(p.roomHF);
    settings.roomLF = static_cast<float>(p.roomLF);
    settings.decayTime = p.decayTime;
    settings.decayHFRatio = p.decayHFRatio;
    settings.reflections = static_cast<float>(p.reflections);
    settings.reflectionsDelay = p.reflectionsDelay;
    settings.reverb = static_cast<float>(p.reverb);
    settings.reverbDelay = p.reverbDelay;
    settings.diffusion = p.diffusion;
    settings.density = p.density;
    settings.hfReference = p.hfReference;
    settings.lfReference = p.lfReference;
    return settings;
}

ReverbProcessor::ReverbProcessor(int sampleRate) : m_Rate(sampleRate)
{
    // Sized once for the longest delays, so later settings only move the read points and never
    // reallocate this line.
    m_PreDelay.assign(static_cast<size_t>(kLongestPreDelay * sampleRate) + 2, 0.0f);
    SetSettings(m_Settings);
}

void ReverbProcessor::SetSettings(const ReverbSettings& wanted)
{
    ReverbSettings s;
    s.room = Clamped(wanted.room, -10000.0f, 0.0f);
    s.roomHF = Clamped(wanted.roomHF, -10000.0f, 0.0f);
    s.roomLF = Clamped(wanted.roomLF, -10000.0f, 0.0f);
    s.decayTime = Clamped(wanted.decayTime, 0.1f, 20.0f);
    s.decayHFRatio = Clamped(wanted.decayHFRatio, 0.1f, 2.0f);
    s.reflections = Clamped(wanted.reflections, -10000.0f, 1000.0f);
    s.reflectionsDelay = Clamped(wanted.reflectionsDelay, 0.0f, 0.3f);
    s.reverb = Clamped(wanted.reverb, -10000.0f, 2000.0f);
    s.reverbDelay = Clamped(wanted.reverbDelay, 0.0f, 0.1f);
    s.diffusion = Clamped(wanted.diffusion, 0.0f, 100.0f);
    s.density = Clamped(wanted.density, 0.0f, 100.0f);
    s.hfReference = Clamped(wanted.hfReference, 20.0f, 20000.0f);
    s.lfReference = Clamped(wanted.lfReference, 20.0f, 1000.0f);
    // The comparison uses the clamped values, so a request beyond a limit equals one at the limit
    // and causes no rebuild. It goes byte by byte, so at worst 0 against -0 rebuilds needlessly.
    const bool same = m_Built && std::memcmp(&s, &m_Settings, sizeof(s)) == 0;
    m_Settings = s;
    if (!same)
        Rebuild();
}

// Derives everything Process uses from the clamped settings. Only a density change replaces the
// comb and all-pass lines, which cuts off the sounding tail; other changes just alter coefficients
// and read points, and the tail rings on.
void ReverbProcessor::Rebuild()
{
    const ReverbSettings& s = m_Settings;
    const double rate = m_Rate;
    // Density stretches the combs: fewer, sparser modes for a small value.
    if (!m_Built || s.density != m_BuiltDensity)
    {
        // Scales the 44.1 kHz lengths to the real rate: at 48000 the first left comb has 1214
        // frames at density 100 and 850 at density 0. The all-passes follow the rate alone.
        const double stretch = (0.7 + 0.3 * s.density / 100.0) * rate / 44100.0;
        for (int side = 0; side < 2; ++side)
        {
            for (int i = 0; i < 8; ++i)
            {
                m_Combs[side][i].line.assign(
                    static_cast<size_t>(std::max(1.0, (kCombFrames[i] + side * kStereoSpread) * stretch)), 0.0f);
                m_Combs[side][i].at = 0;
                m_Combs[side][i].state = 0.0f;
            }
            for (int i = 0; i < 4; ++i)
            {
                m_AllPasses[side][i].line.assign(
                    static_cast<size_t>(std::max(1.0, (kAllPassFrames[i] + side * kStereoSpread) * rate / 44100.0)),
                    0.0f);
                m_AllPasses[side][i].at = 0;
            }
        }
        m_BuiltDensity = s.density;
    }
    m_Built = true;
    // Each trip round a comb of L frames loses 60 dB over the decay time: g = 10^(-3 L / (T rate)); in the
    // loop, a one-pole low-pass takes the HF trips down to the HF decay time (a ratio above 1 leaves them).
    const double hfW = 2.0 * kPi * std::min<double>(s.hfReference, 0.49 * rate) / rate;
    for (auto& side : m_Combs)
        for (Comb& comb : side)
        {
            const double trip = static_cast<double>(comb.line.size()) / rate;
            // For 1116 frames at 44100 and a decay of 1 s, a trip takes 0.0253 s and g is about
            // 0.84. With an HF ratio of 0.5, gHF is about 0.705, so the low-pass must pass 0.84 at
            // the HF reference on each trip.
            const double g = std::pow(10.0, -3.0 * trip / s.decayTime);
            const double gHF = std::pow(10.0, -3.0 * trip / (s.decayTime * s.decayHFRatio));
            comb.feedback = static_cast<float>(g);
            comb.damping = s.decayHFRatio < 1.0f ? OnePoleForGain(static_cast<float>(gHF / g), hfW) : 0.0f;
        }
    // At most 0.6, so the all-pass loops die away at every diffusion.
    m_AllPassGain = 0.6f * s.diffusion / 100.0f;
    m_HFCoefficient = OnePoleForGain(MilliBelGain(s.roomHF), hfW);
    m_LFCoefficient = static_cast<float>(std::exp(-2.0 * kPi * s.lfReference / rate));
    m_LFGain = MilliBelGain(s.roomLF);
    m_RoomGain = MilliBelGain(s.room);
    m_ReflectionsGain = MilliBelGain(s.reflections);
    m_ReverbGain = MilliBelGain(s.reverb);
    m_ReflectionsFrames = static_cast<size_t>(std::lround(s.reflectionsDelay * rate));
    // The late tail's delay counts from the reflections, not from the input: 0.02 s and 0.04 s at
    // 48000 give 960 and 2880 frames.
    m_LateFrames = m_ReflectionsFrames + static_cast<size_t>(std::lround(s.reverbDelay * rate));
}

// Silences the tail but keeps settings, coefficients and line lengths. The positions may stay
// where they are, since in lines full of zeros any starting point is the same.
void ReverbProcessor::Clear()
{
    std::fill(m_PreDelay.begin(), m_PreDelay.end(), 0.0f);
    for (auto& side : m_Combs)
        for (Comb& comb : side)
        {
            std::fill(comb.line.begin(), comb.line.end(), 0.0f);
            comb.state = 0.0f;
        }
    for (auto& side : m_AllPasses)
        for (AllPass& pass : side)
            std::fill(pass.line.begin(), pass.line.end(), 0.0f);
    m_HFState = m_LFState = 0.0f;
}

// Adds the wet signal to out rather than replacing it, so several sources can share one output;
// gain scales only what is added, not what goes into the lines.
void ReverbProcessor::Process(const float* in, float* out, uint32_t frames, float gain)
{
    const size_t length = m_PreDelay.size();
    size_t taps[2][6];
    for (int side = 0; side < 2; ++side)
        for (int t = 0; t < 6; ++t)
            taps[side][t] = std::min(length - 1, m_ReflectionsFrames +
                                                     static_cast<size_t>(kReflectionMs[side][t] * m_Rate / 1000.0f));
    const size_t late = std::min(length - 1, m_LateFrames);
    const float wetReflections = gain * m_RoomGain * m_ReflectionsGain;
    const float wetLate = gain * m_RoomGain * m_ReverbGain;
    for (uint32_t f = 0; f < frames; ++f)
    {
        // The room's colour on the way in: its HF level through a one-pole low-pass, its LF level as a shelf.
        float x = 0.5f * (in[f * 2] + in[f * 2 + 1]);
        m_HFState = Flushed((1.0f - m_HFCoefficient) * x + m_HFCoefficient * m_HFState);
        x = m_HFState;
        m_LFState = Flushed((1.0f - m_LFCoefficient) * x + m_LFCoefficient * m_LFState);
        // Adds the low band back, scaled by the gain less 1: at the lowest frequencies m_LFState
        // equals x, which gives x times the gain, while high frequencies barely reach the state
        // and pass unchanged.
        x += (m_LFGain - 1.0f) * m_LFState;
        // Stored before any reading, so a delay of 0 returns this very frame.
        m_PreDelay[m_PreDelayAt] = x;
        auto back = [&](size_t n) { return m_PreDelay[(m_PreDelayAt + length - n) % length]; };
        const float lateInput = back(late) * kCombInput;
        for (int side = 0; side < 2; ++side)
        {
            float early = 0.0f;
            for (int t = 0; t < 6; ++t)
                early += kReflectionGains[t] * back(taps[side][t]);
            float tail = 0.0f;
            for (Comb& comb : m_Combs[side])
            {
                const float delayed = comb.line[comb.at];
                // The low-pass sits inside the loop, so highs lose a little more on every trip,
                // while the output takes the undamped sample.
                comb.state = Flushed((1.0f - comb.damping) * delayed + comb.damping * comb.state);
                comb.line[comb.at] = lateInput + comb.feedback * comb.state;
                comb.at = comb.at + 1 == comb.line.size() ? 0 : comb.at + 1;
                tail += delayed;
            }
            // In series, not in parallel as the combs are: each one's output is the next one's
            // input, smearing the combs' regular repeats into a denser tail.
            for (AllPass& pass : m_AllPasses[side])
            {
                const float delayed = pass.line[pass.at];
                pass.line[pass.at] = Flushed(tail + delayed * m_AllPassGain);
                pass.at = pass.at + 1 == pass.line.size() ? 0 : pass.at + 1;
                tail = delayed - tail;
            }
            out[f * 2 + side] += wetReflections * early + wetLate * tail;
        }
        // Moves on only after both sides have read, as they share this line.
        m_PreDelayAt = m_PreDelayAt + 1 == length ? 0 : m_PreDelayAt + 1;
    }
}
} // namespace audiokit
