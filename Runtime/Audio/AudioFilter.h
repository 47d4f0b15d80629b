#pragma once
// The built-in filter components. AudioFilter (class 181, abstract) owns one kit DSP unit of a fixed type whose
// parameters mirror the component's fields (pushed by index in Update); a filter on a source's game object sits
// in that source's wet group, one on the listener's game object in the listener's effect branch. Disabling a
// filter bypasses its unit instead of releasing it.

#include "Platform/Audio/AudioKit.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Scene/Behaviour.h"

#include <cstdint>
#include <utility>
#include <vector>

class AudioFilter : public Behaviour
{
    ZORVA_DECLARE_OBJECT_CLASS(AudioFilter, Behaviour, 181, true)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    // A type that creates no kit unit.
    static constexpr int kNoDSPType = 0x10000;

    explicit AudioFilter(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~AudioFilter() override;
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { Super::Transfer(transfer); }
    static void RegisterClass() { RegisterObjectClass<AudioFilter>(); }

    void AwakeAfterLoad(int awakeMode) override;
    void AddToManagers() override;
    void RemoveFromManagers() override;
    // Pushes the fields to the unit's parameters (when it exists).
    void Update() override = 0;

    // The unit, created when missing.
    audiokit::DSPHandle GetDSP();
    audiokit::DSPHandle GetExistingDSP() const { return m_DSP; }
    void CreateDSP();
    void ReleaseDSP();

  protected:
    // The kit's set-parameter operation for each (index, value), in order.
    void PushParameters(std::initializer_list<std::pair<int, float>> parameters);

    int m_DSPType = kNoDSPType;
    audiokit::DSPHandle m_DSP;
};

class AudioLowPassFilter : public AudioFilter
{
    ZORVA_DECLARE_OBJECT_CLASS(AudioLowPassFilter, AudioFilter, 169, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit AudioLowPassFilter(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(3);
        transfer.Transfer(m_CutoffFrequency, "m_CutoffFrequency");
        transfer.Transfer(m_LowpassResonanceQ, "m_LowpassResonanceQ");
        transfer.Transfer(m_LowpassLevelCustomCurve, "lowpassLevelCustomCurve");
    }
    static void RegisterClass() { RegisterObjectClass<AudioLowPassFilter>(); }
    void Reset() override;
    void CheckConsistency() override;
    void Update() override;

    float m_CutoffFrequency = 5000.0f;
    float m_LowpassResonanceQ = 1.0f;
    AnimationCurve m_LowpassLevelCustomCurve;
};

class AudioHighPassFilter : public AudioFilter
{
    ZORVA_DECLARE_OBJECT_CLASS(AudioHighPassFilter, AudioFilter, 165, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit AudioHighPassFilter(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_CutoffFrequency, "m_CutoffFrequency");
        transfer.Transfer(m_HighpassResonanceQ, "m_HighpassResonanceQ");
    }
    static void RegisterClass() { RegisterObjectClass<AudioHighPassFilter>(); }
    void Reset() override;
    void CheckConsistency() override;
    void Update() override;

    float m_CutoffFrequency = 5000.0f;
    float m_HighpassResonanceQ = 1.0f;
};

class AudioEchoFilter : public AudioFilter
{
    ZORVA_DECLARE_OBJECT_CLASS(AudioEchoFilter, AudioFilter, 168, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit AudioEchoFilter(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Delay, "m_Delay");
        transfer.Transfer(m_DecayRatio, "m_DecayRatio");
        transfer.Transfer(m_WetMix, "m_WetMix");
        transfer.Transfer(m_DryMix, "m_DryMix");
    }
    static void RegisterClass() { RegisterObjectClass<AudioEchoFilter>(); }
    void Reset() override;
    void CheckConsistency() override;
    void Update() override;

    uint32_t m_Delay = 500;
    float m_DecayRatio = 0.5f;
    float m_WetMix = 1.0f;
    float m_DryMix = 1.0f;
};

class AudioDistortionFilter : public AudioFilter
{
    ZORVA_DECLARE_OBJECT_CLASS(AudioDistortionFilter, AudioFilter, 170, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit AudioDistortionFilter(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_DistortionLevel, "m_DistortionLevel");
    }
    static void RegisterClass() { RegisterObjectClass<AudioDistortionFilter>(); }
    void Reset() override;
    void CheckConsistency() override;
    void Update() override;

    float m_DistortionLevel = 0.5f;
};

class AudioChorusFilter : public AudioFilter
{
    ZORVA_DECLARE_OBJECT_CLASS(AudioChorusFilter, AudioFilter, 166, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit AudioChorusFilter(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_DryMix, "m_DryMix");
        transfer.Transfer(m_WetMix1, "m_WetMix1");
        transfer.Transfer(m_WetMix2, "m_WetMix2");
        transfer.Transfer(m_WetMix3, "m_WetMix3");
        transfer.Transfer(m_Delay, "m_Delay");
        transfer.Transfer(m_Rate, "m_Rate");
        transfer.Transfer(m_Depth, "m_Depth");
    }
    static void RegisterClass() { RegisterObjectClass<AudioChorusFilter>(); }
    void Reset() override;
    void CheckConsistency() override;
    void Update() override;

    float m_DryMix = 0.5f;
    float m_WetMix1 = 0.5f;
    float m_WetMix2 = 0.5f;
    float m_WetMix3 = 0.5f;
    float m_Delay = 40.0f;
    float m_Rate = 0.8f;
    float m_Depth = 0.03f;
};

// Collects the DSP units of the filter components on the game object, in component order (created when
// create is set, else only existing ones).
class GameObject;
void CollectFilterDSPs(GameObject& gameObject, bool create, std::vector<audiokit::DSPHandle>& dsps);
