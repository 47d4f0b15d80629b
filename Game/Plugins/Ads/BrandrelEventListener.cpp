/*
 * Mirrors the manager's events into the log through handlers stamped out by macros from the
 * per-shape event lists. The same combined list drives subscribing, unsubscribing and script
 * registration, so an event name links the manager's add and remove functions, the handler method
 * and the log label. An event raised by BrandrelManager reaches the handler of that name, which
 * turns its arguments into UTF-8 text and passes them to BrandrelListenerLine. OnEnable and
 * OnDisable must stay paired, as they add and remove the same set.
 */
#include "Game/Plugins/Ads/BrandrelEventListener.h"

#include "Game/Plugins/DemoScreenControls.h"
#include "Game/Plugins/Json/CompactJson.h"
#include "Game/Plugins/Json/PayloadMap.h"
#include "Game/Tween/Json/JsonValue.h"
#include "Game/Tween/PluginKit/EventInvoker.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Platform/ScriptHost/Utf16Text.h"
#include "Runtime/ScriptInterface/Debug.h"

#include <string>

namespace
{

// The default empty rest serves events without arguments; the other handlers pass ": " along with
// their text, so the separator appears just when something follows the name.
void BrandrelListenerLine(const char* event, const std::string& rest = std::string())
{
    ZorvaEngine::Debug::Log(std::string(BrandrelEventListener::kLinePrefix) + event + rest);
}

// Applies X to every event whatever its shape. A new event added to one of the shape lists is
// picked up here for adding, removing and registering; the map, text, pair and plain shapes also
// get their handler body from the macros below, while the count and reward handlers are written by
// hand.
#define BRANDREL_ALL_LISTENED(X)                                                                                       \
    BRANDREL_MAP_EVENTS(X)                                                                                             \
    BRANDREL_TEXT_EVENTS(X)                                                                                            \
    BRANDREL_PAIR_EVENTS(X)                                                                                            \
    BRANDREL_PLAIN_EVENTS(X)                                                                                           \
    BRANDREL_COUNT_EVENTS(X)                                                                                           \
    BRANDREL_REWARD_EVENTS(X)
} // namespace

void BrandrelEventListener::OnEnable()
{
// For openRequestFailed this expands to BrandrelManager::add_openRequestFailedEvent with a handler
// on this object's "openRequestFailed" method. The lists hold names without the "Event" ending,
// which is pasted on here.
#define BRANDREL_ADD_LISTENER(name) BrandrelManager::add_##name##Event(PluginEventHandler::Create(this, #name));
    BRANDREL_ALL_LISTENED(BRANDREL_ADD_LISTENER)
#undef BRANDREL_ADD_LISTENER
}

void BrandrelEventListener::OnDisable()
{
    // Handlers are equal when they call the same method on the same object: these take out the ones added.
#define BRANDREL_REMOVE_LISTENER(name) BrandrelManager::remove_##name##Event(PluginEventHandler::Create(this, #name));
    BRANDREL_ALL_LISTENED(BRANDREL_REMOVE_LISTENER)
#undef BRANDREL_REMOVE_LISTENER
}

// Both the map and its dictionary may be null, since the manager raises this event even when the
// payload did not decode. An empty JsonValue is encoded in that case instead of following a null
// pointer.
#define BRANDREL_DEFINE_MAP_HANDLER(name)                                                                              \
    void BrandrelEventListener::name(PayloadMap* map)                                                                  \
    {                                                                                                                  \
        const JsonValue value =                                                                                        \
            map != nullptr && map->dictionary != nullptr ? JsonValue(map->dictionary) : JsonValue();                   \
        BrandrelListenerLine(#name, ": " + scripthost::Utf16ToUtf8(EncodeJsonText(value)));                            \
    }
// Each expansion defines the members that the header declares from the same list, so a name added
// there needs no edit here.
BRANDREL_MAP_EVENTS(BRANDREL_DEFINE_MAP_HANDLER)
#undef BRANDREL_DEFINE_MAP_HANDLER

#define BRANDREL_DEFINE_TEXT_HANDLER(name)                                                                             \
    void BrandrelEventListener::name(scripthost::ManagedString* text)                                                  \
    {                                                                                                                  \
        BrandrelListenerLine(#name, ": " + democontrols::TextOrNull(text));                                            \
    }
BRANDREL_TEXT_EVENTS(BRANDREL_DEFINE_TEXT_HANDLER)
#undef BRANDREL_DEFINE_TEXT_HANDLER

#define BRANDREL_DEFINE_PAIR_HANDLER(name)                                                                             \
    void BrandrelEventListener::name(scripthost::ManagedString* first, scripthost::ManagedString* second)              \
    {                                                                                                                  \
        std::string pair = kPairFormat;                                                                                \
        pair.replace(pair.find("{0}"), 3, democontrols::TextOrNull(first));                                            \
        pair.replace(pair.find("{1}"), 3, democontrols::TextOrNull(second));                                           \
        BrandrelListenerLine(#name, ": " + pair);                                                                      \
    }
BRANDREL_PAIR_EVENTS(BRANDREL_DEFINE_PAIR_HANDLER)
#undef BRANDREL_DEFINE_PAIR_HANDLER

#define BRANDREL_DEFINE_PLAIN_HANDLER(name)                                                                            \
    void BrandrelEventListener::name()                                                                                 \
    {                                                                                                                  \
        BrandrelListenerLine(#name);                                                                                   \
    }
BRANDREL_PLAIN_EVENTS(BRANDREL_DEFINE_PLAIN_HANDLER)
#undef BRANDREL_DEFINE_PLAIN_HANDLER

void BrandrelEventListener::metadataRequestSucceeded(int32_t count)
{
    BrandrelListenerLine("metadataRequestSucceeded", ": " + std::to_string(count));
}

void BrandrelEventListener::unlockedReward(BrandrelReward* reward)
{
    // A null reward is written as the word null; otherwise the reward formats itself, so its log
    // text is changed in BrandrelReward::ToText.
    BrandrelListenerLine("unlockedReward", ": " + (reward != nullptr ? reward->ToText() : std::string("null")));
}

void BrandrelEventListener::DeclareScriptMembers(scripthost::ClassBuilder<BrandrelEventListener>& c)
{
    using L = BrandrelEventListener;
    c.Method<&L::OnEnable>("OnEnable").Method<&L::OnDisable>("OnDisable");
// Registers every handler under its own C++ name, the same string that OnEnable and OnDisable give
// to PluginEventHandler::Create. Registering one under another name would break that match.
#define BRANDREL_HANDLER_METHOD(name) c.Method<&L::name>(#name);
    BRANDREL_ALL_LISTENED(BRANDREL_HANDLER_METHOD)
#undef BRANDREL_HANDLER_METHOD
}
