/*
 * Turns property texts into 32-bit indexes and back. Init searches a map ordered by text, then the
 * device's built-in names, and only then hands out the next ordinary number, so a text is
 * classified once and found in the map afterwards. Going back from an index or a hash walks the
 * whole map, which suits messages and rare look-ups better than drawing.
 */
#include "Runtime/Graphics/Shaders/FastPropertyName.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/CRC32.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"

#include <cstring>
#include <map>

namespace Lumaquill
{
namespace
{
// Orders by content; the default order of pointers would compare addresses, and a caller's
// temporary would never match the stored copy.
struct TextLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

// Keys are private copies of the texts (allocated under the shader label) so callers may pass temporaries.
using NameMap = std::map<const char*, int32_t, TextLess>;

NameMap* s_Registry = nullptr;
// Ordinary names are numbered from 0 for the life of the process: never reset, so an index stays unique even
// across a shutdown and restart of the shader language.
int32_t s_OrdinaryCount = 0;

const char* const kNoninit = "<noninit>";

} // namespace

void FastPropertyName::Init(FastPropertyName& out, const char* text)
{
    if (s_Registry == nullptr)
    {
        // The built-in names must exist before the first text is classified, or a built-in would
        // get an ordinary number and the map would keep it.
        if (!AreBuiltinParamNamesInitialized())
            InitBuiltinParamNames();
        s_Registry = new NameMap();
    }
    auto found = s_Registry->find(text);
    if (found != s_Registry->end())
    {
        out.index = found->second;
        return;
    }
    // The first set that knows the text wins. Built-in vector 5 becomes 0x40000005, built-in
    // matrix 5 becomes 0x80000005, and the third ordinary name of the process becomes 2.
    int builtin = 0;
    int32_t index;
    if (FindBuiltinVector(text, builtin))
        index = static_cast<int32_t>(kBuiltinVectorKind | static_cast<uint32_t>(builtin));
    else if (FindBuiltinMatrix(text, builtin))
        index = static_cast<int32_t>(kBuiltinMatrixKind | static_cast<uint32_t>(builtin));
    else if (FindBuiltinTexEnv(text, builtin))
        index = static_cast<int32_t>(kBuiltinTextureKind | static_cast<uint32_t>(builtin));
    else
        index = s_OrdinaryCount++;

    const size_t length = std::strlen(text) + 1;
    char* copy = static_cast<char*>(AllocateWithLabel(length, kMemShader, 1, "", 0));
    std::memcpy(copy, text, length);
    s_Registry->emplace(copy, index);
    out.index = index;
}

void FastPropertyName::EnsureBuiltinNames()
{
    if (!AreBuiltinParamNamesInitialized())
        InitBuiltinParamNames();
}

const char* FastPropertyName::TextOf(int32_t index)
{
    // Must come before the built-in test: -1 read unsigned is 0xFFFFFFFF, which would pass as a
    // built-in texture.
    if (index == -1)
        return kNoninit;
    if (IsBuiltin(index))
    {
        const int builtin = BuiltinIndex(index);
        const char* name = nullptr;
        switch (Kind(index))
        {
        case kBuiltinTextureKind:
            name = GetBuiltinTexEnvName(builtin);
            break;
        case kBuiltinMatrixKind:
            name = GetBuiltinMatrixName(builtin);
            break;
        default:
            name = GetBuiltinVectorName(builtin);
            break;
        }
        return name != nullptr ? name : kNoninit;
    }
    // An ordinary index from before a clean-up is not found again, since its text gets a new
    // number when registered anew.
    if (s_Registry != nullptr)
    {
        for (const auto& entry : *s_Registry)
            if (entry.second == index)
                return entry.first;
    }
    return kNoninit;
}

uint32_t FastPropertyName::HashName(const char* text)
{
    const size_t length = std::strlen(text);
    if (length == 0)
        return 0;
    return ComputeCRC32(text, length) & 0x0FFFFFFFu;
}

void FastPropertyName::FindByHash(FastPropertyName& out, uint32_t hash)
{
    // Only registered texts are searched; a built-in name that never went through Init gives -1.
    out.index = -1;
    if (s_Registry == nullptr)
        return;
    // No early exit: among texts sharing a hash the last one in text order wins.
    for (const auto& entry : *s_Registry)
        if (HashName(entry.first) == hash)
            out.index = entry.second;
}

void FastPropertyName::CleanupRegistry()
{
    if (s_Registry != nullptr)
    {
        // The map still holds the freed keys here, so nothing may search it before it is deleted.
        for (auto& entry : *s_Registry)
            FreeWithLabel(const_cast<char*>(entry.first), kMemShader);
        delete s_Registry;
        s_Registry = nullptr;
    }
    CleanupBuiltinParamNames();
}
} // namespace Lumaquill
