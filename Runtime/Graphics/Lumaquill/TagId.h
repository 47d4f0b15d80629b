#pragma once
// Interned tag texts (subshader and pass "Tags" names and values). A text is turned into a number once at
// parse time so that pass filtering compares integers. Texts compare ignoring ASCII case; numbers follow
// registration order starting at 0. Process-wide, main thread only.

#include "Runtime/Core/Containers/CoreString.h"

#include <cstdint>

namespace Lumaquill
{
class TagId
{
  public:
    // The text's number, registering it when new.
    static int32_t Intern(const char* text);
    static int32_t Intern(const core::string& text) { return Intern(text.c_str()); }
    // The registered text with that number, or "<unknown tag>".
    static const char* GetName(int32_t id);
    // Forgets every text (shutdown, after the property-name registry).
    static void Cleanup();
};
} // namespace Lumaquill
