// The ads SDK's in-process fake over arbitrary bytes: its settings file as found at start, a content
// request's dimensions and a custom event's properties from the script side, and a push notification's
// payload from the push service, each taken or refused without a crash. Every message it posts stays a
// JSON object or plain text, and the configured credentials appear in none of them nor in its log lines.

#include "Platform/Ads/BrandrelService.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
constexpr const char* kToken = "fuzz-token-7f3a";
constexpr const char* kSecret = "fuzz-secret-91c2";

void Check(const char* text)
{
    const std::string line = text != nullptr ? text : "";
    if (line.find(kToken) != std::string::npos || line.find(kSecret) != std::string::npos)
        std::abort();
}

void Quiet(const char* line)
{
    Check(line);
}

void Posted(const char*, const char*, const char* text)
{
    Check(text);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder =
        (std::filesystem::temp_directory_path() / ("zorva-ads-fuzz-" + std::to_string(::getpid()))).string();
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Bytes that spell a credential themselves would be echoed as placements, rightly; so would bytes that
    // spell one once the service has dropped what a message cannot carry (control and non-ASCII bytes).
    std::string printable;
    for (char c : text)
        if (c >= 0x20 && c < 0x7f)
            printable += c;
    if (printable.find(kToken) != std::string::npos || printable.find(kSecret) != std::string::npos)
        return 0;
    std::error_code error;
    std::filesystem::create_directories(folder + "/Preferences", error);
    std::ofstream(folder + "/" + brandrel::kSettingsFileName, std::ios::binary | std::ios::trunc) << text;
    brandrel::SetLogSink(&Quiet);
    brandrel::SetMessageSink(&Posted);

    std::string problem;
    (void)brandrel::CredentialsFromConfiguration(folder, &problem);

    brandrel::Settings settings;
    settings.configured = {kToken, kSecret};
    brandrel::Service& service = brandrel::Service::Get();
    service.Reset(settings);
    service.Init("", "");
    service.PreloadContentRequest(text, text);
    service.SendContentRequest(text, true, false, text);
    service.SendContentRequestWithContentUnitID(text, text, false, true, text);
    service.ReportCustomEvent(text);
    service.SendMetadataRequest(text);
    service.ReceivePushNotification(text, false);
    service.ReceivePushNotification(text, true);
    service.DeliverDeviceToken("0a");
    while (service.DismissContent())
    {
    }
    service.UnlockReward(text, 1, text);
    return 0;
}
