#pragma once
// The module manifest: what a module file in "Managed" holds. The content builder writes one per compiled
// module; the host opens a module only when a module of that name and class-list hash is compiled in.
//
// Layout (little-endian, 24 + name bytes, nothing after):
//   0  4 bytes  magic "ZSMM"
//   4  uint32   layout version (kModuleManifestLayoutVersion)
//   8  uint32   name length in bytes, 1..255
//  12  name     the module's file name ("ZorvaEngine.dll"): a plain file name, no separators, not "." or ".."
//   .  uint64   hash of the module's class list (HostModule::GetClassListHash)

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace scripthost
{
constexpr uint32_t kModuleManifestLayoutVersion = 1;
constexpr size_t kModuleManifestMaxNameLength = 255;

struct ModuleManifest
{
    std::string moduleName;
    uint32_t layoutVersion = kModuleManifestLayoutVersion;
    uint64_t classListHash = 0;
};

enum class ManifestReadResult
{
    kOk = 0,
    kTooShort,
    kBadMagic,
    kBadLayoutVersion,
    kBadName,
    kBadSize,
};

ManifestReadResult ReadModuleManifest(const void* data, size_t size, ModuleManifest& manifest);
std::vector<uint8_t> WriteModuleManifest(const ModuleManifest& manifest);
// A name that is a plain file name: 1..255 bytes, no '/', '\\' or NUL, not "." or "..".
bool IsPlainModuleFileName(const std::string& name);
} // namespace scripthost
