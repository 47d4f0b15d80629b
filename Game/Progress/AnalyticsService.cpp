/*
 * Keeps two unrelated script components: the pointer to the sink that receives the game's events,
 * and the handler that pays out ad rewards. A sink installs itself when it starts and steps down
 * when destroyed, so callers ask for it afresh through Get. The reward handler subscribes in
 * Start; each delivered reward is checked against a key in the game state, credited if its name is
 * known, marked under that key and saved.
 */
#include "Game/Progress/AnalyticsService.h"

#include "Game/Plugins/Ads/Brandrel.h"
#include "Game/Progress/GameStateStore.h"
#include "Game/Progress/ProgressTexts.h"
#include "Game/World/Terrain/TerrainText.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

#include <map>

namespace texts = Tumblecrest::ProgressTexts;

// ---- AnalyticsService ----

AnalyticsService* AnalyticsService::Instance = nullptr;

AnalyticsService* AnalyticsService::Get()
{
    // The class initialisation's sink: a plain object outside the script heap (it holds nothing and lives as
    // long as the process), so a call made before any sink started, or after the last one went, reaches a sink
    // all the same.
    static NullAnalyticsService initial;
    return Instance != nullptr ? Instance : &initial;
}

void AnalyticsService::Start()
{
    Instance = this;
}

void AnalyticsService::OnDestroy()
{
    // A later sink may have taken over in the meantime. If sink A starts, then B, destroying A
    // must leave B active, so the pointer is cleared only when it still names this sink.
    if (Instance == this)
        Instance = nullptr;
}

void AnalyticsService::ResetClassState()
{
    Instance = nullptr;
}

void AnalyticsService::DeclareScriptMembers(scripthost::ClassBuilder<AnalyticsService>& c)
{
    c.Field<&AnalyticsService::Instance>("Instance", scripthost::kFieldPrivate)
        .Method<&AnalyticsService::Start>("Start")
        .Method<&AnalyticsService::OnDestroy>("OnDestroy");
}

void ForwardingAnalyticsService::LogEvent(const char* name, OptionalInt value, OptionalShort shortValue,
                                          const char* text1, const char* text2)
{
    LogEvent(name, value, shortValue, text1, text2, nullptr);
}

void ForwardingAnalyticsService::LogEvent(const char* name, OptionalInt value, OptionalShort shortValue,
                                          const char* text1)
{
    LogEvent(name, value, shortValue, text1, nullptr, nullptr);
}

void ForwardingAnalyticsService::LogEvent(const char* name, OptionalInt value, OptionalShort shortValue)
{
    LogEvent(name, value, shortValue, nullptr, nullptr, nullptr);
}

// ---- AdRewardHandler ----

std::optional<int32_t> AdRewardHandler::KindOfRewardName(const std::string& name)
{
    // Built at first use.
    static const std::map<std::string, int32_t> table = []
    {
        std::map<std::string, int32_t> built;
        // The two tables run in parallel: the kind at index i belongs to the name at index i.
        // Names must be stored in lower case, since the lookup lowers its input first, and of a
        // repeated name the first entry wins.
        for (size_t i = 0; i < std::size(texts::kAdRewardNames); ++i)
            built.emplace(texts::kAdRewardNames[i], texts::kAdRewardKinds[i]);
        return built;
    }();
    std::string lower = name;
    // Folds ASCII letters by hand, so the machine's locale has no influence: "GEM" and "Gem" both
    // look up "gem". Other bytes stay as they are.
    for (char& ch : lower)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    const auto found = table.find(lower);
    if (found == table.end())
        return std::nullopt;
    return found->second;
}

std::string AdRewardHandler::RewardKey(const BrandrelReward& reward)
{
    const std::string receipt = reward.receipt != nullptr ? scripthost::StringToUtf8(reward.receipt) : std::string();
    return std::string(texts::kAdRewardKeyPrefix) + receipt;
}

void AdRewardHandler::Start()
{
    // The handler object doubles as the mark of being subscribed: a second Start adds no second
    // subscription, which would deliver each reward twice. It is kept because OnDestroy needs the
    // same object to unsubscribe.
    if (m_RewardHandler == nullptr)
    {
        m_RewardHandler = PluginEventHandler::Create(this, "OnReward", 1);
        BrandrelManager::add_unlockedRewardEvent(m_RewardHandler);
    }
    Brandrel::setOptOutStatus(false);
}

void AdRewardHandler::OnDestroy()
{
    // A destroyed handler must not be called again (the event outlives it).
    if (m_RewardHandler != nullptr)
        BrandrelManager::remove_unlockedRewardEvent(m_RewardHandler);
    // Back to null, so that a later Start would subscribe anew.
    m_RewardHandler = nullptr;
}

void AdRewardHandler::OnReward(BrandrelReward* reward)
{
    if (reward == nullptr)
        return;
    const std::string key = RewardKey(*reward);
    // The check comes before any currency is added: a receipt delivered again finds its key and
    // changes nothing.
    if (GameStateStore::HasKey(key))
        return;
    if (reward->name != nullptr)
        if (const std::optional<int32_t> kind = KindOfRewardName(scripthost::StringToUtf8(reward->name)))
            GameStateStore::AddCurrency(*kind, reward->quantity);
    // Also a reward that gives nothing is marked as taken.
    GameStateStore::SetInt(key, reward->quantity);
    // Credit and mark belong to the same profile and are saved right away together, so a restart
    // does not bring back one without the other.
    GameStateStore::SaveProfile();
}

void AdRewardHandler::DeclareScriptMembers(scripthost::ClassBuilder<AdRewardHandler>& c)
{
    c.Field<&AdRewardHandler::m_RewardHandler>("rewardHandler", scripthost::kFieldPrivate)
        .Method<&AdRewardHandler::Start>("Start")
        .Method<&AdRewardHandler::OnDestroy>("OnDestroy")
        .Method<&AdRewardHandler::OnReward>("OnReward");
}

void DeclareAnalyticsScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<AnalyticsService>();
    m.Class<NullAnalyticsService>();
    m.Class<ForwardingAnalyticsService>();
    m.Class<AdRewardHandler>();
}
