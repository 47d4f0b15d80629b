#pragma once
// BrandrelEventListener: a development aid that writes one engine log line for every event of the ads
// plugin's BrandrelManager while it is enabled (one handler per event, added in OnEnable and taken off again
// in OnDisable, so a disabled listener logs nothing). Each line is the event's label followed by its
// arguments: dictionaries as compact JSON text, two texts through a format, the badge count and the reward
// through their text forms.

#include "Game/Plugins/Ads/BrandrelManager.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

class PayloadMap;

// The events by argument shape: (event without "Event").
#define BRANDREL_MAP_EVENTS(X) X(openRequestSucceeded)
#define BRANDREL_TEXT_EVENTS(X)                                                                                        \
    X(openRequestFailed)                                                                                               \
    X(contentWillDisplay)                                                                                              \
    X(contentDidDisplay)                                                                                               \
    X(contentRequestLoaded)                                                                                            \
    X(contentPreloadSucceeded)                                                                                         \
    X(metadataRequestFailed)                                                                                           \
    X(reportCustomEventFailed)                                                                                         \
    X(pushNotificationWithUrlReceived)
#define BRANDREL_PAIR_EVENTS(X)                                                                                        \
    X(contentRequestFailed)                                                                                            \
    X(contentPreloadFailed)                                                                                            \
    X(contentDismissed)                                                                                                \
    X(pushNotificationWithContentReceived)
#define BRANDREL_PLAIN_EVENTS(X) X(reportCustomEventSucceeded)
#define BRANDREL_COUNT_EVENTS(X) X(metadataRequestSucceeded)
#define BRANDREL_REWARD_EVENTS(X) X(unlockedReward)

class BrandrelEventListener : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(BrandrelEventListener, ZorvaEngine::MonoBehaviour, "", "BrandrelEventListener")
  public:
    // Every line starts with this and the event's name; what follows depends on the arguments.
    static constexpr const char* kLinePrefix = "Brandrel: ";
    // The two texts of a pair event, after the label.
    static constexpr const char* kPairFormat = "{0}, {1}";

    void OnEnable();
    void OnDisable();

#define BRANDREL_DECLARE_MAP_HANDLER(name) void name(PayloadMap* map);
#define BRANDREL_DECLARE_TEXT_HANDLER(name) void name(scripthost::ManagedString* text);
#define BRANDREL_DECLARE_PAIR_HANDLER(name)                                                                            \
    void name(scripthost::ManagedString* first, scripthost::ManagedString* second);
#define BRANDREL_DECLARE_PLAIN_HANDLER(name) void name();
#define BRANDREL_DECLARE_COUNT_HANDLER(name) void name(int32_t count);
#define BRANDREL_DECLARE_REWARD_HANDLER(name) void name(BrandrelReward* reward);
    BRANDREL_MAP_EVENTS(BRANDREL_DECLARE_MAP_HANDLER)
    BRANDREL_TEXT_EVENTS(BRANDREL_DECLARE_TEXT_HANDLER)
    BRANDREL_PAIR_EVENTS(BRANDREL_DECLARE_PAIR_HANDLER)
    BRANDREL_PLAIN_EVENTS(BRANDREL_DECLARE_PLAIN_HANDLER)
    BRANDREL_COUNT_EVENTS(BRANDREL_DECLARE_COUNT_HANDLER)
    BRANDREL_REWARD_EVENTS(BRANDREL_DECLARE_REWARD_HANDLER)
#undef BRANDREL_DECLARE_MAP_HANDLER
#undef BRANDREL_DECLARE_TEXT_HANDLER
#undef BRANDREL_DECLARE_PAIR_HANDLER
#undef BRANDREL_DECLARE_PLAIN_HANDLER
#undef BRANDREL_DECLARE_COUNT_HANDLER
#undef BRANDREL_DECLARE_REWARD_HANDLER

    static void DeclareScriptMembers(scripthost::ClassBuilder<BrandrelEventListener>& c);
};
