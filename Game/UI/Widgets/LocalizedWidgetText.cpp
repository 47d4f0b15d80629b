/*
 * Puts the language manager's current string table into widgets and lets the player step to
 * another one. Text flows from the table through a widget's key into a label, an input's
 * placeholder or a sprite name, and the applied table's name is remembered so that a broadcast of
 * the same table is skipped. The selector works the other way round: a click moves its index, and
 * the name at that position goes to the manager. At start it derives the index from the table
 * already in use, waiting for one if need be.
 */
#include "Game/UI/Widgets/LocalizedWidgetText.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/LanguageManager.h"
#include "Game/Flow/StringTable.h"
#include "Game/UI/Toolkit/Controls/UIButtonFeedback.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Input/UICallback.h"
#include "Game/UI/Toolkit/Input/UIInputField.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Platform/ScriptHost/ScriptHostValues.h"

using Toolkit::UIToolkitTools;

namespace
{
// Turns a manager that is no longer present into a plain null, so the callers here need only a
// null test.
LanguageManager* Manager()
{
    LanguageManager* manager = LanguageManager::Instance;
    return UIToolkitTools::IsPresent(manager) ? manager : nullptr;
}

// Compares by content, with null counting as the empty string, so a table without a name matches a
// lastTableName that was never set.
bool SameName(const scripthost::ManagedString* a, const scripthost::ManagedString* b)
{
    const std::u16string empty;
    return (a != nullptr ? a->text : empty) == (b != nullptr ? b->text : empty);
}

// Enables or disables a button together with its collider.
void SetButtonEnabled(Toolkit::UIClickButton* button, bool enabled)
{
    if (UIToolkitTools::IsPresent(button))
        button->set_isClickable(enabled);
}

// Adds the selector's method of that name to the button's clicks, unless it is there already.
void BindClick(Toolkit::UIClickButton* button, LanguageSelector* selector, const char* methodName)
{
    if (!UIToolkitTools::IsPresent(button))
        return;
    // The lookup goes by the name registered in DeclareScriptMembers. Renaming it there without
    // changing the string passed here leaves the button unbound, with no error raised.
    const scripthost::HostMethod* method = selector->GetClass()->FindMethod(methodName, 0);
    if (method != nullptr)
        Toolkit::UICallback::AddFunction(button->GetClickCallbacks(),
                                         Toolkit::UICallbackFunction::ForMethod(selector, method));
}
} // namespace

// ---- LocalizedWidgetText -----------------------------------------------------------------------------------------

void LocalizedWidgetText::Start()
{
    // Set before the manager check, so that a start without a manager still lets later enablings
    // apply the table.
    started = true;
    if (Manager() != nullptr)
        Localize();
}

void LocalizedWidgetText::OnEnable()
{
    // An enabling before Start is skipped because Start applies the table itself. Later ones pick
    // up whatever table is current by then.
    if (started && Manager() != nullptr)
        Localize();
}

void LocalizedWidgetText::OnStringTableChanged(scripthost::ManagedObject* argument)
{
    // Null or an object of another type casts to null and is ignored. The argument serves only for
    // the name test: Localize reads the manager's own table, so the manager must already hold the
    // new one when it broadcasts.
    auto* table = dynamic_cast<StringTable*>(argument);
    if (table != nullptr && !SameName(table->get_name(), lastTableName))
        Localize();
}

void LocalizedWidgetText::Localize()
{
    LanguageManager* manager = Manager();
    if (manager == nullptr || !UIToolkitTools::IsPresent(manager->table))
        return;
    StringTable* table = manager->table;
    auto* widget = GetComponent<Toolkit::UIWidget>();
    auto* label = dynamic_cast<Toolkit::UITextWidget*>(widget);
    auto* sprite = dynamic_cast<Toolkit::UISpriteWidget*>(widget);
    // An empty lastTableName marks the first application, the one time the label still holds its
    // scene text. Later it holds translated text, which would be no use as a key.
    if (flowtext::IsNullOrEmpty(lastTableName) && flowtext::IsNullOrEmpty(key) && label != nullptr)
        key = label->GetText();
    // A key that is still empty gives empty text, so a sprite widget without a key has its sprite
    // name cleared.
    scripthost::ManagedString* text = flowtext::IsNullOrEmpty(key) ? scripthost::NewEmptyString() : table->Get(key);
    if (label != nullptr)
    {
        // The label of a text input shows what is typed: the text becomes the input's placeholder instead.
        // The input takes its label's text as its placeholder when it first refreshes, so it refreshes first.
        auto* input = label->get_gameObject()->GetComponent<Toolkit::UIInputField>();
        // The input must use this very label. With an input that names another one, this stays an
        // ordinary label.
        if (UIToolkitTools::IsPresent(input) && input->textLabel == label)
        {
            input->RefreshLabel();
            input->set_placeholder(text);
            // Refreshes again because the first refresh ran before the new placeholder was set.
            input->RefreshLabel();
        }
        else
            label->SetText(text);
    }
    else if (sprite != nullptr)
    {
        // The table entry is a sprite name here. The snap follows the change so that it works on
        // the new sprite.
        sprite->SetSpriteName(text);
        sprite->SnapToPixels();
    }
    // Reached only when a table was present: an early return above leaves the name empty, and the
    // key can still be taken from the label later.
    lastTableName = table->get_name();
}

