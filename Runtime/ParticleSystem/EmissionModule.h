#pragma once
// EmissionModule: how many particles are born in an interval: a rate per second of cycle time or per unit
// of distance the emitter travels, plus up to four bursts at fixed cycle times, with the fractional remainder
// carried in the caller's accumulator pair (spacing, remainder).

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

#include <cstdint>

// The module's settings from "m_Type" on; sub-emitters copy them.
struct ParticleEmissionSettings
{
    static constexpr int kMaxBursts = 4;
    int32_t type = 0; // 0 per second of cycle time, 1 per unit of distance
    MinMaxCurve rate; // particles per second or per unit; "scalar" not below 0
    float burstTime[kMaxBursts] = {0.0f, 0.0f, 0.0f, 0.0f};
    uint16_t burstCount[kMaxBursts] = {30, 30, 30, 30};
    uint8_t burstsInUse = 0; // "m_BurstCount", 0 to 4

    // Sum of the counts of the bursts in use whose time lies in [t0, t1).
    int CountBursts(float t0, float t1) const;
};

struct ParticleEmitCount
{
    int total = 0;       // rate-emitted plus bursts
    int rateEmitted = 0; // spread over the step; the bursts are born at its end
};

class EmissionModule : public ParticleSystemModule
{
  public:
    EmissionModule();
    static const char* GetTypeString() { return "EmissionModule"; }

    bool IsDistanceBased() const { return m_Settings.type != 0; }
    const ParticleEmissionSettings& GetSettings() const { return m_Settings; }
    ParticleEmissionSettings& GetSettings() { return m_Settings; }

    // Applies the stored limits.
    void CheckConsistency();

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        static const char* const kCountNames[4] = {"cnt0", "cnt1", "cnt2", "cnt3"};
        static const char* const kTimeNames[4] = {"time0", "time1", "time2", "time3"};
        TransferEnabled(transfer);
        transfer.Transfer(m_Settings.type, "m_Type");
        transfer.Transfer(m_Settings.rate, "rate");
        for (int i = 0; i < ParticleEmissionSettings::kMaxBursts; ++i)
            transfer.Transfer(m_Settings.burstCount[i], kCountNames[i]);
        for (int i = 0; i < ParticleEmissionSettings::kMaxBursts; ++i)
            transfer.Transfer(m_Settings.burstTime[i], kTimeNames[i]);
        transfer.Transfer(m_Settings.burstsInUse, "m_BurstCount");
        transfer.Align();
    }

  private:
    ParticleEmissionSettings m_Settings;
};

// The count of the interval [t0, t1) of a cycle of length L over the step dt. The counts are limited to room
// (the particles still allowed below the cap) before they become integers, so a huge or NaN rate cannot
// convert out of range; the remainder carries only what was owed within that room.
ParticleEmitCount EmitCount(float accumulator[2], const ParticleEmissionSettings& settings,
                            const Vector3f& emitterVelocity, float t0, float t1, float dt, float length, int room);
