/*
 * Routes one scripted event to the service it imitates input for, unpacking the event's text and
 * numbers into that call's arguments. It keeps no state of its own: what an event changes lives in
 * the service singletons. The result says whether the kind belongs here, not whether the action
 * had an effect, so an event with malformed text is still reported as handled.
 */
#include "Platform/Shell/PluginScriptLines.h"

#include "Platform/Ads/BrandrelService.h"
#include "Platform/Cloud/CloudService.h"
#include "Platform/Device/DeviceFiles.h"
#include "Platform/GameNetwork/GameNetwork.h"
#include "Platform/Pellucet/PellucetService.h"
#include "Platform/StoreKit/StoreKitService.h"

#include <cstdint>
#include <string>
#include <vector>

namespace shell
{
bool PlayPluginScriptLine(const ScriptedEvent& event)
{
    pellucet::Service& service = pellucet::Service::Get();
    switch (event.kind)
    {
    case ScriptedEventKind::kPellucetButton:
        service.PressButton(static_cast<int32_t>(event.values[0]));
        return true;
    case ScriptedEventKind::kPellucetPrompt:
    {
        std::vector<std::string> texts;
        size_t from = 0;
        // Splits on each "|||" and keeps empty pieces, so later texts hold their positions:
        // "a||||||b" gives "a", "" and "b". The piece after the last separator is added below the
        // loop, so empty text still yields one empty string.
        for (size_t bar; (bar = event.text.find("|||", from)) != std::string::npos; from = bar + 3)
            texts.push_back(event.text.substr(from, bar - from));
        texts.push_back(event.text.substr(from));
        service.PressButton(1, texts);
        return true;
    }
    case ScriptedEventKind::kPellucetClose:
        service.CloseView();
        return true;
    case ScriptedEventKind::kPellucetResult:
        service.CloseView(static_cast<int32_t>(event.values[0]));
        return true;
    case ScriptedEventKind::kPellucetPick:
        service.PickPhotos({event.text});
        return true;
    case ScriptedEventKind::kPellucetCancelPick:
        service.CancelPhotoPicker();
        return true;
    case ScriptedEventKind::kCloudNotDownloaded:
        cloud::Service::Get().MarkNotDownloaded(event.text);
        return true;
    case ScriptedEventKind::kCloudDownload:
        cloud::Service::Get().FinishDownloads();
        return true;
    case ScriptedEventKind::kCloudRemoteDocument:
    {
        const size_t line = event.text.find('\n');
        std::vector<uint8_t> bytes;
        // The part before the first newline goes to the cloud service, and the rest is the path of
        // the file whose bytes are sent. With no newline or an unreadable file nothing is written.
        if (line != std::string::npos && ReadDeviceFile(event.text.substr(line + 1), bytes))
            cloud::Service::Get().WriteDocumentFromAnotherDevice(event.text.substr(0, line), bytes);
        return true;
    }
    case ScriptedEventKind::kCloudRemoteKeys:
        cloud::Service::Get().ChangeStoreFromAnotherDevice(event.text);
        return true;
    case ScriptedEventKind::kCloudAccount:
        cloud::Service::Get().ChangeAccount();
        return true;
    case ScriptedEventKind::kGameCenterDone:
        gamenet::GetService().SimulateViewDone();
        return true;
    case ScriptedEventKind::kBrandrelClose:
        // Empty text selects the overload without a dismiss type, so the script need not name one.
        if (event.text.empty())
            brandrel::Service::Get().DismissContent();
        else
            brandrel::Service::Get().DismissContent(event.text);
        return true;
    case ScriptedEventKind::kBrandrelReward:
    {
        const size_t line = event.text.find('\n');
        // The range is tested before the cast because converting an out-of-range double to int32_t
        // is undefined; NaN fails both comparisons too. A fraction is cut off, so 2.9 unlocks 2.
        // Splitting at the first newline lets the last argument contain newlines itself.
        if (line != std::string::npos && event.values[0] >= -2147483648.0 && event.values[0] <= 2147483647.0)
            brandrel::Service::Get().UnlockReward(event.text.substr(0, line), static_cast<int32_t>(event.values[0]),
                                                  event.text.substr(line + 1));
        return true;
    }
    case ScriptedEventKind::kStoreKitClose:
        storekit::Service::Get().ClosePage();
        return true;
    // The only path that returns false, which leaves the event for the caller to treat as some
    // other kind.
    default:
        return false;
    }
}
} // namespace shell
