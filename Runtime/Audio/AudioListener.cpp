/*
 * Feeds the listener's position, velocity and directions to the audio manager and attaches the
 * filters of its game object to the manager's effect group. Activation records the starting
 * position, registers the listener and attaches the filters; after that either Update or
 * FixedUpdate does the work, depending on a mode that is looked up once. Each step derives
 * velocity from the position stored by the step before. Deactivation only unregisters the
 * listener, while Shutdown releases the units of the built-in filters.
 */
#include "Runtime/Audio/AudioListener.h"

#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Input/TimeManager.h"

ZORVA_DEFINE_OBJECT_TRANSFERS(AudioListener)

namespace
{
// The direction normalised, or zero when it is (almost) zero.
audiokit::Vector ListenerDirection(const Vector3f& direction)
{
    // (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8); the threshold avoids dividing by a length
    // near zero.
    const float length = Magnitude(direction);
    if (length <= 0.00001f)
        return audiokit::Vector{};
    return audiokit::Vector{direction.x / length, direction.y / length, direction.z / length};
}
void OnListenerDidAddComponent(Object* receiver, int, MessageData&)
{
    // Picks up a filter added after the listener was activated.
    static_cast<AudioListener*>(receiver)->ApplyFilters();
}
} // namespace

void AudioListener::InitializeClass()
{
    RegisterMessageHandler(kClassID, kDidAddComponent, &OnListenerDidAddComponent);
}

AudioListener::AudioListener(MemLabelIdentifier label, ObjectCreationMode mode) : AudioBehaviour(label, mode) {}

AudioListener::~AudioListener()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveListener(*this);
    // Done even without a manager, so the node does not stay in a list after the listener is gone.
    m_ListenerNode.Unlink();
}

Vector3f AudioListener::GetWorldPosition() const
{
    GameObject* owner = GetGameObjectPtr();
    Transform* transform = owner != nullptr ? owner->GetTransformPtr() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

void AudioListener::AddToManagers()
{
    // Without this, the first step would measure a jump from an outdated position and report a
    // huge velocity.
    m_LastPosition = GetWorldPosition();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddListener(*this);
    ApplyFilters();
}

void AudioListener::ApplyFilters()
{
    AudioManager* manager = GetAudioManagerPtr();
    GameObject* owner = GetGameObjectPtr();
    if (manager == nullptr || owner == nullptr || !manager->GetFXIgnoreVolumeGroup())
        return;
    audiokit::AudioKit& kit = audiokit::GetAudioKit();
    std::vector<audiokit::DSPHandle> dsps;
    CollectFilterDSPs(*owner, true, dsps);
    for (audiokit::DSPHandle dsp : dsps)
    {
        // ApplyFilters runs again whenever a component is added, so a unit may already be
        // attached. Detaching and adding every unit again avoids double entries and follows the
        // current component order.
        kit.DSPRemove(dsp);
        const int code = kit.ChannelGroupAddDSP(manager->GetFXIgnoreVolumeGroup(), dsp);
        if (code != audiokit::kResultOK)
            ErrorStringObject(audiokit::ResultString(code), GetInstanceID());
    }
}

void AudioListener::Shutdown()
{
    GameObject* owner = GetGameObjectPtr();
    if (owner == nullptr)
        return;
    for (int i = 0; i < owner->GetComponentCount(); ++i)
    {
        Component& component = owner->GetComponentAtIndex(i);
        // Units of script filters are not released here.
        if (component.IsDerivedFrom(AudioFilter::kClassID))
            static_cast<AudioFilter&>(component).ReleaseDSP();
    }
}

void AudioListener::RemoveFromManagers()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveListener(*this);
}

int AudioListener::GetUpdateModeCached()
{
    // 0 means not looked up yet, 1 selects FixedUpdate and 2 selects Update. Without a game
    // object, 2 is stored and kept.
    if (m_UpdateMode == 0)
    {
        GameObject* owner = GetGameObjectPtr();
        m_UpdateMode = owner != nullptr ? AudioManager::GetUpdateMode(*owner) : 2;
    }
    return m_UpdateMode;
}

void AudioListener::Update()
{
    if (GetUpdateModeCached() == 2)
        DoUpdate();
}

void AudioListener::FixedUpdate()
{
    if (GetUpdateModeCached() == 1)
        DoUpdate();
}

void AudioListener::DoUpdate()
{
    GameObject* owner = GetGameObjectPtr();
    Transform* transform = owner != nullptr ? owner->GetTransformPtr() : nullptr;
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    TimeManager* time = GetTimeManagerIfExists();
    const float invDeltaTime = time != nullptr ? time->GetInvDeltaTime() : 1.0f;
    // Moving 0.5 units with an inverse delta time of 50 gives 25 units per second. Without a time
    // manager the factor is 1, so the plain displacement is sent.
    const Vector3f velocity = (position - m_LastPosition) * invDeltaTime;
    const Vector3f up =
        transform != nullptr ? transform->TransformDirection(Vector3f(0.0f, 1.0f, 0.0f)) : Vector3f(0.0f, 1.0f, 0.0f);
    const Vector3f forward =
        transform != nullptr ? transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)) : Vector3f(0.0f, 0.0f, 1.0f);
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetListenerAttributes(audiokit::Vector{position.x, position.y, position.z},
                                       audiokit::Vector{velocity.x, velocity.y, velocity.z}, ListenerDirection(up),
                                       ListenerDirection(forward));
    // Stored after the velocity is computed, and also when there is no manager, so a later step
    // measures only its own movement.
    m_LastPosition = position;
}
