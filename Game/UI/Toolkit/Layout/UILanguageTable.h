#pragma once
// UILanguageTable: the toolkit's localisation service. One table, kept across scene loads, holds the texts
// of the active language (key to text), loads a language from a text asset of "key = text" lines, keeps the
// chosen language in the player preferences and, after each load, sends OnLanguageChanged (argument the
// table) through every enabled interface root. UITextAssetReader reads the lines and pairs of a language file.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Toolkit
{
class UITextAssetReader
{
  public:
    using Pairs = std::unordered_map<std::string, std::string>;

    explicit UITextAssetReader(std::string bytes, bool present = true) : data(std::move(bytes)), hasData(present) {}
    // Over the bytes of a text asset (no data when the asset is missing).
    static UITextAssetReader ForAsset(ZorvaEngine::TextAsset* asset);

    bool HasMore() const { return hasData && position < static_cast<int32_t>(data.size()); }
    // The UTF-8 text of count bytes from start; invalid sequences become U+FFFD.
    static std::string DecodeRange(std::string_view bytes, int32_t start, int32_t count);
    // The next line, skipping any bytes below 32 before it; false at the end of the data.
    bool NextLine(std::string& line);
    Pairs ReadKeyValuePairs();

    std::string data;
    bool hasData = true;
    int32_t position = 0;
};

class UILanguageTable : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UILanguageTable, ZorvaEngine::MonoBehaviour, "Toolkit", "UILanguageTable")
  public:
    scripthost::ManagedString* initialLanguage = nullptr; // DefaultLanguageName when none is set
    scripthost::ArrayOf<ZorvaEngine::TextAsset*>* languageAssets = nullptr;
    UITextAssetReader::Pairs entries;
    scripthost::ManagedString* activeLanguage = nullptr;

    static UILanguageTable* current;

    static bool HasInstance();
    static UILanguageTable* GetInstance();
    scripthost::ManagedString* GetLanguage() { return activeLanguage; }
    void SetLanguage(scripthost::ManagedString* name);
    void LoadLanguage(ZorvaEngine::TextAsset* asset);
    // Loads the pairs read from a file under the language name given (what LoadLanguage does after reading).
    void LoadEntries(scripthost::ManagedString* name, UITextAssetReader::Pairs pairs);
    std::string Lookup(const std::string& key) const;
    scripthost::ManagedString* Lookup(scripthost::ManagedString* key);
    static std::string Translate(const std::string& key);

    void Awake();
    void OnEnable();
    void OnDestroy();

    static void DeclareScriptMembers(scripthost::ClassBuilder<UILanguageTable>& c);
};
} // namespace Toolkit
