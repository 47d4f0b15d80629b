/*
 * Declares two components that describe a reverb with much the same parameters but reach the kit
 * in different ways: the zone holds a reverb handle of its own, while the filter is one of the
 * AudioFilter family. Each Transfer lets the base class go first and then carries the fields by
 * name, so the preset number travels together with the individual values. The parameters are
 * public and have no setters, so an assignment from outside only changes the field: nothing clamps
 * it or sends it to the kit at that moment.
 */
#pragma once
// AudioReverbZone (class 167) places a kit 3D reverb in the world: full inside its minimum distance, fading out
// to its maximum. AudioReverbFilter (class 164) drives the kit's SFX reverb unit. Both start from the table of
// the kit's 27 standard presets; preset 27 is "user" (the component's own values).

#include "Platform/Audio/AudioKit.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Core/Scene/Behaviour.h"

#include <cstdint>

constexpr int kReverbPresetCount = 27;
// One past the last table index, since the records run from 0 to 26. It therefore names no record,
// and code has to test for it before calling GetReverbPreset.
constexpr int kReverbPresetUser = 27;
// The preset record (0..26).
const audiokit::ReverbProperties& GetReverbPreset(int preset);

class AudioReverbZone : public Behaviour
{
    ZORVA_DECLARE_OBJECT_CLASS(AudioReverbZone, Behaviour, 167, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit AudioReverbZone(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~AudioReverbZone() override;

    // The order here is not the declaration order: m_RoomLF is declared beside m_Room but goes
    // last. A transfer that works by position instead of by name would depend on this order.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_MinDistance, "m_MinDistance");
        transfer.Transfer(m_MaxDistance, "m_MaxDistance");
        transfer.Transfer(m_ReverbPreset, "m_ReverbPreset");
        transfer.Transfer(m_Room, "m_Room");
        transfer.Transfer(m_RoomHF, "m_RoomHF");
        transfer.Transfer(m_DecayTime, "m_DecayTime");
        transfer.Transfer(m_DecayHFRatio, "m_DecayHFRatio");
        transfer.Transfer(m_Reflections, "m_Reflections");
        transfer.Transfer(m_ReflectionsDelay, "m_ReflectionsDelay");
        transfer.Transfer(m_Reverb, "m_Reverb");
        transfer.Transfer(m_ReverbDelay, "m_ReverbDelay");
        transfer.Transfer(m_HFReference, "m_HFReference");
        transfer.Transfer(m_RoomRolloffFactor, "m_RoomRolloffFactor");
        transfer.Transfer(m_Diffusion, "m_Diffusion");
        transfer.Transfer(m_Density, "m_Density");
        transfer.Transfer(m_LFReference, "m_LFReference");
        transfer.Transfer(m_RoomLF, "m_RoomLF");
    }
    static void RegisterClass() { RegisterObjectClass<AudioReverbZone>(); }

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(int awakeMode) override;
    void AddToManagers() override;
    void RemoveFromManagers() override;
    // The manager's per-frame work: the reverb's 3D attributes (the properties are not re-sent).
    void Update() override;

    void ApplyPreset();
    audiokit::ReverbProperties GetProperties() const;
    void ApplyToKit();
    void CreateReverb();
    void ReleaseReverb();
    audiokit::ReverbHandle GetReverb() const { return m_KitReverb; }

    // The node is built around this zone's own address, so it belongs to this one object and
    // cannot be carried over to another by copying.
    BehaviourListNode m_ZoneNode{this};

    float m_MinDistance = 10.0f;
    float m_MaxDistance = 15.0f;
    // Starts on a table preset, as 1 is below kReverbPresetCount, whereas the filter below starts
    // on kReverbPresetUser.
    int32_t m_ReverbPreset = 1;
    // The levels are integers here but floats in AudioReverbFilter, so a value carried from the
    // filter to a zone loses its fraction: -250.5 becomes -250.
    int32_t m_Room = 0, m_RoomHF = 0, m_RoomLF = 0;
    float m_DecayTime = 0.0f, m_DecayHFRatio = 0.0f;
    int32_t m_Reflections = 0;
    float m_ReflectionsDelay = 0.0f;
    int32_t m_Reverb = 0;
    float m_ReverbDelay = 0.0f;
    float m_HFReference = 0.0f, m_LFReference = 0.0f;
    float m_RoomRolloffFactor = 0.0f;
    float m_Diffusion = 0.0f, m_Density = 0.0f;

  private:
    audiokit::ReverbHandle m_KitReverb;
};

class AudioReverbFilter : public AudioFilter
{
    ZORVA_DECLARE_OBJECT_CLASS(AudioReverbFilter, AudioFilter, 164, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit AudioReverbFilter(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    // m_ReflectionsDelay and m_ReverbPreset come last here, away from the fields they are used
    // with, so a new field should not be placed by looking at the declarations alone.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_DryLevel, "m_DryLevel");
        transfer.Transfer(m_Room, "m_Room");
        transfer.Transfer(m_RoomHF, "m_RoomHF");
        transfer.Transfer(m_RoomRolloff, "m_RoomRolloff");
        transfer.Transfer(m_DecayTime, "m_DecayTime");
        transfer.Transfer(m_DecayHFRatio, "m_DecayHFRatio");
        transfer.Transfer(m_ReflectionsLevel, "m_ReflectionsLevel");
        transfer.Transfer(m_ReverbLevel, "m_ReverbLevel");
        transfer.Transfer(m_ReverbDelay, "m_ReverbDelay");
        transfer.Transfer(m_Diffusion, "m_Diffusion");
        transfer.Transfer(m_Density, "m_Density");
        transfer.Transfer(m_HFReference, "m_HFReference");
        transfer.Transfer(m_RoomLF, "m_RoomLF");
        transfer.Transfer(m_LFReference, "m_LFReference");
        transfer.Transfer(m_ReflectionsDelay, "m_ReflectionsDelay");
        transfer.Transfer(m_ReverbPreset, "m_ReverbPreset");
    }
    static void RegisterClass() { RegisterObjectClass<AudioReverbFilter>(); }
    void Reset() override;
    void CheckConsistency() override;
    // Applies the preset, then pushes parameters 0..13.
    void Update() override;
    void ApplyPreset();

    // With the preset starting at kReverbPresetUser, these defaults are the component's own values
    // from the start, not fillers for a table record.
    float m_DryLevel = 0.0f, m_Room = 0.0f, m_RoomHF = 0.0f, m_RoomRolloff = 10.0f;
    float m_DecayTime = 1.0f, m_DecayHFRatio = 0.5f;
    float m_ReflectionsLevel = -10000.0f, m_ReflectionsDelay = 0.0f;
    float m_ReverbLevel = 0.0f, m_ReverbDelay = 0.04f;
    float m_Diffusion = 100.0f, m_Density = 100.0f;
    float m_HFReference = 5000.0f, m_RoomLF = 0.0f, m_LFReference = 250.0f;
    int32_t m_ReverbPreset = kReverbPresetUser;
};
