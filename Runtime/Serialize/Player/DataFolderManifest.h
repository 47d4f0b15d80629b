#pragma once
// The Data folder's manifest: the content builder lists every file it wrote, with its size and CRC-32, in
// the file "manifest" of the folder, written after everything else. The player checks the folder against it
// before it reads anything, so a file that was emptied, cut or changed stops the start with a line naming it
// instead of a dark window; ./run checks it too (ContentBuilder --check) and rebuilds a folder that fails.
//
// The text, one record a line:
//   zorva data manifest 1
//   <size in bytes> <CRC-32 as 8 lower-case hex digits> <path relative to the folder, '/' separated>
// A folder without a manifest (an older builder's) is not checked here; the shipped program refuses one
// (HasDataFolderManifest), while the engine's own tests start on folders they write by hand.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kDataManifestFileName = "manifest";

struct DataManifestEntry
{
    std::string path;
    uint64_t size = 0;
    uint32_t crc = 0;
};

enum class DataManifestCheck
{
    kIntact,
    kNoManifest,
    kFailed, // a file is missing, of another size or other content, or the manifest itself cannot be read
};

// Lists every regular file below folder (the manifest excepted) and writes the manifest; false with the
// reason on failure.
bool WriteDataFolderManifest(const std::string& folder, std::string* error);
// Checks every listed file; on a failure `problem` names the first file that fails and how. Nothing throws:
// a manifest that is no file, or cannot be read, fails the check by its name.
DataManifestCheck CheckDataFolderManifest(const std::string& folder, std::string* problem);
// Whether the folder has its manifest (a file or something else there: what it is, the check tells); when it
// has none, `problem` names the missing file.
bool HasDataFolderManifest(const std::string& folder, std::string* problem);
// The manifest text of the entries, and back; parsing refuses a wrong header, a malformed line and a path
// that leaves the folder (absolute, with "..").
std::string FormatDataManifest(const std::vector<DataManifestEntry>& entries);
bool ParseDataManifest(std::string_view text, std::vector<DataManifestEntry>* entries, std::string* problem);
