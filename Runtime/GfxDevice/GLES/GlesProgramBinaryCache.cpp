/*
 * Keeps linked GL programs on disk and loads them back. InitProgramBinaryCache runs first and
 * decides whether the cache is on; the remembered folder is the shared state, and an empty folder
 * means off. GetProgramBinaryPath then turns a program's identity into a path, which
 * LoadProgramBinary and StoreProgramBinary take, and both refuse an empty path. The renderer and
 * version strings in the capabilities must be filled before either step, because they decide
 * support and form part of the file name.
 */
#include "Runtime/GfxDevice/GLES/GlesProgramBinaryCache.h"

#include "Platform/GLES/GLDispatch.h"
#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Utilities/ApplicationPaths.h"
#include "Runtime/GfxDevice/GLES/GlesExtensionFunctions.h"
#include "Runtime/GfxDevice/GLES/Sha256.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"

#include <cstdio>
#include <cstring>

namespace
{
core::string& CacheFolder()
{
    static core::string s_Folder;
    return s_Folder;
}

// Each part goes in with its length first, so ("ab", "c") and ("a", "bc") cannot give the same digest.
void HashPart(Sha256& hash, const void* data, size_t size)
{
    const uint64_t length = size;
    uint8_t lengthBytes[8];
    // Written lowest byte first by shifting, so the length bytes do not depend on the machine's
    // byte order: 300 becomes 44, 1, then six zeros.
    for (int i = 0; i < 8; ++i)
        lengthBytes[i] = static_cast<uint8_t>(length >> (8 * i));
    hash.Update(lengthBytes, sizeof(lengthBytes));
    hash.Update(data, size);
}

// A null text hashes exactly like an empty one, with length 0 and no data, so both lead to the
// same file name.
void HashText(Sha256& hash, const char* text)
{
    HashPart(hash, text != nullptr ? text : "", text != nullptr ? std::strlen(text) : 0);
}
} // namespace

bool InitProgramBinaryCache(const GfxCapabilities& caps)
{
    // Cleared before any test, so each early return leaves the cache off even if an earlier call
    // had turned it on.
    CacheFolder().clear();
    if (caps.rendererString.find("Immersion") != core::string::npos ||
        caps.rendererString.find("GC1000") != core::string::npos)
        return false;
    const GlesExtensionFunctions& ext = GetGlesExtensionFunctions();
    if (ext.glGetProgramBinary == nullptr || ext.glProgramBinary == nullptr)
        return false;
    GLint formats = 0;
    GetGL().glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats <= 0)
        return false;

    // Without a temporary-cache folder there is nowhere to keep binaries: the bare "/ZorvaShaderCache/"
    // would be a folder at the file-system root.
    const core::string cachePath = GetTemporaryCachePath();
    if (cachePath.empty())
        return false;
    core::string folder = cachePath + "/ZorvaShaderCache/";
    if (!IsDirectoryCreated(folder))
        CreateDirectory(folder);
    CacheFolder() = folder;
    return true;
}

const core::string& GetProgramBinaryCacheFolder()
{
    return CacheFolder();
}

// The order and width of the hashed parts are part of the cache format: changing either gives
// every program a new name, and files stored before are no longer found.
void MakeProgramBinaryFileName(const char* programText, int fogMode, const char* renderer, const char* version,
                               char outName[kProgramBinaryFileNameLength + 1])
{
    Sha256 hash;
    HashText(hash, programText);
    const int32_t fog = fogMode;
    HashPart(hash, &fog, sizeof(fog));
    HashText(hash, renderer);
    HashText(hash, version);
    uint8_t digest[Sha256::kDigestSize];
    hash.Final(digest);
    static const char kHex[] = "0123456789abcdef";
    // Two digits per byte, high half first, so 32 characters use only the first 16 digest bytes. A
    // byte of 0x3f becomes "3f".
    for (int i = 0; i < kProgramBinaryFileNameLength / 2; ++i)
    {
        outName[i * 2] = kHex[digest[i] >> 4];
        outName[i * 2 + 1] = kHex[digest[i] & 15];
    }
    outName[kProgramBinaryFileNameLength] = '\0';
}

core::string GetProgramBinaryPath(const char* programText, int fogMode, const GfxCapabilities& caps)
{
    // With the cache off the folder is empty and the bare name would land in the working folder.
    if (CacheFolder().empty())
        return core::string();
    char name[kProgramBinaryFileNameLength + 1];
    MakeProgramBinaryFileName(programText, fogMode, caps.rendererString.c_str(), caps.versionString.c_str(), name);
    // The kept folder already ends in a slash, so the name is appended directly.
    return CacheFolder() + name;
}

// The smallest accepted size is 5, which gives a binary of 1 byte. outBinary points into the
// caller's bytes and lives only as long as they do; on false the outputs are left untouched.
bool ParseProgramBinaryFile(const uint8_t* bytes, size_t size, uint32_t& outFormat, const uint8_t*& outBinary,
                            size_t& outBinaryLength)
{
    if (bytes == nullptr || size <= kProgramBinaryHeaderSize)
        return false;
    // memcpy rather than a cast, because bytes carries no alignment guarantee for a uint32_t.
    std::memcpy(&outFormat, bytes, kProgramBinaryHeaderSize);
    outBinary = bytes + kProgramBinaryHeaderSize;
    outBinaryLength = size - kProgramBinaryHeaderSize;
    return true;
}

bool LoadProgramBinary(uint32_t program, const core::string& path)
{
    const GlesExtensionFunctions& ext = GetGlesExtensionFunctions();
    if (ext.glProgramBinary == nullptr || path.empty())
        return false;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    core::vector<uint8_t, kMemGfxDevice> bytes;
    uint8_t chunk[4096];
    size_t read;
    while ((read = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + read);
    std::fclose(file);

    uint32_t format = 0;
    const uint8_t* binary = nullptr;
    size_t binaryLength = 0;
    // glProgramBinary takes the length as a signed 32-bit GLsizei, so a longer binary is turned
    // down before the cast below could change its value.
    if (!ParseProgramBinaryFile(bytes.data(), bytes.size(), format, binary, binaryLength) ||
        binaryLength > static_cast<size_t>(INT32_MAX))
        return false;
    ext.glProgramBinary(program, format, binary, static_cast<GLsizei>(binaryLength));
    // glProgramBinary returns nothing; a driver that refuses the format or the data reports it
    // through the link status.
    GLint linked = GL_FALSE;
    GetGL().glGetProgramiv(program, GL_LINK_STATUS, &linked);
    return linked == GL_TRUE;
}

bool StoreProgramBinary(uint32_t program, const core::string& path)
{
    const GlesExtensionFunctions& ext = GetGlesExtensionFunctions();
    if (ext.glGetProgramBinary == nullptr || path.empty())
        return false;
    GLint length = 0;
    GetGL().glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0)
        return false;
    // The header space is reserved in front and the driver writes behind it, so one write covers
    // the file: a 1000-byte binary makes 1004 bytes.
    core::vector<uint8_t, kMemGfxDevice> bytes(static_cast<size_t>(length) + kProgramBinaryHeaderSize);
    GLenum format = 0;
    ext.glGetProgramBinary(program, length, nullptr, &format, bytes.data() + kProgramBinaryHeaderSize);
    const uint32_t format32 = format;
    std::memcpy(bytes.data(), &format32, kProgramBinaryHeaderSize);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // because buffered data may reach the disk, and fail, only then.
    return std::fclose(file) == 0 && written;
}
