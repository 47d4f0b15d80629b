#pragma once
// GameCenterEventLogger: writes the events of the game network plugin's GameCenterManager to the engine log
// while it is enabled: one handler on each of its events except the two about challengeable players, added
// in OnEnable and taken off again in OnDisable. A line is the event's label, followed by its text or the
// challenge's text form; list events log the label and then one line per element's text form; the challenge
// lists log the label and then the list as JSON text.

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstddef>
#include <functional>
#include <vector>

class GameCenterEventLogger : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(GameCenterEventLogger, ZorvaEngine::MonoBehaviour, "", "GameCenterEventLogger")
  public:
    // Every label is this followed by the event's name; a text follows after ": ".
    static constexpr const char* kLinePrefix = "GameCenter: ";

    void OnEnable();
    void OnDisable();
    // The number of handlers it has on the manager's events now.
    size_t HandlerCount() const { return removers.size(); }

    static void DeclareScriptMembers(scripthost::ClassBuilder<GameCenterEventLogger>& c);

  private:
    // One per added handler: takes it off its event again.
    std::vector<std::function<void()>> removers;
};
