#pragma once
// The program-binary cache: linked GL programs kept on disk so a later run loads them instead of compiling.
// Folder: the temporary-cache path + "/ZorvaShaderCache/". File: uint32 binary format (native byte order)
// followed by the program binary; the binary length is the file size minus 4.
//
// A loaded binary replaces compiling, so a file name must identify everything that produced it: the name is
// 32 hex digits of the SHA-256 of the program text, the fog mode, and the renderer and version strings of
// the GL that linked it (a driver update changes the name instead of feeding the new driver old binaries).

#include "Runtime/Core/Containers/CoreString.h"

#include <cstddef>
#include <cstdint>

struct GfxCapabilities;

constexpr int kProgramBinaryFileNameLength = 32;
constexpr size_t kProgramBinaryHeaderSize = 4;

// Off (false) for "Immersion" and "GC1000" renderers, without both binary entry points, without any binary
// format, and when the temporary-cache path is empty (never a folder at the file-system root). Otherwise
// keeps the folder, creating it when missing, and answers true.
bool InitProgramBinaryCache(const GfxCapabilities& caps);
// The folder InitProgramBinaryCache kept (empty when the cache is off).
const core::string& GetProgramBinaryCacheFolder();

// The 32-character file name (kept in a 33-byte buffer with its terminator).
void MakeProgramBinaryFileName(const char* programText, int fogMode, const char* renderer, const char* version,
                               char outName[kProgramBinaryFileNameLength + 1]);
// Folder + file name for a program; empty while the cache is off (loading and storing then do nothing).
core::string GetProgramBinaryPath(const char* programText, int fogMode, const GfxCapabilities& caps);

// Splits a cache file's bytes: false when they are not longer than the 4-byte header (nothing to load).
bool ParseProgramBinaryFile(const uint8_t* bytes, size_t size, uint32_t& outFormat, const uint8_t*& outBinary,
                            size_t& outBinaryLength);

// Loads the file into program with glProgramBinary; true when GL_LINK_STATUS is true afterwards. A missing,
// short or rejected file gives false (the file stays; the caller compiles from text).
bool LoadProgramBinary(uint32_t program, const core::string& path);
// After a successful link: writes format + binary. False when nothing could be stored.
bool StoreProgramBinary(uint32_t program, const core::string& path);
