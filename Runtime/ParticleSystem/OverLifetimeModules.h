#pragma once
// The six modules that shape a living particle by a value looked up over its life or by its speed:
// colour (ColorModule, ColorBySpeedModule), size (SizeModule, SizeBySpeedModule) and angular velocity
// (RotationModule, RotationBySpeedModule).
//
// Colour and size never touch stored particle data: they scale the per-frame copies of the start colours and
// sizes while the render data is filled, so their effect is recomputed from the start value every frame. The
// rotation modules add to the angular velocity inside every simulation step (which zeroes it first), so their
// curve is an angular velocity over lifetime in the rotation's units per second.
//
// Each particle's pick between the two halves of a random-between-two setting comes from its seed plus the
// module's constant below, the same in every frame and unrelated across modules.

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

#include <cstddef>
#include <cstdint>

class ParticleSystemParticles;
struct ParticleSystemReadOnlyState;
struct ParticleSystemState;

// The "range" field's node carries this meta flag.
constexpr int kParticleSpeedRangeMetaFlag = 0x200000;

class ColorModule : public ParticleSystemModule
{
  public:
    static constexpr uint32_t kSeedOffset = 0x591BC05Cu;
    ColorModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "ColorModule"; }

    // colors[i] for the particles [fromIndex, toIndex): each channel (c * (g + 1)) >> 8.
    void Update(const ParticleSystemParticles& particles, ColorRGBA32* colors, size_t fromIndex, size_t toIndex) const;

    MinMaxGradient gradient;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(gradient, "gradient");
    }
};

class ColorBySpeedModule : public ParticleSystemModule
{
  public:
    static constexpr uint32_t kSeedOffset = 0x40EB95E4u;
    ColorBySpeedModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "ColorBySpeedModule"; }

    void Update(const ParticleSystemParticles& particles, ColorRGBA32* colors, size_t fromIndex, size_t toIndex) const;
    // After a transfer: "x" lowered to "y" - 0.001 when it is greater.
    void CheckConsistency();

    MinMaxGradient gradient;
    Vector2f range{0.0f, 1.0f}; // speeds mapping to 0 and 1, units per second

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(gradient, "gradient");
        transfer.Transfer(range, "range", kParticleSpeedRangeMetaFlag);
    }
};

class SizeModule : public ParticleSystemModule
{
  public:
    static constexpr uint32_t kSeedOffset = 0x8D2C8431u;
    SizeModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "SizeModule"; }

    // sizes[i] times the curve value, or 0 where that is not above 0.
    void Update(const ParticleSystemParticles& particles, float* sizes, size_t fromIndex, size_t toIndex) const;

    MinMaxCurve curve;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(curve, "curve");
    }
};

class SizeBySpeedModule : public ParticleSystemModule
{
  public:
    static constexpr uint32_t kSeedOffset = 0xF3857F6Fu;
    SizeBySpeedModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "SizeBySpeedModule"; }

    void Update(const ParticleSystemParticles& particles, float* sizes, size_t fromIndex, size_t toIndex) const;
    void CheckConsistency();

    MinMaxCurve curve;
    Vector2f range{0.0f, 1.0f};

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(curve, "curve");
        transfer.Transfer(range, "range", kParticleSpeedRangeMetaFlag);
    }
};

class RotationModule : public ParticleSystemModule
{
  public:
    static constexpr uint32_t kSeedOffset = 0x6AED452Eu;
    RotationModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "RotationModule"; }

    // angularVelocity[i] += the curve value; nothing while the store keeps no angular velocities.
    void Update(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex) const;
    // Closed form at every particle's age: rotation += startLifetime * (integral of the curve up to the age).
    void UpdateProcedural(const ParticleSystemState& state, ParticleSystemParticles& particles) const;

    MinMaxCurve curve;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(curve, "curve");
    }
};

class RotationBySpeedModule : public ParticleSystemModule
{
  public:
    static constexpr uint32_t kSeedOffset = 0xDEC4AEA1u;
    RotationBySpeedModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "RotationBySpeedModule"; }

    void Update(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex) const;
    // After a transfer: "y" raised to "x" + 0.001 when it is smaller.
    void CheckConsistency();

    MinMaxCurve curve;
    Vector2f range{0.0f, 1.0f};

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(curve, "curve");
        transfer.Transfer(range, "range", kParticleSpeedRangeMetaFlag);
    }
};

// The maximum value a size curve can take (for the bounds margin): the top of its scalar range.
float GetMaxSizeFactor(const MinMaxCurve& curve);
