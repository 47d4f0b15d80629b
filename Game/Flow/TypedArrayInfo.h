#pragma once
// TypedArrayInfo: describes an array of engine objects that must all be of one kind, with each element's
// text form (for the native side, which takes one type code and the texts). The kinds: game objects (0),
// transforms (1), materials (2) and textures (3); a plain component is accepted with a warning and counted
// as a transform.

#include "Platform/ScriptHost/ManagedTypes.h"

#include <cstdint>
#include <string>
#include <vector>

class TypedArrayInfo
{
  public:
    // False, with an error logged, for an unknown element type or mixed kinds; else keeps the code and texts.
    bool Describe(scripthost::ManagedArray* array);
    int32_t GetTypeCode() const { return typeCode; }
    const std::vector<std::string>& GetTexts() const { return texts; }

  private:
    int32_t typeCode = -1;
    std::vector<std::string> texts;
};
