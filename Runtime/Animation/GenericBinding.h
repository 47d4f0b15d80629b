#pragma once
// GenericBinding: one curve binding of a compiled clip, identified by hashes: the CRC-32 of the transform
// path below the animated root (0 for the root) and of the property path, the class that holds the property
// (and its script), and how the binding layer treats it. Stored as 20 bytes without padding: path,
// attribute, script (two words), classID (UInt16), customType (UInt8), isPPtrCurve (UInt8).

#include "Runtime/Core/Objects/PPtr.h"

#include <cstdint>

struct GenericBinding
{
    uint32_t path = 0;
    uint32_t attribute = 0;
    PPtr<Object> script;
    uint16_t classID = 0;
    uint8_t customType = 0;
    uint8_t isPPtrCurve = 0;

    static const char* GetTypeString() { return "GenericBinding"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(path, "path");
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(script, "script");
        transfer.Transfer(classID, "classID");
        transfer.Transfer(customType, "customType");
        transfer.Transfer(isPPtrCurve, "isPPtrCurve");
    }
};
