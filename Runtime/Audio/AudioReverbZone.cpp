/*
 * Turns reverb settings, taken from a preset table or from a component's own fields, into kit
 * state for two components. A zone owns a kit reverb placed in the world: adding it to the
 * managers creates or reactivates that reverb, removing it only silences it, and the destructor
 * releases it. A filter owns no reverb here but pushes its fields as numbered DSP parameters on
 * each update. In both, a preset number inside the table wins over the fields, and a number
 * outside it leaves the fields in charge. The zone's null handle stands for "no reverb yet", and
 * ApplyToKit and ReleaseReverb return early on it.
 */
#include "Runtime/Audio/AudioReverbZone.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"

#include <algorithm>

ZORVA_DEFINE_OBJECT_TRANSFERS(AudioReverbZone)
ZORVA_DEFINE_OBJECT_TRANSFERS(AudioReverbFilter)

using namespace audiokit;

namespace
{
// The kit's standard reverb presets in the order of their environment index.
const ReverbProperties kReverbPresets[kReverbPresetCount] = {
    {0,      -1,  1.0f,   -10000, -10000, 0,       1.0f,   1.0f, 1.0f, -2602,
     0.007f, 200, 0.011f, 0.25f,  0.0f,   5000.0f, 250.0f, 0.0f, 0.0f, 0x33fu}, // 0
    {0,      0,   1.0f,   -1000, -100, 0,       1.49f,  0.83f,  1.0f,   -2602,
     0.007f, 200, 0.011f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3fu}, // 1
    {0,      1,   1.0f,   -1000, -6000, 0,       0.17f,  0.1f,   1.0f,   -1204,
     0.001f, 207, 0.002f, 0.25f, 0.0f,  5000.0f, 250.0f, 100.0f, 100.0f, 0x3fu}, // 2
    {0,      2,  1.0f,   -1000, -454, 0,       0.4f,   0.83f,  1.0f,   -1646,
     0.002f, 53, 0.003f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3fu}, // 3
    {0,      3,    1.0f,   -1000, -1200, 0,       1.49f,  0.54f,  1.0f,  -370,
     0.007f, 1030, 0.011f, 0.25f, 0.0f,  5000.0f, 250.0f, 100.0f, 60.0f, 0x3fu}, // 4
    {0,      4,     1.0f,   -1000, -6000, 0,       0.5f,   0.1f,   1.0f,   -1376,
     0.003f, -1104, 0.004f, 0.25f, 0.0f,  5000.0f, 250.0f, 100.0f, 100.0f, 0x3fu}, // 5
    {0,      5,  1.0f,   -1000, -300, 0,       2.31f,  0.64f,  1.0f,   -711,
     0.012f, 83, 0.017f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3fu}, // 6
    {0,     6,    1.0f,  -1000, -476, 0,       4.32f,  0.59f,  1.0f,   -789,
     0.02f, -289, 0.03f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3fu}, // 7
    {0,     7,  1.0f,   -1000, -500, 0,       3.92f,  0.7f,   1.0f,   -1230,
     0.02f, -2, 0.029f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3fu}, // 8
    {0,      8,    1.0f,   -1000, 0,    0,       2.91f,  1.3f,   1.0f,   -602,
     0.015f, -302, 0.022f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x1fu}, // 9
    {0,     9,  1.0f,  -1000, -698, 0,       7.24f,  0.33f,  1.0f,   -1166,
     0.02f, 16, 0.03f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3fu}, // 10
    {0,     10,  1.0f,  -1000, -1000, 0,       10.05f, 0.23f,  1.0f,   -602,
     0.02f, 198, 0.03f, 0.25f, 0.0f,  5000.0f, 250.0f, 100.0f, 100.0f, 0x3fu}, // 11
    {0,      11,    1.0f,  -1000, -4000, 0,       0.3f,   0.1f,   1.0f,   -1831,
     0.002f, -1630, 0.03f, 0.25f, 0.0f,  5000.0f, 250.0f, 100.0f, 100.0f, 0x3fu}, // 12
    {0,      12,  1.0f,   -1000, -300, 0,       1.49f,  0.59f,  1.0f,   -1219,
     0.007f, 441, 0.011f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3fu}, // 13
    {0,      13,  1.0f,  -1000, -237, 0,       2.7f,   0.79f,  1.0f,   -1214,
     0.013f, 395, 0.02f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3fu}, // 14
    {0,      14, 0.3f,   -1000, -270, 0,       1.49f,  0.86f,  1.0f,   -1204,
     0.007f, -4, 0.011f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3fu}, // 15
    {0,      15,   0.3f,   -1000, -3300, 0,       1.49f,  0.54f, 1.0f,   -2560,
     0.162f, -229, 0.088f, 0.25f, 0.0f,  5000.0f, 250.0f, 79.0f, 100.0f, 0x3fu}, // 16
    {0,      16,    0.5f,   -1000, -800, 0,       1.49f,  0.67f, 1.0f,   -2273,
     0.007f, -1691, 0.011f, 0.25f, 0.0f, 5000.0f, 250.0f, 50.0f, 100.0f, 0x3fu}, // 17
    {0,    17,    0.27f, -1000, -2500, 0,       1.49f,  0.21f, 1.0f,   -2780,
     0.3f, -1434, 0.1f,  0.25f, 0.0f,  5000.0f, 250.0f, 27.0f, 100.0f, 0x1fu}, // 18
    {0,      18,  1.0f,   -1000, -1000, 0,       1.49f,  0.83f,  1.0f,   -10000,
     0.061f, 500, 0.025f, 0.25f, 0.0f,  5000.0f, 250.0f, 100.0f, 100.0f, 0x3fu}, // 19
    {0,      19,    0.21f, -1000, -2000, 0,       1.49f,  0.5f,  1.0f,   -2466,
     0.179f, -1926, 0.1f,  0.25f, 0.0f,  5000.0f, 250.0f, 21.0f, 100.0f, 0x3fu}, // 20
    {0,      20,    1.0f,   -1000, 0,    0,       1.65f,  1.5f,   1.0f,   -1363,
     0.008f, -1153, 0.012f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x1fu}, // 21
    {0,      21,   0.8f,   -1000, -1000, 0,       2.81f,  0.14f, 1.0f,  429,
     0.014f, 1023, 0.021f, 0.25f, 0.0f,  5000.0f, 250.0f, 80.0f, 60.0f, 0x3fu}, // 22
    {0,      22,   1.0f,   -1000, -4000,  0,       1.49f,  0.1f,   1.0f,   -449,
     0.007f, 1700, 0.011f, 1.18f, 0.348f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3fu}, // 23
    {0,      23,  0.5f,  -1000, 0,    0,       8.39f,  1.39f,  1.0f,   -115,
     0.002f, 985, 0.03f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x1fu}, // 24
    {0,     24,   0.6f,  -1000, -400,  0,       17.23f, 0.56f,  1.0f,   -1713,
     0.02f, -613, 0.03f, 0.25f, 0.31f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x1fu}, // 25
    {0,     25,  0.5f,  -1000, -151, 0,       7.56f,  0.91f,  1.0f,   -626,
     0.02f, 774, 0.03f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x1fu}, // 26
};

// T is deduced from all three arguments, so the bounds must have the field's own type: -10000 for
// an integer field, -10000.0f for a float one.
template <class T> T ClampReverbField(T value, T low, T high)
{
    return value < low ? low : std::min(value, high);
}
} // namespace

