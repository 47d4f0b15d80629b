#pragma once
// ParticleAnimator (class 12): brings an older emitter's particles to life. It has no update of its own:
// the emitter on the same game object calls UpdateAnimator after emitting. Each frame it ages the particles
// and removes the dead ones, colours them along a five-key ramp over their life, applies damping, a constant
// and a random force and a rotation of the velocity about an axis, moves them, grows them, turns them and
// rebuilds the emitter's box. With autodestruct it destroys its game object once the particles are gone.
//
// Autodestruct is a small state: 0 off, 1 armed, 2 armed and particles have been seen. Main thread only.

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Particles/Particle.h"
#include "Runtime/Particles/ParticleEmitter.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsMath.h"

struct ParticleAnimatorSettings
{
    bool doesAnimateColor = true; // stored as "Does Animate Color?"
    // "colorAnimation[0]" at birth .. "colorAnimation[4]" at death.
    ColorRGBA32 colorAnimation[5] = {ColorRGBA32(255, 255, 255, 10), ColorRGBA32(255, 255, 255, 180),
                                     ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 180),
                                     ColorRGBA32(255, 255, 255, 10)};
    Vector3f worldRotationAxis;  // rotation of the velocity about world axes, radians per second
    Vector3f localRotationAxis;  // the same in the emitter's axes
    float sizeGrow = 0.0f;       // relative size growth per second
    Vector3f rndForce;           // largest random acceleration per axis
    Vector3f force;              // constant acceleration
    float damping = 1.0f;        // share of the velocity kept per second, 0..1
    bool stopSimulation = false; // freezes the particles
};

class ParticleAnimator : public Component
{
    ZORVA_DECLARE_OBJECT_CLASS(ParticleAnimator, Component, 12, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    enum AutodestructState : int
    {
        kAutodestructOff = 0,
        kAutodestructArmed = 1,
        kAutodestructSawParticles = 2,
    };

    explicit ParticleAnimator(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);

    static void RegisterClass() { RegisterObjectClass<ParticleAnimator>(); }
    // Seeds the animators' generator (2) and reseeds it after every level load.
    static void InitializeClass();
    static void CleanupClass();
    static void ReseedRandom();

    void Reset() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // The emitter's call after emission, with its particles, its info and the frame's delta time.
    void UpdateAnimator(ParticleRecordArray& particles, ParticleEmitterInfo& info, float dt);
    // Whether the game object goes once the array is empty (also asked before a one-shot burst).
    bool ShouldAutodestruct(const ParticleEmitterInfo& info) const;
    // The per-particle pass: ageing and removal, colour, velocity, position, size, box, rotation.
    void AnimateParticles(ParticleRecordArray& particles, ParticleEmitterInfo& info, float dt);

    bool GetAutodestruct() const { return m_Autodestruct != kAutodestructOff; }
    // Any true value arms (a state 2 goes back to 1); false switches it off.
    void SetAutodestruct(bool value) { m_Autodestruct = value ? kAutodestructArmed : kAutodestructOff; }
    int GetAutodestructState() const { return m_Autodestruct; }

    ParticleAnimatorSettings& GetSettings() { return m_Settings; }
    const ParticleAnimatorSettings& GetSettings() const { return m_Settings; }

  private:
    // damping to 0..1 (negative or NaN gives 0), after every transfer.
    void ClampDamping();

    ParticleAnimatorSettings m_Settings;
    int m_Autodestruct = kAutodestructOff;
};

template <class TransferFunction> void ParticleAnimator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    ParticleAnimatorSettings& s = m_Settings;
    transfer.Transfer(s.doesAnimateColor, "Does Animate Color?");
    transfer.Align();
    // Each key is a packed 8-bit colour stored under the type name "ColorRGBA" (one "rgba" unsigned int).
    transfer.Transfer(s.colorAnimation[0], "colorAnimation[0]", kParticleSimpleEditorMask);
    transfer.Transfer(s.colorAnimation[1], "colorAnimation[1]", kParticleSimpleEditorMask);
    transfer.Transfer(s.colorAnimation[2], "colorAnimation[2]", kParticleSimpleEditorMask);
    transfer.Transfer(s.colorAnimation[3], "colorAnimation[3]", kParticleSimpleEditorMask);
    transfer.Transfer(s.colorAnimation[4], "colorAnimation[4]", kParticleSimpleEditorMask);
    transfer.Transfer(s.worldRotationAxis, "worldRotationAxis");
    transfer.Transfer(s.localRotationAxis, "localRotationAxis");
    transfer.Transfer(s.sizeGrow, "sizeGrow", kParticleSimpleEditorMask);
    transfer.Transfer(s.rndForce, "rndForce", kParticleSimpleEditorMask);
    transfer.Transfer(s.force, "force", kParticleSimpleEditorMask);
    transfer.Transfer(s.damping, "damping", kParticleSimpleEditorMask);
    transfer.Transfer(s.stopSimulation, "stopSimulation", kHideInEditorMask);
    bool autodestruct = m_Autodestruct != kAutodestructOff;
    transfer.Transfer(autodestruct, "autodestruct");
    if (transfer.IsReading())
    {
        // Reading true keeps a state already armed.
        if (!autodestruct)
            m_Autodestruct = kAutodestructOff;
        else if (m_Autodestruct == kAutodestructOff)
            m_Autodestruct = kAutodestructArmed;
    }
    ClampDamping();
}
