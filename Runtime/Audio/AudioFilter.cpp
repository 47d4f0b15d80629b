/*
 * Gives each built-in filter component a kit DSP unit and keeps the unit's parameters in step with
 * the component's fields. The base class creates the unit on demand, switches its bypass and
 * releases it; a subclass picks the unit type in its constructor, limits its fields in
 * CheckConsistency and sends them in Update. The fields hold the lasting values, since a push
 * without a unit does nothing and a new unit has to be filled from them. CollectFilterDSPs gathers
 * these units together with those of script filters for whoever builds an effect chain.
 */
#include "Runtime/Audio/AudioFilter.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsCurves.h"

#include <algorithm>

ZORVA_DEFINE_OBJECT_TRANSFERS(AudioFilter)
ZORVA_DEFINE_OBJECT_TRANSFERS(AudioLowPassFilter)
ZORVA_DEFINE_OBJECT_TRANSFERS(AudioHighPassFilter)
ZORVA_DEFINE_OBJECT_TRANSFERS(AudioEchoFilter)
ZORVA_DEFINE_OBJECT_TRANSFERS(AudioDistortionFilter)
ZORVA_DEFINE_OBJECT_TRANSFERS(AudioChorusFilter)

using namespace audiokit;

namespace
{
// Below the lower bound → the lower bound, else at most the upper bound.
template <class T> T ClampFilterField(T value, T low, T high)
{
    // With bounds 10 and 22000, 3 becomes 10 and 30000 becomes 22000.
    return value < low ? low : std::min(value, high);
}
} // namespace

// --- AudioFilter ------------------------------------------------------------------------------------------------

AudioFilter::AudioFilter(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}

AudioFilter::~AudioFilter()
{
    ReleaseDSP();
}

void AudioFilter::AwakeAfterLoad(int awakeMode)
{
    Behaviour::AwakeAfterLoad(awakeMode);
    // Sends freshly loaded values to a unit that already exists; otherwise AddToManagers sends
    // them after creating one.
    Update();
}

// The result can still be empty: without a unit type, without a running audio system or after a
// kit error. Callers have to test it.
DSPHandle AudioFilter::GetDSP()
{
    if (!m_DSP)
        CreateDSP();
    return m_DSP;
}

void AudioFilter::CreateDSP()
{
    // A unit is never replaced, so repeated calls are harmless. The type test holds until a
    // subclass constructor has chosen a type.
    if (m_DSP || m_DSPType == kNoDSPType)
        return;
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || !manager->GetSystem())
        return;
    AudioKit& kit = GetAudioKit();
    const int code = kit.SystemCreateDSPByType(manager->GetSystem(), m_DSPType, &m_DSP);
    if (code != kResultOK)
    {
        ErrorStringObject(ResultString(code), GetInstanceID());
        m_DSP = DSPHandle{};
        return;
    }
    // GetDSP can create the unit for a disabled component, so the bypass follows the enabled state
    // instead of assuming it.
    kit.DSPSetBypass(m_DSP, !GetEnabled());
}

void AudioFilter::ReleaseDSP()
{
    if (!m_DSP)
        return;
    GetAudioKit().DSPRelease(m_DSP);
    // Clearing the handle lets a later GetDSP or AddToManagers build a new unit.
    m_DSP = DSPHandle{};
}

void AudioFilter::AddToManagers()
{
    // The unit has to exist before Update, or the values would be dropped. The bypass is lifted
    // explicitly because a unit kept from an earlier disable is still bypassed, and CreateDSP
    // returns early for it.
    CreateDSP();
    Update();
    if (m_DSP)
        GetAudioKit().DSPSetBypass(m_DSP, false);
}

void AudioFilter::RemoveFromManagers()
{
    // A filter without a unit does not get one just to be bypassed.
    if (m_DSP)
        GetAudioKit().DSPSetBypass(m_DSP, true);
}