const ReverbProperties& GetReverbPreset(int preset)
{
    // An out-of-range number gets the nearest row, so -5 reads row 0. GetProperties differs: there
    // such a number selects the zone's own fields. The reference points into a static table and
    // stays valid.
    return kReverbPresets[std::clamp(preset, 0, kReverbPresetCount - 1)];
}

// --- AudioReverbZone --------------------------------------------------------------------------------------------

AudioReverbZone::AudioReverbZone(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode)
{
    ApplyPreset();
}

AudioReverbZone::~AudioReverbZone()
{
    // RemoveFromManagers leaves the handle in place, so the kit reverb may still exist here and
    // has to be given back.
    ReleaseReverb();
    m_ZoneNode.Unlink();
}

void AudioReverbZone::Reset()
{
    Behaviour::Reset();
    m_MinDistance = 10.0f;
    m_MaxDistance = 15.0f;
    // The preset number must be set before ApplyPreset, which looks up the row by it. Row 1 gives
    // a room of -1000, a room HF of -100 and a decay time of 1.49. The distances above belong to
    // no preset.
    m_ReverbPreset = 1;
    ApplyPreset();
}

void AudioReverbZone::CheckConsistency()
{
    Behaviour::CheckConsistency();
    m_MinDistance = std::max(m_MinDistance, 0.0f);
    // Runs after the minimum is fixed, because it uses it as the lower bound. A pair of 20 and 15
    // becomes 20 and 20; a pair of -3 and -5 becomes 0 and 0.
    m_MaxDistance = std::max(m_MaxDistance, m_MinDistance);
    m_Room = ClampReverbField(m_Room, -10000, 0);
    m_RoomHF = ClampReverbField(m_RoomHF, -10000, 0);
    m_RoomLF = ClampReverbField(m_RoomLF, -10000, 0);
    // The ranges from here on matter for the zone's own settings; a table row goes to the kit
    // straight from the table, without passing through these limits.
    m_DecayTime = ClampReverbField(m_DecayTime, 0.1f, 20.0f);
    m_DecayHFRatio = ClampReverbField(m_DecayHFRatio, 0.1f, 2.0f);
    m_Reflections = ClampReverbField(m_Reflections, -10000, 1000);
    m_ReflectionsDelay = ClampReverbField(m_ReflectionsDelay, 0.0f, 0.3f);
    m_Reverb = ClampReverbField(m_Reverb, -10000, 2000);
    m_ReverbDelay = ClampReverbField(m_ReverbDelay, 0.0f, 0.1f);
    m_HFReference = ClampReverbField(m_HFReference, 1000.0f, 20000.0f);
    m_LFReference = ClampReverbField(m_LFReference, 20.0f, 1000.0f);
    m_RoomRolloffFactor = ClampReverbField(m_RoomRolloffFactor, 0.0f, 10.0f);
    m_Diffusion = ClampReverbField(m_Diffusion, 0.0f, 100.0f);
    m_Density = ClampReverbField(m_Density, 0.0f, 100.0f);
}

