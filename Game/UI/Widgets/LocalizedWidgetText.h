#pragma once
// LocalizedWidgetText: placed beside a toolkit widget, it writes the text of its string-table key into the
// widget: a text label's text (the placeholder of a text input whose label it is), or a sprite widget's
// sprite name (so that a picture can differ per language).
// It applies the current table at start, at every enabling after start, and when the language manager's
// "OnStringTableChanged" broadcast brings a table other than the one it last applied. A label whose scene
// text is the key itself needs no key: the text is taken as the key before the first table is applied.
//
// LanguageSelector: the settings control whose previous and next buttons step through a list of language
// tables and switch the language manager to the chosen one; a button is disabled (with its collider) at the
// end of the list it points to.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

class LanguageManager;
class StringTable;

namespace Toolkit
{
class UIClickButton;
}

class LocalizedWidgetText : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(LocalizedWidgetText, ZorvaEngine::MonoBehaviour, "", "LocalizedWidgetText")
  public:
    scripthost::ManagedString* key = nullptr;
    // The name of the table last applied; empty until the first.
    scripthost::ManagedString* lastTableName = nullptr;
    bool started = false;

    void Start();
    void OnEnable();
    // The language manager's broadcast with its new table.
    void OnStringTableChanged(scripthost::ManagedObject* table);
    // Applies the language manager's current table; nothing without a manager or a table.
    void Localize();

    static void DeclareScriptMembers(scripthost::ClassBuilder<LocalizedWidgetText>& c);
};

class LanguageSelector : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(LanguageSelector, ZorvaEngine::MonoBehaviour, "", "LanguageSelector")
  public:
    Toolkit::UIClickButton* previousButton = nullptr;
    Toolkit::UIClickButton* nextButton = nullptr;
    // The language tables' names in display order.
    scripthost::ArrayOf<scripthost::ManagedString*>* languages = nullptr;
    LanguageManager* manager = nullptr;
    int32_t index = 0;
    bool waitingForTable = false;

    int32_t GetIndex() const { return index; }
    int32_t GetLanguageCount() const;
    // Selects position i: the manager loads that language; the buttons show whether there is more to step to.
    void Select(int32_t i);
    void Previous();
    void Next();
    // Binds the buttons' clicks to Previous and Next, then selects the position of the current table. The
    // language manager changes languages only once it has a table: until then the selector waits (Update).
    void Start();
    void Update();

    static void DeclareScriptMembers(scripthost::ClassBuilder<LanguageSelector>& c);

  private:
    void SelectCurrentTable();
};

void DeclareLocalizationScriptClasses(scripthost::ModuleBuilder& m);
