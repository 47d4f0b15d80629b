// Reads arbitrary bytes as a Data folder manifest and checks what parsing promises: a refusal says why and
// keeps no entries, an accepted text names only paths inside the folder and formats back to a text that
// parses to the same entries.

#include "Runtime/Serialize/Player/DataFolderManifest.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<DataManifestEntry> entries;
    std::string problem;
    if (!ParseDataManifest(text, &entries, &problem))
    {
        if (problem.empty() || !entries.empty())
            std::abort();
        return 0;
    }
    for (const DataManifestEntry& entry : entries)
        if (entry.path.empty() || entry.path[0] == '/' || ("/" + entry.path + "/").find("/../") != std::string::npos)
            std::abort();
    std::vector<DataManifestEntry> again;
    if (!ParseDataManifest(FormatDataManifest(entries), &again, &problem) || again.size() != entries.size())
        std::abort();
    for (size_t i = 0; i < entries.size(); ++i)
        if (again[i].path != entries[i].path || again[i].size != entries[i].size || again[i].crc != entries[i].crc)
            std::abort();
    return 0;
}