// Copies the active settings into the fields, so that they show what the kit is given. With a
// preset number outside the table, GetProperties builds its answer from these same fields, and the
// values copied below come back unchanged.
void AudioReverbZone::ApplyPreset()
{
    const ReverbProperties p = GetProperties();
    m_Room = p.room;
    m_RoomHF = p.roomHF;
    m_RoomLF = p.roomLF;
    m_DecayTime = p.decayTime;
    m_DecayHFRatio = p.decayHFRatio;
    m_Reflections = p.reflections;
    m_ReflectionsDelay = p.reflectionsDelay;
    m_Reverb = p.reverb;
    m_ReverbDelay = p.reverbDelay;
    m_HFReference = p.hfReference;
    m_LFReference = p.lfReference;
    m_Diffusion = p.diffusion;
    m_Density = p.density;
    m_RoomRolloffFactor = 0.0f;
}

ReverbProperties AudioReverbZone::GetProperties() const
{
    // A number in the table returns the whole row and ignores the fields. Row n carries
    // environment n - 1, so preset 1 has environment 0.
    if (m_ReverbPreset >= 0 && m_ReverbPreset < kReverbPresetCount)
        return kReverbPresets[m_ReverbPreset];
    ReverbProperties p;
    p.instance = 0;
    // The zone has no field for the environment, its diffusion, the LF decay ratio, the modulation
    // or the flags. The constants used for them here equal those in row 0 of the table.
    p.environment = -1;
    p.environmentDiffusion = 1.0f;
    p.room = m_Room;
    p.roomHF = m_RoomHF;
    p.roomLF = m_RoomLF;
    p.decayTime = m_DecayTime;
    p.decayHFRatio = m_DecayHFRatio;
    p.decayLFRatio = 1.0f;
    p.reflections = m_Reflections;
    p.reflectionsDelay = m_ReflectionsDelay;
    p.reverb = m_Reverb;
    p.reverbDelay = m_ReverbDelay;
    p.modulationTime = 0.25f;
    p.modulationDepth = 0.0f;
    p.hfReference = m_HFReference;
    p.lfReference = m_LFReference;
    p.diffusion = m_Diffusion;
    p.density = m_Density;
    p.flags = 0x33F;
    return p;
}

