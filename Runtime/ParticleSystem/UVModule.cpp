#include "Runtime/ParticleSystem/UVModule.h"

#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemRandom.h"

#include <algorithm>
#include <cmath>

void UVModule::CheckConsistency()
{
    frameOverTime.SetScalar(std::clamp(frameOverTime.scalar, 0.0f, 1.0f));
    tilesX = std::max(1, tilesX);
    tilesY = std::max(1, tilesY);
    animationType = std::clamp(animationType, 0, 1);
    rowIndex = std::clamp(rowIndex, 0, tilesY - 1);
    const float whole = std::isfinite(cycles) ? std::trunc(cycles) : 1.0f;
    cycles = whole > 1.0f ? whole : 1.0f;
}

void UVModule::Update(const ParticleSystemParticles& ps, float* frames, size_t fromIndex, size_t toIndex) const
{
    const bool singleRow = animationType == kUVAnimationSingleRow;
    // The height of one row in frame units.
    // (In float: a stored sheet of many tiles must not overflow the product.)
    const float rowHeight =
        static_cast<float>(tilesX) * (1.0f / (static_cast<float>(tilesX) * static_cast<float>(tilesY)));
    const float fixedRow = std::floor(static_cast<float>(tilesY) * (rowHeight * static_cast<float>(rowIndex)));
    const float lastRow = static_cast<float>(tilesY - 1);
    for (size_t i = fromIndex; i < toIndex; ++i)
    {
        const uint32_t seed = ps.randomSeed[i];
        const float t = (ps.startLifetime[i] - ps.lifetime[i]) / ps.startLifetime[i];
        const float r = ParticleRandomFloat(seed + kFrameSeedOffset);
        const float x = cycles * frameOverTime.Evaluate(t, r);
        const float f = x - std::floor(x);
        if (!singleRow)
        {
            frames[i] = f;
            continue;
        }
        float row = fixedRow;
        if (randomRow)
        {
            // A draw of exactly 1 would pick the row below the sheet: the last row is taken instead.
            row =
                std::min(std::floor(static_cast<float>(tilesY) * ParticleRandomFloat(seed + kRowSeedOffset)), lastRow);
        }
        const float m = rowHeight * row;
        frames[i] = m * (1.0f - f) + f * (rowHeight + m);
    }
}
