// Reads arbitrary bytes as a module manifest and, when they pass, opens them as an image: every accepted
// manifest writes back to the same bytes and names a plain file.

#include "Platform/ScriptHost/ModuleManifest.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    scripthost::ModuleManifest manifest;
    if (scripthost::ReadModuleManifest(data, size, manifest) == scripthost::ManifestReadResult::kOk)
    {
        if (!scripthost::IsPlainModuleFileName(manifest.moduleName))
            std::abort();
        const std::vector<uint8_t> written = scripthost::WriteModuleManifest(manifest);
        if (written.size() != size || std::memcmp(written.data(), data, size) != 0)
            std::abort();
    }
    scripthost::ImageOpenStatus status;
    scripthost::HostImage* image = scripthost::OpenImageFromData(data, size, "Managed/fuzz.dll", &status);
    scripthost::CloseImage(image);
    return 0;
}
