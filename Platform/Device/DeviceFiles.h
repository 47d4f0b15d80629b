#pragma once
// Small file helpers of the device layer (which cannot use the engine's file layer): whole-file reads and
// crash-safe whole-file writes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reads the whole regular file at path into out; false when it cannot be opened or read.
bool ReadDeviceFile(const std::string& path, std::vector<uint8_t>& out);
// Creates path's parent folders as needed, writes bytes to a temporary file beside path, syncs it, renames it
// over path and syncs the folder, so after a crash at any point readers see the old or the new file, never a
// partial one. False on any failure (nothing changed), with the reason in `why` when given.
bool WriteDeviceFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string* why = nullptr);
// Creates folder and its missing parents (mode 0700: the files are the user's own); true when it exists. On
// failure `why` (when given) names the folder that could not be made and the reason.
bool CreateDeviceFolders(const std::string& folder, std::string* why = nullptr);
// Renames a file that cannot be used to "<path>.damaged" (or "<path>.damaged-2", ... when that is taken), so
// that a new file can take its place without destroying it. The name it was kept under, or empty on failure.
std::string SetDeviceFileAside(const std::string& path);

// Makes the folders the game saves into (the documents, the caches and the preferences of the per-user data
// folder) and checks that a file can be created in each. Empty when they can be used, else one line for the
// player naming the folder and the reason (the game still plays; it only keeps nothing).
std::string CheckSaveFolders();

// The steps of WriteDeviceFileAtomically, in order. Data comes once per chunk (at most kDeviceWriteProbeChunk
// bytes while a probe is set), with the offset of the chunk about to be written.
enum class DeviceWriteStep
{
    Data,
    Sync,
    Rename,
    SyncFolder,
};
inline constexpr size_t kDeviceWriteProbeChunk = 64;
// Test seam: called before every step of every atomic write. Crash tests end the process inside it to stand
// for a power cut or a kill at that point. Null (the default) costs one load per write.
using DeviceWriteProbe = void (*)(DeviceWriteStep step, size_t offset);
void SetDeviceWriteProbe(DeviceWriteProbe probe);
