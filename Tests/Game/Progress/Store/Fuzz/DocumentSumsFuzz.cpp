// The check-sum files beside the profile's copies come from folders other programs and devices reach: no
// content may crash their reading, and what is taken from one is only ever one or two whole digests.

#include "Game/Progress/StorageService.h"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::optional<std::vector<std::string>> sums =
        Tumblecrest::ParseDocumentSums(std::span<const uint8_t>(data, size));
    if (!sums)
        return 0;
    if (sums->empty() || sums->size() > 2)
        std::abort();
    for (const std::string& digest : *sums)
        if (digest.size() != 64 || digest.find_first_not_of("0123456789abcdef") != std::string::npos)
            std::abort();
    return 0;
}