// Each index is the kit's parameter number for this unit type, so the numbers in the Update
// methods must match the type set in the constructor.
void AudioFilter::PushParameters(std::initializer_list<std::pair<int, float>> parameters)
{
    if (!m_DSP)
        return;
    AudioKit& kit = GetAudioKit();
    for (const auto& [index, value] : parameters)
        kit.DSPSetParameter(m_DSP, index, value);
}

// Appends to dsps without clearing it. Components that are no filter, and filters without a unit,
// add nothing, so the list can be shorter than the component list.
void CollectFilterDSPs(GameObject& gameObject, bool create, std::vector<DSPHandle>& dsps)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component& component = gameObject.GetComponentAtIndex(i);
        DSPHandle dsp;
        if (component.IsDerivedFrom(AudioFilter::kClassID))
        {
            auto& filter = static_cast<AudioFilter&>(component);
            dsp = create ? filter.GetDSP() : filter.GetExistingDSP();
        }
        else if (component.IsDerivedFrom(MonoBehaviour::kClassID))
        {
            auto& behaviour = static_cast<MonoBehaviour&>(component);
            dsp = create ? behaviour.GetOrCreateCustomFilterDSP() : behaviour.GetCustomFilterDSP();
        }
        if (dsp)
            dsps.push_back(dsp);
    }
}

// --- Low-pass ---------------------------------------------------------------------------------------------------

AudioLowPassFilter::AudioLowPassFilter(MemLabelIdentifier label, ObjectCreationMode mode) : AudioFilter(label, mode)
{
    m_DSPType = kDSPTypeLowPass;
}

void AudioLowPassFilter::Reset()
{
    AudioFilter::Reset();
    m_CutoffFrequency = 5000.0f;
    m_LowpassResonanceQ = 1.0f;
    // Emptied so that CheckConsistency builds the default key from the cutoff set above.
    m_LowpassLevelCustomCurve = AnimationCurve();
    CheckConsistency();
}

void AudioLowPassFilter::CheckConsistency()
{
    AudioFilter::CheckConsistency();
    m_CutoffFrequency = ClampFilterField(m_CutoffFrequency, 10.0f, 22000.0f);
    m_LowpassResonanceQ = ClampFilterField(m_LowpassResonanceQ, 1.0f, 10.0f);
    // Runs after the cutoff is limited, which keeps the key's value between 0 and 1: a cutoff of
    // 5000 gives 1 - 5000 / 22000, about 0.773. A curve that has keys is left alone, even if the
    // cutoff has changed.
    if (m_LowpassLevelCustomCurve.GetKeyCount() == 0)
        m_LowpassLevelCustomCurve.AddKey(AnimationCurve::KeyframeType(0.0f, 1.0f - m_CutoffFrequency / 22000.0f));
}

void AudioLowPassFilter::Update()
{
    // The custom curve is not sent to the unit here.
    PushParameters({{0, m_CutoffFrequency}, {1, m_LowpassResonanceQ}});
}

// --- High-pass --------------------------------------------------------------------------------------------------

AudioHighPassFilter::AudioHighPassFilter(MemLabelIdentifier label, ObjectCreationMode mode) : AudioFilter(label, mode)
{
    m_DSPType = kDSPTypeHighPass;
}

void AudioHighPassFilter::Reset()
{
    AudioFilter::Reset();
    m_CutoffFrequency = 5000.0f;
    m_HighpassResonanceQ = 1.0f;
}

void AudioHighPassFilter::CheckConsistency()
{
    AudioFilter::CheckConsistency();
    // Same limits as the low-pass filter, but with no curve to derive from the cutoff.
    m_CutoffFrequency = ClampFilterField(m_CutoffFrequency, 10.0f, 22000.0f);
    m_HighpassResonanceQ = ClampFilterField(m_HighpassResonanceQ, 1.0f, 10.0f);
}

void AudioHighPassFilter::Update()
{
    PushParameters({{0, m_CutoffFrequency}, {1, m_HighpassResonanceQ}});
}

