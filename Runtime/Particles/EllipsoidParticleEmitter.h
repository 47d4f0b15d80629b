#pragma once
// EllipsoidParticleEmitter (class 15): places new particles inside an ellipsoid shell around the emitter,
// spread along the path the emitter travelled during the frame, with an optional velocity along the tangent
// frame of each particle's offset.

#include "Runtime/Particles/ParticleEmitter.h"

class EllipsoidParticleEmitter : public ParticleEmitter
{
    ZORVA_DECLARE_OBJECT_CLASS(EllipsoidParticleEmitter, ParticleEmitter, 15, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit EllipsoidParticleEmitter(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : ParticleEmitter(label, mode)
    {
    }

    static void RegisterClass() { RegisterObjectClass<EllipsoidParticleEmitter>(); }
    // Seeds the ellipsoid emitters' generator (3) and reseeds it after every level load.
    static void InitializeClass();
    static void CleanupClass();
    static void ReseedRandom();

    void Reset() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Align();
        transfer.Transfer(m_Ellipsoid, "m_Ellipsoid", kParticleSimpleEditorMask);
        transfer.Transfer(m_MinEmitterRange, "m_MinEmitterRange");
    }

    // Semi-axes of the emission ellipsoid, in the emitter's axes.
    Vector3f m_Ellipsoid{1.0f, 1.0f, 1.0f};
    // The cube of the smallest radius factor: 0 fills the volume, 1 the surface only.
    float m_MinEmitterRange = 0.0f;

  protected:
    void InitParticles(ParticleRecordArray& particles, const Vector3f& velocity, const Matrix3x3f& rotation,
                       size_t firstIndex) override;
};
