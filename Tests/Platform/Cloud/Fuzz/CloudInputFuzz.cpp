// The document cloud's native side over arbitrary bytes: its key-value store file as found at start (read,
// or kept aside when it does not read), a change from another device and a dictionary value from the script
// side, each taken or refused without a crash; what the store then answers stays well-formed JSON.

#include "Platform/Cloud/CloudService.h"
#include "Platform/Device/DeviceFiles.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
void Quiet(const char*) {}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder =
        (std::filesystem::temp_directory_path() / ("zorva-cloud-fuzz-" + std::to_string(::getpid()))).string();
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    cloud::SetLogSink(&Quiet);
    const std::vector<uint8_t> bytes(data, data + size);
    if (!WriteDeviceFileAtomically(folder + "/" + cloud::kStoreFileName, bytes))
        return 0;
    cloud::Settings settings;
    settings.cloudFolder = folder;
    settings.documentsFolder = folder + "/Local";
    cloud::Service& service = cloud::Service::Get();
    service.Reset(settings);
    const std::string text(reinterpret_cast<const char*>(data), size);
    service.ChangeStoreFromAnotherDevice(text);
    service.SetDictionary(text, "fuzzed");
    const std::string keys = service.AllKeys();
    if (keys.empty() || keys.front() != '[' || keys.back() != ']')
        std::abort();
    if (const std::optional<std::string> dictionary = service.DictionaryForKey("fuzzed"))
        if (dictionary->empty() || dictionary->front() != '{')
            std::abort();
    return 0;
}
