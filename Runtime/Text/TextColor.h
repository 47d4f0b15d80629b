#pragma once
// The stored form of a text component's 32-bit colour: type "ColorRGBA" with one "unsigned int" "rgba"
// (r in the lowest byte), type-tree version 2.

#include "Runtime/Core/Math/Color.h"

#include <cstdint>

struct StoredTextColor
{
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);

    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        uint32_t packed = color.GetUInt32();
        transfer.Transfer(packed, "rgba");
        color = ColorRGBA32(packed);
    }
};
