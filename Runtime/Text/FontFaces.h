#pragma once
// The key of the per-font face maps and of the system font map: (family name, engine style bits), ordered
// by the family name byte-wise, then by style.

#include "Runtime/Core/Containers/CoreString.h"

#include <map>

struct FT_FaceRec_;

struct FaceKey
{
    core::string family;
    int style = 0;

    FaceKey() = default;
    FaceKey(const core::string& familyName, int styleBits) : family(familyName), style(styleBits) {}
    friend bool operator<(const FaceKey& a, const FaceKey& b)
    {
        const int order = a.family.compare(b.family);
        return order != 0 ? order < 0 : a.style < b.style;
    }
    friend bool operator==(const FaceKey& a, const FaceKey& b) { return a.family == b.family && a.style == b.style; }
};

// A font's opened faces; a null face remembers a system face that failed to open.
using FaceMap = std::map<FaceKey, FT_FaceRec_*>;
