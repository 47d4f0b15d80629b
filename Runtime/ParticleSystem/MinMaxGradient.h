#pragma once
// MinMaxGradient: an animated colour of the particle modules with four modes (0 a colour, 1 a gradient, 2 a
// blend of two colours, 3 a blend of two gradients) evaluated at a normalised time and an 8-bit blend.

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsCurves.h"

#include <cstdint>

enum MinMaxGradientState : int16_t
{
    kMMGColor = 0,
    kMMGGradient = 1,
    kMMGTwoColors = 2,
    kMMGTwoGradients = 3,
};

// A + (B - A)·f / 256 per channel, two channels per multiply inside 32-bit words (f = 255 stops one step short).
ColorRGBA32 BlendColor32(ColorRGBA32 a, ColorRGBA32 b, uint32_t f);

struct MinMaxGradient
{
    Gradient maxGradient;
    Gradient minGradient;
    ColorRGBA32 minColor{0xFFFFFFFFu};
    ColorRGBA32 maxColor{0xFFFFFFFFu};
    int16_t minMaxState = kMMGColor;

    ColorRGBA32 Evaluate(float t, uint32_t randomByte) const;

    static const char* GetTypeString() { return "MinMaxGradient"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(maxGradient, "maxGradient");
        transfer.Transfer(minGradient, "minGradient");
        transfer.Transfer(minColor, "minColor");
        transfer.Transfer(maxColor, "maxColor");
        transfer.Transfer(minMaxState, "minMaxState");
        transfer.Align();
    }
};
