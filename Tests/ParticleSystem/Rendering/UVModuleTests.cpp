// The texture-sheet module: frames over the whole sheet and along one row (fixed or random), cycles, and the
// stored values' corrections.

#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemRandom.h"
#include "Runtime/ParticleSystem/UVModule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// One particle of the seed at normalised age t (start lifetime 1).
ParticleSystemParticles Particle(float t, uint32_t seed = 5)
{
    ParticleSystemParticles ps;
    ps.SetCount(1);
    ps.startLifetime[0] = 1.0f;
    ps.lifetime[0] = 1.0f - t;
    ps.randomSeed[0] = seed;
    return ps;
}

// The frame curve as the straight line from 0 to 1 over the life.
UVModule LinearModule(int tilesX, int tilesY)
{
    UVModule module;
    module.SetEnabled(true);
    module.tilesX = tilesX;
    module.tilesY = tilesY;
    module.frameOverTime.minMaxState = kMMCCurve;
    module.frameOverTime.maxCurve = AnimationCurve();
    module.frameOverTime.maxCurve.AddKey(Keyframe(0.0f, 0.0f, 1.0f, 1.0f));
    module.frameOverTime.maxCurve.AddKey(Keyframe(1.0f, 1.0f, 1.0f, 1.0f));
    module.frameOverTime.scalar = 1.0f;
    module.frameOverTime.isOptimized = module.frameOverTime.BuildOptimized();
    return module;
}

float Frame(const UVModule& module, float t, uint32_t seed = 5)
{
    const ParticleSystemParticles ps = Particle(t, seed);
    float frame = -1.0f;
    module.Update(ps, &frame, 0, 1);
    return frame;
}
} // namespace

TEST(UVModuleTest, WholeSheetFollowsTheCurveAndCycles)
{
    UVModule module = LinearModule(4, 4);
    EXPECT_NEAR(Frame(module, 0.25f), 0.25f, 1e-5f);
    // The end of the life shows the first tile again.
    EXPECT_NEAR(Frame(module, 1.0f), 0.0f, 1e-5f);
    module.cycles = 2.0f;
    EXPECT_NEAR(Frame(module, 0.75f), 0.5f, 1e-5f);
}

TEST(UVModuleTest, SingleRowRunsAlongItsRow)
{
    UVModule module = LinearModule(4, 4);
    module.animationType = kUVAnimationSingleRow;
    module.randomRow = false;
    module.rowIndex = 2;
    // Row 2 spans frames 0.5 .. 0.75.
    EXPECT_NEAR(Frame(module, 0.0f), 0.5f, 1e-5f);
    EXPECT_NEAR(Frame(module, 0.5f), 0.625f, 1e-5f);

    module.randomRow = true;
    for (uint32_t seed = 0; seed < 200; ++seed)
    {
        const float frame = Frame(module, 0.0f, seed);
        EXPECT_GE(frame, 0.0f);
        EXPECT_LE(frame, 0.75f) << seed; // never a row beyond the sheet
        const float rows = frame * 4.0f;
        EXPECT_NEAR(rows, std::round(rows), 1e-5f);
    }
}

TEST(UVModuleTest, ARandomRowDrawOfOneStaysOnTheLastRow)
{
    // A seed whose row draw has all its low 23 bits set (the value 1).
    uint32_t seed = 0;
    for (;; ++seed)
    {
        ParticleRandom random(seed + UVModule::kRowSeedOffset);
        if ((random.Get() & 0x7FFFFFu) == 0x7FFFFFu)
            break;
        ASSERT_LT(seed, 0xFFFFFFF0u);
    }
    UVModule module = LinearModule(2, 4);
    module.animationType = kUVAnimationSingleRow;
    module.randomRow = true;
    // Row 3 of 4 starts at frame 0.75.
    EXPECT_NEAR(Frame(module, 0.0f, seed), 0.75f, 1e-5f);
}

TEST(UVModuleTest, StoredValuesAreCorrected)
{
    struct Case
    {
        int tilesX, tilesY, animationType, rowIndex;
        float cycles;
        int expectedX, expectedY, expectedType, expectedRow;
        float expectedCycles;
    };
    const Case cases[] = {
        {0, 4, 3, 7, 2.7f, 1, 4, 1, 3, 2.0f},
        {2, -1, -1, -2, 0.5f, 2, 1, 0, 0, 1.0f},
    };
    for (const Case& c : cases)
    {
        UVModule module;
        module.tilesX = c.tilesX;
        module.tilesY = c.tilesY;
        module.animationType = c.animationType;
        module.rowIndex = c.rowIndex;
        module.cycles = c.cycles;
        module.frameOverTime.SetScalar(3.0f);
        module.CheckConsistency();
        EXPECT_EQ(module.tilesX, c.expectedX);
        EXPECT_EQ(module.tilesY, c.expectedY);
        EXPECT_EQ(module.animationType, c.expectedType);
        EXPECT_EQ(module.rowIndex, c.expectedRow);
        EXPECT_EQ(module.cycles, c.expectedCycles);
        EXPECT_EQ(module.frameOverTime.scalar, 1.0f);
    }
}
