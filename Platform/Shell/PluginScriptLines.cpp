#include "Platform/Shell/PluginScriptLines.h"

#include "Platform/GameNetwork/GameNetwork.h"
#include "Platform/Pellucet/PellucetService.h"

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
    case ScriptedEventKind::kGameCenterDone:
        gamenet::GetService().SimulateViewDone();
        return true;
    default:
        return false;
    }
}
} // namespace shell
