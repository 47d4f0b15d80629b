#pragma once
// LanguageManager: the scene singleton that chooses the language (the stored choice, or on first start the
// device's system language), loads that language's StringTable from the resources and builds it. Every
// user-visible text of the game is looked up on LanguageManager.Instance's table.

#include "Game/Flow/StringTable.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <string>

class LanguageManager : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(LanguageManager, ZorvaEngine::MonoBehaviour, "", "LanguageManager")
  public:
    static LanguageManager* Instance;
    StringTable* table = nullptr;

    // The table name a system-language code selects: codes 1, 6, 14, 21, 22, 23, 28, 30, 34 and 37 their own,
    // every other code the default language.
    static const char* LanguageForSystemLanguage(int32_t code);
    // The stored language; else the system language's, stored before it is returned.
    static scripthost::ManagedString* GetLanguage();
    // Loads and makes current the table of that language (nothing without a table, or when it is current; a
    // missing table only warns).
    void SetLanguage(scripthost::ManagedString* name);
    // On runtime platform 2 the tables folder's name alone, else the resources folder, a slash and that name.
    static scripthost::ManagedString* TablePath();
    // The current table's text for the key ("[key]" without a table).
    static std::string Text(const std::string& key);

    void Awake();
    void OnDestroy();
    static void DeclareScriptMembers(scripthost::ClassBuilder<LanguageManager>& c);

  private:
    static StringTable* LoadTable(const std::string& language);
};