void AudioReverbZone::ApplyToKit()
{
    // Lets AwakeAfterLoad call this before the zone has been added to the managers, when there is
    // no reverb to set up.
    if (!m_KitReverb)
        return;
    AudioKit& kit = GetAudioKit();
    GameObject* owner = GetGameObjectPtr();
    Transform* transform = owner != nullptr ? owner->GetTransformPtr() : nullptr;
    // A zone without a game object or transform is placed at the world origin.
    const Vector3f at = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    const Vector position{at.x, at.y, at.z};
    kit.ReverbSet3DAttributes(m_KitReverb, &position, m_MinDistance, m_MaxDistance);
    const ReverbProperties properties = GetProperties();
    kit.ReverbSetProperties(m_KitReverb, &properties);
}

void AudioReverbZone::CreateReverb()
{
    AudioManager* manager = GetAudioManagerPtr();
    // Without a running kit system no reverb is made and the handle stays null. A later call tries
    // again.
    if (manager == nullptr || !manager->GetSystem())
        return;
    AudioKit& kit = GetAudioKit();
    // A zone that was removed and is added again still holds its reverb, which is reused instead
    // of creating a second one.
    if (!m_KitReverb)
    {
        const int code = kit.SystemCreateReverb(manager->GetSystem(), &m_KitReverb);
        if (code != kResultOK)
        {
            // The failure is reported against this object, and the handle is set back to null so
            // that later calls treat the zone as having no reverb.
            ErrorStringObject(ResultString(code), GetInstanceID());
            m_KitReverb = ReverbHandle{};
        }
    }
    kit.ReverbSetActive(m_KitReverb, true);
    ApplyToKit();
    // The kit is updated last, once the reverb is active and has its position, distances and
    // properties, so that this update sees them all.
    kit.SystemUpdate(manager->GetSystem());
}

void AudioReverbZone::ReleaseReverb()
{
    if (!m_KitReverb)
        return;
    GetAudioKit().ReverbRelease(m_KitReverb);
    // Clearing the handle makes a second release do nothing and lets CreateReverb make a new
    // reverb.
    m_KitReverb = ReverbHandle{};
}

void AudioReverbZone::AwakeAfterLoad(int awakeMode)
{
    Behaviour::AwakeAfterLoad(awakeMode);
    // Loaded fields are replaced by the row of the loaded preset, if it has one, before anything
    // is sent. An existing reverb thus picks up a changed preset here.
    ApplyPreset();
    ApplyToKit();
}

void AudioReverbZone::AddToManagers()
{
    // The zone joins the manager's list whether or not a reverb could be made.
    CreateReverb();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddReverbZone(*this);
}

void AudioReverbZone::RemoveFromManagers()
{
    // The reverb is switched off but not released, so that adding the zone again needs no new kit
    // object.
    if (m_KitReverb)
        GetAudioKit().ReverbSetActive(m_KitReverb, false);
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveReverbZone(*this);
}

void AudioReverbZone::Update()
{
    // A zone whose reverb could not be made hands the kit a null reverb, which it refuses.
    GameObject* owner = GetGameObjectPtr();
    // Sends the position and the two distances only, which lets the reverb follow a moving object.
    // Changed reverb properties reach the kit through ApplyToKit instead.
    Transform* transform = owner != nullptr ? owner->GetTransformPtr() : nullptr;
    const Vector3f at = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    const Vector position{at.x, at.y, at.z};
    GetAudioKit().ReverbSet3DAttributes(m_KitReverb, &position, m_MinDistance, m_MaxDistance);
}

// --- AudioReverbFilter ------------------------------------------------------------------------------------------

AudioReverbFilter::AudioReverbFilter(MemLabelIdentifier label, ObjectCreationMode mode) : AudioFilter(label, mode)
{
    // Selects the kit effect whose parameter numbers Update uses; the two must be changed
    // together.
    m_DSPType = kDSPTypeSFXReverb;
}