// --- Echo -------------------------------------------------------------------------------------------------------

AudioEchoFilter::AudioEchoFilter(MemLabelIdentifier label, ObjectCreationMode mode) : AudioFilter(label, mode)
{
    m_DSPType = kDSPTypeEcho;
}

void AudioEchoFilter::Reset()
{
    AudioFilter::Reset();
    m_Delay = 500;
    m_DecayRatio = 0.5f;
    m_WetMix = m_DryMix = 1.0f;
}

void AudioEchoFilter::CheckConsistency()
{
    AudioFilter::CheckConsistency();
    // The type is spelled out because the int literals would not deduce to the same type as the
    // unsigned field. A delay of 0 becomes 10.
    m_Delay = ClampFilterField<uint32_t>(m_Delay, 10, 5000);
    m_DecayRatio = ClampFilterField(m_DecayRatio, 0.0f, 1.0f);
    m_WetMix = ClampFilterField(m_WetMix, 0.0f, 1.0f);
    m_DryMix = ClampFilterField(m_DryMix, 0.0f, 1.0f);
}

void AudioEchoFilter::Update()
{
    // Index 2 is skipped and keeps the unit's own value. Dry comes before wet here, the reverse of
    // the order in Transfer.
    PushParameters({{0, static_cast<float>(m_Delay)}, {1, m_DecayRatio}, {3, m_DryMix}, {4, m_WetMix}});
}

// --- Distortion -------------------------------------------------------------------------------------------------

AudioDistortionFilter::AudioDistortionFilter(MemLabelIdentifier label, ObjectCreationMode mode)
    : AudioFilter(label, mode)
{
    m_DSPType = kDSPTypeDistortion;
}

void AudioDistortionFilter::Reset()
{
    AudioFilter::Reset();
    m_DistortionLevel = 0.5f;
}

void AudioDistortionFilter::CheckConsistency()
{
    AudioFilter::CheckConsistency();
    m_DistortionLevel = ClampFilterField(m_DistortionLevel, 0.0f, 1.0f);
}

void AudioDistortionFilter::Update()
{
    PushParameters({{0, m_DistortionLevel}});
}

// --- Chorus -----------------------------------------------------------------------------------------------------

AudioChorusFilter::AudioChorusFilter(MemLabelIdentifier label, ObjectCreationMode mode) : AudioFilter(label, mode)
{
    m_DSPType = kDSPTypeChorus;
}

void AudioChorusFilter::Reset()
{
    AudioFilter::Reset();
    m_DryMix = m_WetMix1 = m_WetMix2 = m_WetMix3 = 0.5f;
    m_Delay = 40.0f;
    m_Rate = 0.8f;
    m_Depth = 0.03f;
}

void AudioChorusFilter::CheckConsistency()
{
    AudioFilter::CheckConsistency();
    m_DryMix = ClampFilterField(m_DryMix, 0.0f, 1.0f);
    m_WetMix1 = ClampFilterField(m_WetMix1, 0.0f, 1.0f);
    m_WetMix2 = ClampFilterField(m_WetMix2, 0.0f, 1.0f);
    m_WetMix3 = ClampFilterField(m_WetMix3, 0.0f, 1.0f);
    // The lower bound is above zero, so a delay of 0 is raised to 0.1.
    m_Delay = ClampFilterField(m_Delay, 0.1f, 100.0f);
    m_Rate = ClampFilterField(m_Rate, 0.0f, 20.0f);
    m_Depth = ClampFilterField(m_Depth, 0.0f, 1.0f);
}

void AudioChorusFilter::Update()
{
    // Indices 0 to 6 follow the field order in Transfer; a new field must not shift them.
    PushParameters(
        {{0, m_DryMix}, {1, m_WetMix1}, {2, m_WetMix2}, {3, m_WetMix3}, {4, m_Delay}, {5, m_Rate}, {6, m_Depth}});
}
