/*
 * Picks a language name, loads the string table of that name from the resources and tells the UI
 * roots about it. Awake does this at start-up, falling back to the default table, and SetLanguage
 * repeats it when another language is chosen. Both build the table and apply its fonts before they
 * broadcast the change. Text is the static way in for lookups and works through the live
 * singleton.
 */
#include "Game/Flow/LanguageManager.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameConstants.h"
#include "Game/UI/Toolkit/Layout/UIRootScaler.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

LanguageManager* LanguageManager::Instance = nullptr;

namespace
{
struct LanguageCode
{
    int32_t code;
    const char* language;
};
// The languages with a table of their own, by the engine's system-language numbers.
constexpr LanguageCode kLanguageTables[] = {
    {1, "Arabic"},  {6, "Chinese"},     {14, "French"},  {21, "Italian"}, {22, "Japanese"},
    {23, "Korean"}, {28, "Portuguese"}, {30, "Russian"}, {34, "Spanish"}, {37, "Turkish"},
};
constexpr const char* kResourcesFolder = "Resources";
constexpr int32_t kTablePathBarePlatform = 2;

} // namespace

const char* LanguageManager::LanguageForSystemLanguage(int32_t code)
{
    for (const LanguageCode& entry : kLanguageTables)
        if (entry.code == code)
            return entry.language;
    return GameConstants::kDefaultLanguage;
}

scripthost::ManagedString* LanguageManager::GetLanguage()
{
    // The stored choice wins over the device. Since the first result is stored too, a later change
    // of the device's system language has no effect while that preference exists.
    scripthost::ManagedString* key = flowtext::Str(GameConstants::kLanguagePreferenceKey);
    if (ZorvaEngine::PlayerPrefs::HasKey(key))
        return ZorvaEngine::PlayerPrefs::GetString(key);
    scripthost::ManagedString* language =
        flowtext::Str(LanguageForSystemLanguage(ZorvaEngine::Application::get_systemLanguage()));
    ZorvaEngine::PlayerPrefs::SetString(key, language);
    return language;
}

StringTable* LanguageManager::LoadTable(const std::string& language)
{
    const std::string path = std::string(GameConstants::kStringTablesFolder) + "/" + language;
    // The cast gives null both for a missing resource and for one of another type, so callers test
    // the result with IsLive.
    return dynamic_cast<StringTable*>(
        ZorvaEngine::Resources::Load(flowtext::Str(path), ZorvaEngine::TypeOf<StringTable>()));
}

void LanguageManager::SetLanguage(scripthost::ManagedString* name)
{
    // The current language is known by its table's resource name, so choosing it again neither
    // reloads nor broadcasts.
    if (!flowtext::IsLive(table) || name == nullptr || flowtext::Utf8(table->get_name()) == flowtext::Utf8(name))
        return;
    // Loading comes before the preference is written, so an unknown language leaves both the
    // stored choice and the current table as they were.
    StringTable* loaded = LoadTable(flowtext::Utf8(name));
    if (!flowtext::IsLive(loaded))
    {
        ZorvaEngine::Debug::LogWarning("There is no string table for the language " + flowtext::Utf8(name));
        return;
    }
    ZorvaEngine::PlayerPrefs::SetString(flowtext::Str(GameConstants::kLanguagePreferenceKey), name);
    table = loaded;
    table->Build();
    table->ApplyFonts();
    // The broadcast comes last because receivers may look up their texts at once, and Text already
    // reads the new table by then.
    Toolkit::UIRootScaler::BroadcastToRoots(GameConstants::kStringTableChangedMessage, table);
}

scripthost::ManagedString* LanguageManager::TablePath()
{
    if (ZorvaEngine::Application::get_platform() == kTablePathBarePlatform)
        return flowtext::Str(GameConstants::kStringTablesFolder);
    return flowtext::Str(std::string(kResourcesFolder) + "/" + GameConstants::kStringTablesFolder);
}

std::string LanguageManager::Text(const std::string& key)
{
    if (flowtext::IsLive(Instance) && flowtext::IsLive(Instance->table))
        return Instance->table->Lookup(key);
    // Without a table the key \"play\" gives \"[play]\", which shows up on screen as untranslated,
    // while an empty key gives an empty text and not \"[]\".
    return key.empty() ? std::string() : "[" + key + "]";
}

void LanguageManager::Awake()
{
    // The first live manager wins; a later one leaves Instance alone and loads no table of its
    // own.
    if (flowtext::IsLive(Instance))
        return;
    Instance = this;
    const std::string language = flowtext::Utf8(GetLanguage());
    table = LoadTable(language);
    if (!flowtext::IsLive(table))
    {
        ZorvaEngine::Debug::LogWarning("There is no string table for the language " + language +
                                       "; the default table is used");
        // The fallback is not written to the preferences, so the next start tries the stored
        // language again.
        table = LoadTable(GameConstants::kDefaultLanguage);
    }
    if (!flowtext::IsLive(table))
    {
        ZorvaEngine::Debug::LogWarning("There is no default string table");
        // From here Text answers bracketed keys, and SetLanguage returns early because it needs a
        // live table to replace.
        table = nullptr;
        return;
    }
    table->Build();
    table->ApplyFonts();
    Toolkit::UIRootScaler::BroadcastToRoots(GameConstants::kStringTableChangedMessage, table);
}

void LanguageManager::OnDestroy()
{
    // A manager that Awake turned away is not the Instance, so destroying it leaves the active one
    // registered.
    if (Instance == this)
        Instance = nullptr;
}

void LanguageManager::DeclareScriptMembers(scripthost::ClassBuilder<LanguageManager>& c)
{
    c.Field<&LanguageManager::Instance>("Instance", scripthost::kFieldPrivate)
        .Field<&LanguageManager::table>("table", scripthost::kFieldPrivate)
        .Method<&LanguageManager::GetLanguage>("GetLanguage")
        .Method<&LanguageManager::SetLanguage>("SetLanguage")
        .Method<&LanguageManager::TablePath>("TablePath")
        .Method<&LanguageManager::Awake>("Awake")
        .Method<&LanguageManager::OnDestroy>("OnDestroy");
}