void AudioReverbFilter::Reset()
{
    AudioFilter::Reset();
    m_DryLevel = m_Room = m_RoomHF = 0.0f;
    m_RoomRolloff = 10.0f;
    m_DecayTime = 1.0f;
    m_DecayHFRatio = 0.5f;
    m_ReflectionsLevel = -10000.0f;
    m_ReflectionsDelay = 0.0f;
    m_ReverbLevel = 0.0f;
    m_ReverbDelay = 0.04f;
    m_Diffusion = m_Density = 100.0f;
    m_HFReference = 5000.0f;
    m_RoomLF = 0.0f;
    m_LFReference = 250.0f;
    m_ReverbPreset = kReverbPresetUser;
    CheckConsistency();
}

void AudioReverbFilter::CheckConsistency()
{
    AudioFilter::CheckConsistency();
    m_DryLevel = ClampReverbField(m_DryLevel, -10000.0f, 0.0f);
    m_Room = ClampReverbField(m_Room, -10000.0f, 0.0f);
    m_RoomHF = ClampReverbField(m_RoomHF, -10000.0f, 0.0f);
    m_RoomLF = ClampReverbField(m_RoomLF, -10000.0f, 0.0f);
    m_DecayTime = ClampReverbField(m_DecayTime, 0.1f, 20.0f);
    m_DecayHFRatio = ClampReverbField(m_DecayHFRatio, 0.1f, 2.0f);
    m_ReflectionsLevel = ClampReverbField(m_ReflectionsLevel, -10000.0f, 1000.0f);
    m_ReverbLevel = ClampReverbField(m_ReverbLevel, -10000.0f, 2000.0f);
    m_ReverbDelay = ClampReverbField(m_ReverbDelay, 0.0f, 0.1f);
    m_Diffusion = ClampReverbField(m_Diffusion, 0.0f, 100.0f);
    m_Density = ClampReverbField(m_Density, 0.0f, 100.0f);
    // These two reference ranges are wider than the zone's: HF starts at 20 instead of 1000, and
    // LF goes up to 10000 instead of 1000.
    m_HFReference = ClampReverbField(m_HFReference, 20.0f, 20000.0f);
    m_LFReference = ClampReverbField(m_LFReference, 20.0f, 10000.0f);
}

void AudioReverbFilter::ApplyPreset()
{
    // With a number outside the table the fields keep their own values, which is how user settings
    // survive the call in Update.
    if (m_ReverbPreset < 0 || m_ReverbPreset >= kReverbPresetCount)
        return;
    const ReverbProperties& p = kReverbPresets[m_ReverbPreset];
    // The table holds the levels as integers, while the DSP parameters are floats, hence the
    // casts. The dry level has no preset value and stays as set.
    m_Room = static_cast<float>(p.room);
    m_RoomHF = static_cast<float>(p.roomHF);
    m_RoomLF = static_cast<float>(p.roomLF);
    m_DecayTime = p.decayTime;
    m_DecayHFRatio = p.decayHFRatio;
    m_ReflectionsLevel = static_cast<float>(p.reflections);
    m_ReverbLevel = static_cast<float>(p.reverb);
    m_ReverbDelay = p.reverbDelay;
    m_HFReference = p.hfReference;
    m_LFReference = p.lfReference;
    m_Diffusion = p.diffusion;
    m_Density = p.density;
}

void AudioReverbFilter::Update()
{
    // The preset is applied again on each update, so a field it covers cannot be changed on its
    // own while a table preset is chosen. With preset 11, a decay time set to 3 is back at 10.05
    // before the push. To keep an own value, the preset number must lie outside the table.
    ApplyPreset();
    // The first number of each pair is the effect's parameter index, so a new field needs its own
    // index and the existing pairs must stay matched. The two LF values sit at the end, at 12 and
    // 13, apart from their HF counterparts at 2 and 11.
    PushParameters({{0, m_DryLevel},
                    {1, m_Room},
                    {2, m_RoomHF},
                    {3, m_DecayTime},
                    {4, m_DecayHFRatio},
                    {5, m_ReflectionsLevel},
                    {6, m_ReflectionsDelay},
                    {7, m_ReverbLevel},
                    {8, m_ReverbDelay},
                    {9, m_Diffusion},
                    {10, m_Density},
                    {11, m_HFReference},
                    {12, m_RoomLF},
                    {13, m_LFReference}});
}
