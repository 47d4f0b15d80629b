/*
 * Gives each distinct tag text a small number through one lazily created map, and finds the text
 * again by scanning that map.
 */
#include "Runtime/Graphics/Lumaquill/TagId.h"

#include "Runtime/Core/Containers/CoreContainers.h"

namespace Lumaquill
{
namespace
{
struct LessIgnoringAsciiCase
{
    static char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
    bool operator()(const core::string& a, const core::string& b) const
    {
        // Letters are folded byte by byte and a text sorts before any longer one it begins, so
        // "Pass" equals "PASS" and precedes "PassX".
        const size_t n = a.size() < b.size() ? a.size() : b.size();
        for (size_t i = 0; i < n; ++i)
        {
            const unsigned char ca = static_cast<unsigned char>(Lower(a[i]));
            const unsigned char cb = static_cast<unsigned char>(Lower(b[i]));
            if (ca != cb)
                return ca < cb;
        }
        return a.size() < b.size();
    }
};

using TagRegistry = core::map<core::string, int32_t, LessIgnoringAsciiCase, kMemShader>;

TagRegistry*& Registry()
{
    static TagRegistry* registry = nullptr;
    return registry;
}
} // namespace

int32_t TagId::Intern(const char* text)
{
    TagRegistry*& registry = Registry();
    if (!registry)
        registry = new TagRegistry();
    core::string key(text ? text : "");
    auto it = registry->find(key);
    if (it != registry->end())
        return it->second;
    // The size before insertion is the next free number; this holds because entries are never
    // removed singly.
    const int32_t id = static_cast<int32_t>(registry->size());
    registry->emplace(std::move(key), id);
    return id;
}

const char* TagId::GetName(int32_t id)
{
    const TagRegistry* registry = Registry();
    if (registry)
        for (const auto& entry : *registry)
            if (entry.second == id)
                return entry.first.c_str();
    return "<unknown tag>";
}

void TagId::Cleanup()
{
    delete Registry();
    // With the pointer cleared, a later Intern starts a new map. Numbers then begin at 0 again, so
    // older ones must not be kept.
    Registry() = nullptr;
}
} // namespace Lumaquill
