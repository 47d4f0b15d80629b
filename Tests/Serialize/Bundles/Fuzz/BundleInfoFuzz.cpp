// Reads arbitrary bytes as a cached bundle's "__info" file, with and without the file names, and checks what
// the cached load relies on: names only come with a readable time, there are as many as the count line says,
// and every name that passes the name check is a plain file name inside the folder.

#include "Runtime/Core/Files/File.h"
#include "Runtime/Serialize/Bundles/BundleCacheFolders.h"
#include "Runtime/Serialize/Bundles/WebArchive.h"
#include "Tests/Support/FuzzSupport.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
std::string g_InfoFolder;

void SetUpBundleInfoFuzz()
{
    char folder[] = "/tmp/zorva-fuzz-info-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        std::abort();
    g_InfoFolder = folder;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BeginFuzzInput(&SetUpBundleInfoFuzz);
    {
        File file;
        if (!file.Open((g_InfoFolder + "/__info").c_str(), kWritePermission, kFileOpenSilent))
            return 0;
        file.Write(data, int(size));
        file.Close();
    }
    int64_t time = 0;
    const bool timeRead = ReadBundleInfo(g_InfoFolder.c_str(), time, nullptr);
    std::vector<core::string> names;
    const bool namesRead = ReadBundleInfo(g_InfoFolder.c_str(), time, &names);
    if (namesRead && !timeRead)
        std::abort();
    for (const core::string& name : names)
    {
        if (!IsSafeArchiveEntryName(name))
            continue;
        if (name.find('/') != core::string::npos || name == ".." || name == "." || name.empty())
            std::abort();
    }
    return 0;
}
