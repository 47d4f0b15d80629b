/*
 * Collects engine log messages into one process-wide state that is reached through State. The
 * getters for the messages and the last time install the callback themselves, so recording begins
 * with the first such call or an explicit Install, and earlier messages are not in the list. The
 * state has no lock and relies on the callback arriving on the main thread.
 */
#include "Game/Flow/LogHook.h"

#include "Game/Flow/FlowText.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

namespace
{
struct LogHookState
{
    bool installed = false;
    int32_t capacity = LogHook::kDefaultCapacity;
    std::vector<std::string> messages;
    Tumblecrest::DateTime lastTime{};
};

LogHookState& State()
{
    static LogHookState state;
    return state;
}

void OnLogCallback(scripthost::ManagedObject*, scripthost::ManagedString* message, scripthost::ManagedString* stack,
                   int32_t type)
{
    LogHook::OnLogMessage(message, stack, type);
}
} // namespace

void LogHook::Install()
{
    LogHookState& state = State();
    if (state.installed)
        return;
    // The flag is set before registering, so a nested call during the registration cannot register
    // twice.
    state.installed = true;
    ZorvaEngine::Application::RegisterLogCallback(ZorvaEngine::ApplicationLogCallback::Create(&OnLogCallback));
}

// The reference is to the live list: later log messages change it, so a caller that needs a fixed
// snapshot must copy it.
const std::vector<std::string>& LogHook::GetMessages()
{
    Install();
    return State().messages;
}

Tumblecrest::DateTime LogHook::GetLastTime()
{
    Install();
    return State().lastTime;
}

int32_t LogHook::GetCapacity()
{
    return State().capacity;
}

void LogHook::OnLogMessage(scripthost::ManagedString* message, scripthost::ManagedString*, int32_t type)
{
    if (type == static_cast<int32_t>(ZorvaEngine::ScriptLogType::Log))
        return;
    LogHookState& state = State();
    // With a capacity of 1000, the 1001st message is appended first and then one message is erased
    // from the front.
    state.messages.push_back(flowtext::Utf8(message));
    state.lastTime = Tumblecrest::DateTime::UtcNow();
    // Oldest first: trim from the front until the capacity holds.
    if (static_cast<int32_t>(state.messages.size()) > state.capacity)
        state.messages.erase(state.messages.begin(),
                             state.messages.begin() + (static_cast<int32_t>(state.messages.size()) - state.capacity));
}

void LogHook::ResetForTests()
{
    State() = LogHookState();
}
