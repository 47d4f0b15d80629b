#pragma once
// The JSON codecs' tests write their texts in UTF-8; the codecs read and write UTF-16.

#include "Platform/ScriptHost/Utf16Text.h"

#include <string>

namespace jsontest
{
inline std::u16string U(const std::string& utf8)
{
    return scripthost::Utf8ToUtf16(utf8);
}
} // namespace jsontest
