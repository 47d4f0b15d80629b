#pragma once
// The two small services between the game and outside parties.
//
// AnalyticsService: the one place where the game records named events (goals, ranks, run states, leaving a
// run, consumable use, goal skips, front-end actions). Callers never test the instance: before any sink has
// started (and after the active one was destroyed) it is a do-nothing sink made at class initialisation, and
// a sink that starts becomes the instance.
// Both sinks of this game drop every event; the interface stays so that a real sink can take their place.
// The optional int usually carries a count and the optional 16-bit value the player's rank; a null text is
// a missing text.
//
// AdRewardHandler: turns the rewards the ads plugin delivers into game currency, once per reward id (the
// granted ids are kept in the profile, so also across devices once profiles merge).

#include "Game/Plugins/Ads/BrandrelManager.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <optional>
#include <string>

class AnalyticsService : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(AnalyticsService, ZorvaEngine::MonoBehaviour, "", "AnalyticsService")
  public:
    using OptionalInt = std::optional<int32_t>;
    using OptionalShort = std::optional<char16_t>;

    // The active sink; never null.
    static AnalyticsService* Get();

    // Sets the instance to this sink.
    virtual void Start();
    // A destroyed sink is the instance no more.
    void OnDestroy();
    virtual void LogEvent(const char* name, OptionalInt value, OptionalShort shortValue, const char* text1,
                          const char* text2, const char* text3) = 0;
    virtual void LogEvent(const char* name, OptionalInt value, OptionalShort shortValue, const char* text1,
                          const char* text2) = 0;
    virtual void LogEvent(const char* name, OptionalInt value, OptionalShort shortValue, const char* text1) = 0;
    virtual void LogEvent(const char* name, OptionalInt value, OptionalShort shortValue) = 0;

    // The class initialisation's state again (tests; a new run of the game).
    static void ResetClassState();
    static void DeclareScriptMembers(scripthost::ClassBuilder<AnalyticsService>& c);

  private:
    static AnalyticsService* Instance;
};

class NullAnalyticsService : public AnalyticsService
{
    ZORVA_SCRIPT_CLASS(NullAnalyticsService, AnalyticsService, "", "NullAnalyticsService")
  public:
    void LogEvent(const char*, OptionalInt, OptionalShort, const char*, const char*, const char*) override {}
    void LogEvent(const char*, OptionalInt, OptionalShort, const char*, const char*) override {}
    void LogEvent(const char*, OptionalInt, OptionalShort, const char*) override {}
    void LogEvent(const char*, OptionalInt, OptionalShort) override {}
};

// Drops the full form; each shorter form calls the full one with the missing texts as null.
class ForwardingAnalyticsService : public AnalyticsService
{
    ZORVA_SCRIPT_CLASS(ForwardingAnalyticsService, AnalyticsService, "", "ForwardingAnalyticsService")
  public:
    void LogEvent(const char*, OptionalInt, OptionalShort, const char*, const char*, const char*) override {}
    void LogEvent(const char* name, OptionalInt value, OptionalShort shortValue, const char* text1,
                  const char* text2) override;
    void LogEvent(const char* name, OptionalInt value, OptionalShort shortValue, const char* text1) override;
    void LogEvent(const char* name, OptionalInt value, OptionalShort shortValue) override;
};

class AdRewardHandler : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(AdRewardHandler, ZorvaEngine::MonoBehaviour, "", "AdRewardHandler")
  public:
    // The currency kind of a reward name (any letter case), or none.
    static std::optional<int32_t> KindOfRewardName(const std::string& name);
    // The game-state key that marks the reward as granted (a reward without a receipt: the prefix alone).
    static std::string RewardKey(const BrandrelReward& reward);

    // Listens to the plugin's rewards (BrandrelManager.unlockedRewardEvent, for good) and tells the plugin the
    // player has not opted out.
    void Start();
    void OnDestroy();
    // A null reward gives nothing.
    void OnReward(BrandrelReward* reward);

    static void DeclareScriptMembers(scripthost::ClassBuilder<AdRewardHandler>& c);

  private:
    PluginEventHandler* m_RewardHandler = nullptr;
};

void DeclareAnalyticsScriptClasses(scripthost::ModuleBuilder& m);
