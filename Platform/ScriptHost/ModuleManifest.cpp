/*
 * Converts a ModuleManifest to and from its little-endian byte form. Reading checks the buffer in
 * stages, total size, magic, layout version, name length, exact size and name characters, and the
 * earlier ones make the later byte accesses valid. The caller's manifest is assigned after the
 * last check, so a failed read leaves it unchanged. Writing emits the same fields in the same
 * order without checking them.
 */
#include "Platform/ScriptHost/ModuleManifest.h"

#include <cstring>

namespace scripthost
{
namespace
{
constexpr char kMagic[4] = {'Z', 'S', 'M', 'M'};
// The bytes around the name: magic, version, name length and hash, 20 in all, so a 5-byte name
// needs exactly 25.
constexpr size_t kFixedSize = 4 + 4 + 4 + 8;

uint32_t ReadU32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void AppendU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
} // namespace

bool IsPlainModuleFileName(const std::string& name)
{
    if (name.empty() || name.size() > kModuleManifestMaxNameLength || name == "." || name == "..")
        return false;
    for (const char c : name)
        if (c == '/' || c == '\\' || c == '\0')
            return false;
    return true;
}

ManifestReadResult ReadModuleManifest(const void* data, size_t size, ModuleManifest& manifest)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (data == nullptr || size < kFixedSize)
        return ManifestReadResult::kTooShort;
    if (std::memcmp(bytes, kMagic, 4) != 0)
        return ManifestReadResult::kBadMagic;
    const uint32_t version = ReadU32(bytes + 4);
    if (version != kModuleManifestLayoutVersion)
        return ManifestReadResult::kBadLayoutVersion;
    const uint32_t nameLength = ReadU32(bytes + 8);
    if (nameLength == 0 || nameLength > kModuleManifestMaxNameLength)
        return ManifestReadResult::kBadName;
    // Compare without adding to the untrusted length first, so no sum can wrap.
    if (size - kFixedSize != nameLength)
        return ManifestReadResult::kBadSize;
    // The explicit length keeps a NUL byte inside the string, where IsPlainModuleFileName finds it
    // and the read fails.
    std::string name(reinterpret_cast<const char*>(bytes + 12), nameLength);
    if (!IsPlainModuleFileName(name))
        return ManifestReadResult::kBadName;
    uint64_t hash = 0;
    // The hash follows the name at whatever alignment that gives, so it is put together byte by
    // byte; after a 5-byte name it occupies bytes 17 to 24.
    for (int i = 0; i < 8; ++i)
        hash |= static_cast<uint64_t>(bytes[12 + nameLength + i]) << (8 * i);
    manifest.moduleName = std::move(name);
    manifest.layoutVersion = version;
    manifest.classListHash = hash;
    return ManifestReadResult::kOk;
}

// The caller supplies a name that IsPlainModuleFileName accepts and the current layout version,
// since ReadModuleManifest refuses anything else.
std::vector<uint8_t> WriteModuleManifest(const ModuleManifest& manifest)
{
    std::vector<uint8_t> out(kMagic, kMagic + 4);
    AppendU32(out, manifest.layoutVersion);
    AppendU32(out, static_cast<uint32_t>(manifest.moduleName.size()));
    out.insert(out.end(), manifest.moduleName.begin(), manifest.moduleName.end());
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<uint8_t>(manifest.classListHash >> (8 * i)));
    return out;
}
} // namespace scripthost
