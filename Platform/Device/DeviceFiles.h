#pragma once
// Small file helpers of the device layer (which cannot use the engine's file layer): whole-file reads and
// crash-safe whole-file writes.

#include <cstdint>
#include <string>
#include <vector>

// Reads the whole regular file at path into out; false when it cannot be opened or read.
bool ReadDeviceFile(const std::string& path, std::vector<uint8_t>& out);
// Creates path's parent folders as needed, writes bytes to a temporary file beside path and renames it over
// path, so readers see the old or the new file, never a partial one. False on any failure (nothing changed).
bool WriteDeviceFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes);
// Creates folder and its missing parents (mode 0700: the files are the user's own); true when it exists.
bool CreateDeviceFolders(const std::string& folder);