void LocalizedWidgetText::DeclareScriptMembers(scripthost::ClassBuilder<LocalizedWidgetText>& c)
{
    c.Field<&LocalizedWidgetText::key>("key")
        .Field<&LocalizedWidgetText::lastTableName>("lastTableName", scripthost::kFieldPrivate)
        .Field<&LocalizedWidgetText::started>("started", scripthost::kFieldPrivate)
        .Method<&LocalizedWidgetText::Start>("Start")
        .Method<&LocalizedWidgetText::OnEnable>("OnEnable")
        .Method<&LocalizedWidgetText::OnStringTableChanged>("OnStringTableChanged")
        .Method<&LocalizedWidgetText::Localize>("Localize");
}

// ---- LanguageSelector --------------------------------------------------------------------------------------------

int32_t LanguageSelector::GetLanguageCount() const
{
    return languages != nullptr ? languages->GetLength() : 0;
}

void LanguageSelector::Select(int32_t i)
{
    // A missing list counts as length 0, so every position is refused here and the list is never
    // read through null.
    if (i < 0 || i >= GetLanguageCount())
        return;
    // The index moves even without a manager, and the buttons follow it.
    index = i;
    if (UIToolkitTools::IsPresent(manager))
        manager->SetLanguage((*languages)[i]);
    // With three languages, position 0 disables the previous button, position 2 the next one, and
    // position 1 neither. A single language disables both.
    SetButtonEnabled(previousButton, i > 0);
    SetButtonEnabled(nextButton, i < GetLanguageCount() - 1);
}

void LanguageSelector::Previous()
{
    if (index > 0)
        Select(index - 1);
}

void LanguageSelector::Next()
{
    // With an empty list the bound is -1, so index 0 does not pass.
    if (index < GetLanguageCount() - 1)
        Select(index + 1);
}

void LanguageSelector::Start()
{
    BindClick(previousButton, this, "Previous");
    BindClick(nextButton, this, "Next");
    manager = Manager();
    if (manager == nullptr)
        return;
    waitingForTable = !UIToolkitTools::IsPresent(manager->table);
    if (!waitingForTable)
        SelectCurrentTable();
}

void LanguageSelector::Update()
{
    if (!waitingForTable || !UIToolkitTools::IsPresent(manager) || !UIToolkitTools::IsPresent(manager->table))
        return;
    // Cleared so that the selection runs once; otherwise Update would keep selecting the current
    // table again.
    waitingForTable = false;
    SelectCurrentTable();
}

// Goes through Select, so the buttons are set and the manager is given the name of the table it
// already has. A name missing from the list leaves index and buttons as they were.
void LanguageSelector::SelectCurrentTable()
{
    // Every matching position is selected in turn: with a name listed twice the last one wins.
    scripthost::ManagedString* current = manager->table->get_name();
    for (int32_t i = 0; i < GetLanguageCount(); ++i)
        if (SameName((*languages)[i], current))
            Select(i);
}

void LanguageSelector::DeclareScriptMembers(scripthost::ClassBuilder<LanguageSelector>& c)
{
    c.Field<&LanguageSelector::previousButton>("previousButton")
        .Field<&LanguageSelector::nextButton>("nextButton")
        .Field<&LanguageSelector::languages>("languages")
        .Field<&LanguageSelector::manager>("manager")
        .Field<&LanguageSelector::index>("index")
        .Field<&LanguageSelector::waitingForTable>("waitingForTable", scripthost::kFieldPrivate)
        .Method<&LanguageSelector::GetIndex>("GetIndex")
        .Method<&LanguageSelector::Select>("Select")
        .Method<&LanguageSelector::Previous>("Previous")
        .Method<&LanguageSelector::Next>("Next")
        .Method<&LanguageSelector::Start>("Start")
        .Method<&LanguageSelector::Update>("Update");
}

void DeclareLocalizationScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<LocalizedWidgetText>();
    m.Class<LanguageSelector>();
}
