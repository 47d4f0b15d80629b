#pragma once
// FastPropertyName: a shader property name as a 32-bit index, obtained once from its text so that sheets,
// program parameter lists and render loops compare integers. The top two bits tell a built-in device value
// (01 vector, 10 matrix, 11 texture) from an ordinary name (00, numbered in registration order); -1 is unset.
// The registry is process-wide and main-thread only.

#include <cstddef>
#include <cstdint>

namespace Lumaquill
{
constexpr uint32_t kBuiltinKindMask = 0xC0000000u;
constexpr uint32_t kBuiltinVectorKind = 0x40000000u;
constexpr uint32_t kBuiltinMatrixKind = 0x80000000u;
constexpr uint32_t kBuiltinTextureKind = 0xC0000000u;

struct FastPropertyName
{
    int32_t index = -1;

    FastPropertyName() = default;
    explicit FastPropertyName(int32_t i) : index(i) {}

    // Sets the index of a zero-terminated text, registering the text when it is new.
    static void Init(FastPropertyName& out, const char* text);
    static FastPropertyName Make(const char* text)
    {
        FastPropertyName name;
        Init(name, text);
        return name;
    }
    // The index of a text for the device's parameter lists: -1 for a null or empty text (names nothing), else
    // the registered index.
    static int32_t IndexOf(const char* text) { return text == nullptr || text[0] == '\0' ? -1 : Make(text).index; }
    // Builds the device's built-in name sets when they are not built yet (the registry's first Init does too).
    static void EnsureBuiltinNames();
    // The text of an index for messages: "<noninit>" for -1 and for an ordinary index never handed out.
    static const char* TextOf(int32_t index);
    // Low 28 bits of the CRC-32 of the text (used by material property animation); no registry access.
    static uint32_t HashName(const char* text);
    // The index of a registered text with that hash (the last in text order when several share it), or -1.
    static void FindByHash(FastPropertyName& out, uint32_t hash);
    // Frees every registered text, the registry and the device's built-in name lists.
    static void CleanupRegistry();

    bool IsValid() const { return index != -1; }
    // Built-ins are exactly the values at or above 0x40000000 read unsigned (-1 included, callers check it).
    static bool IsBuiltin(int32_t i) { return static_cast<uint32_t>(i) >= 0x40000000u; }
    bool IsBuiltin() const { return index != -1 && IsBuiltin(index); }
    static uint32_t Kind(int32_t i) { return static_cast<uint32_t>(i) & kBuiltinKindMask; }
    static int32_t BuiltinIndex(int32_t i)
    {
        return static_cast<int32_t>(static_cast<uint32_t>(i) & ~kBuiltinKindMask);
    }
    bool IsBuiltinVector() const { return index != -1 && Kind(index) == kBuiltinVectorKind; }
    bool IsBuiltinMatrix() const { return index != -1 && Kind(index) == kBuiltinMatrixKind; }
    bool IsBuiltinTexture() const { return index != -1 && Kind(index) == kBuiltinTextureKind; }

    bool operator==(const FastPropertyName& o) const { return index == o.index; }
    bool operator!=(const FastPropertyName& o) const { return index != o.index; }
    bool operator<(const FastPropertyName& o) const { return index < o.index; }
};

} // namespace Lumaquill
