#pragma once
// UVModule: the texture-sheet animation. The texture is cut into tilesX by tilesY tiles; each particle shows
// one tile chosen from its age, running over the whole sheet or along one row. Update writes one sheet-frame
// value in [0, 1] per particle, which the renderer turns into texture coordinates and the blend towards the
// next tile. The module never changes stored particle data.

#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

#include <cstddef>

class ParticleSystemParticles;

enum UVAnimationType : int
{
    kUVAnimationWholeSheet = 0,
    kUVAnimationSingleRow = 1,
};

class UVModule : public ParticleSystemModule
{
  public:
    static constexpr uint32_t kFrameSeedOffset = 0x13740583u;
    static constexpr uint32_t kRowSeedOffset = 0xAF502044u;

    UVModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "UVModule"; }

    // frames[i] for every particle i of [fromIndex, toIndex).
    void Update(const ParticleSystemParticles& ps, float* frames, size_t fromIndex, size_t toIndex) const;
    void GetNumTiles(int& outX, int& outY) const
    {
        outX = tilesX;
        outY = tilesY;
    }
    void CheckConsistency();

    MinMaxCurve frameOverTime;
    int tilesX = 1;
    int tilesY = 1;
    int animationType = kUVAnimationWholeSheet;
    int rowIndex = 0;
    float cycles = 1.0f;
    bool randomRow = true;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(frameOverTime, "frameOverTime");
        transfer.Transfer(tilesX, "tilesX");
        transfer.Transfer(tilesY, "tilesY");
        transfer.Transfer(animationType, "animationType");
        transfer.Transfer(rowIndex, "rowIndex");
        transfer.Transfer(cycles, "cycles");
        transfer.Transfer(randomRow, "randomRow");
        transfer.Align();
    }
};
