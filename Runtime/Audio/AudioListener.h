#pragma once
// AudioListener (class 81): the ear of the scene. Each frame (or fixed step, on a rigidbody hierarchy) it gives
// the kit's listener 0 its position, its velocity from its own position change and its orientation; the
// manager's first registered listener is the one the sources measure their distance curves from.

#include "Platform/Audio/AudioKit.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/Math/Vector3.h"

class AudioListener : public AudioBehaviour
{
    ZORVA_DECLARE_OBJECT_CLASS(AudioListener, AudioBehaviour, 81, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit AudioListener(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~AudioListener() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer) { Super::Transfer(transfer); }
    static void RegisterClass() { RegisterObjectClass<AudioListener>(); }
    // Handles "OnDidAddComponent" by re-applying the filters.
    static void InitializeClass();

    void AddToManagers() override;
    void RemoveFromManagers() override;
    void Update() override;
    void FixedUpdate() override;
    void DoUpdate();
    // Hooks the game object's filter units into the manager's "FX_IgnoreVol" group in component order.
    void ApplyFilters();
    // The manager's close: releases the units of the game object's filters.
    void Shutdown();

    const Vector3f& GetLastPosition() const { return m_LastPosition; }

    BehaviourListNode m_ListenerNode{this};

  private:
    int GetUpdateModeCached();
    Vector3f GetWorldPosition() const;

    Vector3f m_LastPosition{0.0f, 0.0f, 0.0f};
    int m_UpdateMode = 0;
};
