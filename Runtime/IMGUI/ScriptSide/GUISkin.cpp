/*
 * Holds a GUI skin's built-in and custom styles and finds them by name, ignoring case. Enabling a
 * skin or setting its font, a slot or its custom styles rebuilds a name table, and lookups build
 * the table themselves if there is none yet. A name that is not found gives an error style shared
 * by all skins, so drawing code can go on. MakeActive sets the current skin, which
 * GUIStyle::FromName then searches.
 */
#include "Runtime/IMGUI/ScriptSide/GUISkin.h"

#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/IMGUI/ScriptSide/Event.h"
#include "Runtime/IMGUI/ScriptSide/GUIContent.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"
#include "Runtime/ScriptInterface/TextAPI.h"

#include <cwctype>

namespace ZorvaEngine
{
// Entry i names the slot at entry i of kSlots, so the two lists must keep the same order and
// length. BuildNameTable uses these both as lookup keys and as the names it writes into the
// styles.
const char* const kGUISkinSlotNames[kGUISkinSlotCount] = {"box",
                                                          "button",
                                                          "toggle",
                                                          "label",
                                                          "textfield",
                                                          "textarea",
                                                          "window",
                                                          "horizontalslider",
                                                          "horizontalsliderthumb",
                                                          "verticalslider",
                                                          "verticalsliderthumb",
                                                          "horizontalscrollbar",
                                                          "horizontalscrollbarthumb",
                                                          "horizontalscrollbarleftbutton",
                                                          "horizontalscrollbarrightbutton",
                                                          "verticalscrollbar",
                                                          "verticalscrollbarthumb",
                                                          "verticalscrollbarupbutton",
                                                          "verticalscrollbardownbutton",
                                                          "scrollview"};

namespace
{
using scripthost::InternalCallSite;

// Bound by name to the engine's own value, used when a skin's settings give none.
const InternalCallSite<float()> s_GetCursorFlashSpeed("ZorvaEngine.GUISettings::Internal_GetCursorFlashSpeed");

// Pointers to members let a slot be read or set by index. A change of order here needs the same
// change in kGUISkinSlotNames, or styles are found under the wrong names.
GUIStyle* GUISkin::*const kSlots[kGUISkinSlotCount] = {&GUISkin::m_box,
                                                       &GUISkin::m_button,
                                                       &GUISkin::m_toggle,
                                                       &GUISkin::m_label,
                                                       &GUISkin::m_textField,
                                                       &GUISkin::m_textArea,
                                                       &GUISkin::m_window,
                                                       &GUISkin::m_horizontalSlider,
                                                       &GUISkin::m_horizontalSliderThumb,
                                                       &GUISkin::m_verticalSlider,
                                                       &GUISkin::m_verticalSliderThumb,
                                                       &GUISkin::m_horizontalScrollbar,
                                                       &GUISkin::m_horizontalScrollbarThumb,
                                                       &GUISkin::m_horizontalScrollbarLeftButton,
                                                       &GUISkin::m_horizontalScrollbarRightButton,
                                                       &GUISkin::m_verticalScrollbar,
                                                       &GUISkin::m_verticalScrollbarThumb,
                                                       &GUISkin::m_verticalScrollbarUpButton,
                                                       &GUISkin::m_verticalScrollbarDownButton,
                                                       &GUISkin::m_ScrollView};

// Ordinal comparison ignoring case: each UTF-16 unit upper-cased on its own, as the invariant culture does.
std::u16string NameKey(const std::u16string& name)
{
    std::u16string key(name);
    // Units from 0xD800 up stay as they are, so the halves of surrogate pairs are not altered.
    // "Button" and "button" both become "BUTTON".
    for (char16_t& unit : key)
        if (unit < 0xD800)
            unit = static_cast<char16_t>(std::towupper(static_cast<wint_t>(unit)));
    return key;
}

// A null name becomes the empty key, so a null and an empty name find the same entry.
std::u16string NameKey(scripthost::ManagedString* name)
{
    return name != nullptr ? NameKey(name->text) : std::u16string();
}

std::string Utf8(scripthost::ManagedString* text)
{
    return text != nullptr ? scripthost::StringToUtf8(text) : std::string();
}

// Used in the warning about a missing style, which can also come up while no event is being
// handled; hence the text for null.
std::string CurrentEventTypeName()
{
    Event* current = Event::get_currentEvent();
    return current != nullptr ? std::string(EventTypeToString(current->get_type()).c_str()) : std::string("(no event)");
}
} // namespace

// --- GUISettings ---

GUISettings* GUISettings::Create()
{
    return static_cast<GUISettings*>(scripthost::Heap::NewObject(&scripthost::ClassOf<GUISettings>()));
}

float GUISettings::get_cursorFlashSpeed()
{
    // A negative speed means that the engine's value is used: -1 asks the engine, while 0 is a
    // setting of its own and is returned as it is.
    if (cursorFlashSpeed >= 0.0f)
        return cursorFlashSpeed;
    return scripthost::InvokeStaticFloatInternalCall(s_GetCursorFlashSpeed);
}

void GUISettings::DeclareScriptMembers(scripthost::ClassBuilder<GUISettings>& c)
{
    using C = GUISettings;
    c.Field<&C::firstOption>("firstOption")
        .Field<&C::secondOption>("secondOption")
        .Field<&C::cursorColor>("cursorColor")
        .Field<&C::cursorFlashSpeed>("cursorFlashSpeed")
        .Field<&C::selectionColor>("selectionColor")
        .Method<&C::get_cursorColor>("get_cursorColor")
        .Method<&C::get_cursorFlashSpeed>("get_cursorFlashSpeed")
        .Method<&C::get_selectionColor>("get_selectionColor");
}

// --- GUISkin ---

GUISkin* GUISkin::s_Current = nullptr;
// Shared by all skins and made on first use; read it through get_errorStyle, since it can be null.
GUIStyle* GUISkin::s_ErrorStyle = nullptr;
// Room for a single listener, which may be null; setting another one replaces the first.
void (*GUISkin::activeSkinChanged)() = nullptr;

void GUISkin::Construct()
{
    m_Settings = GUISettings::Create();
    ScriptableObject::Construct();
    // The array starts with one entry. BuildNameTable skips entries that are null, so it need not
    // be filled.
    m_CustomStyles = scripthost::NewArrayOf<GUIStyle*>(&scripthost::ClassOf<GUIStyle>(), 1);
}

// NewObject does not stand in for the constructor here: Construct has to follow, or the skin has
// neither settings nor a custom style array.
GUISkin* GUISkin::Create()
{
    auto* skin = static_cast<GUISkin*>(scripthost::Heap::NewObject(&scripthost::ClassOf<GUISkin>()));
    skin->Construct();
    return skin;
}

void GUISkin::OnEnable()
{
    Rebuild();
}

void GUISkin::set_font(Font* value)
{
    // The default font follows at once only if this skin is the current one; for another skin,
    // MakeActive passes the font on later.
    m_Font = value;
    if (s_Current == this)
        GUIStyle::SetDefaultFont(m_Font);
    Rebuild();
}

GUIStyle* GUISkin::GetSlot(int index)
{
    // An index out of range gives null instead of reading past the table.
    return index >= 0 && index < kGUISkinSlotCount ? this->*kSlots[index] : nullptr;
}

// An index out of range is ignored. A null style is allowed: the rebuild puts a new style in its
// place, so the slot does not stay null.
void GUISkin::SetSlot(int index, GUIStyle* style)
{
    if (index < 0 || index >= kGUISkinSlotCount)
        return;
    this->*kSlots[index] = style;
    Rebuild();
}

// Keeps the array itself, so entries changed in it later are found by name only after another
// rebuild.
void GUISkin::set_customStyles(scripthost::ArrayOf<GUIStyle*>* value)
{
    m_CustomStyles = value;
    Rebuild();
}

// A missing array is only logged, and the table is still built from the slots.
void GUISkin::Rebuild()
{
    if (m_CustomStyles == nullptr)
        Debug::Log("The skin's custom styles are missing: only its 20 slots can be found by name");
    BuildNameTable();
}

// Fills empty slots, enters slots and then custom styles under their keys, and swaps in the
// finished table. It also renames the slot styles and sets up the error style, so it changes more
// than the table.
void GUISkin::BuildNameTable()
{
    // Has to run first, as the loop below calls set_name on every slot's style.
    for (GUIStyle* GUISkin::*slot : kSlots)
        if (this->*slot == nullptr)
            this->*slot = GUIStyle::Create();
    auto table = std::make_unique<NameTable>();
    for (int i = 0; i < kGUISkinSlotCount; ++i)
    {
        scripthost::ManagedString* name = scripthost::NewStringFromUtf8(kGUISkinSlotNames[i]);
        GUIStyle* style = this->*kSlots[i];
        (*table)[NameKey(name)] = style;
        // A style put in a slot loses its own name: one called "MyButton" in slot 1 becomes
        // "button". If it is also in the custom array, it is entered there under the new name,
        // because the slots are done first.
        style->set_name(name);
    }
    // Custom styles come last and so win a clash: one called "Button" is what a search for
    // "button" finds, though GetSlot(1) still returns the slot's style. Among custom styles with
    // the same name, the last one wins.
    if (m_CustomStyles != nullptr)
        for (int32_t i = 0; i < m_CustomStyles->GetLength(); ++i)
            if (GUIStyle* custom = (*m_CustomStyles)[i])
                (*table)[NameKey(custom->get_name())] = custom;
    m_NameTable = std::move(table);
    // Every rebuild of any skin sets the shared style to red text and stretched height again,
    // which undoes changes made to these two in between.
    GUIStyle* error = get_errorStyle();
    error->set_stretchHeight(true);
    error->get_normal()->set_textColor(Color(1.0f, 0.0f, 0.0f, 1.0f));
}

GUIStyle* GUISkin::FindStyleByName(scripthost::ManagedString* name)
{
    // This comparison also holds for an object that the engine has destroyed while its script side
    // still exists, so it is not a plain pointer test.
    if (Object::op_Equality(this, nullptr))
    {
        Debug::LogError("A destroyed skin was searched for the style '" + Utf8(name) + "'");
        return nullptr;
    }
    // Covers a search made before anything has built the table.
    if (m_NameTable == nullptr)
        BuildNameTable();
    const auto found = m_NameTable->find(NameKey(name));
    return found != m_NameTable->end() ? found->second : nullptr;
}

// Never returns null: a miss logs the name, skin and event type and gives the error style. Use
// FindStyleByName where a missing style is expected, as it returns null without that warning.
GUIStyle* GUISkin::GetStyleByName(scripthost::ManagedString* name)
{
    if (GUIStyle* style = FindStyleByName(name))
        return style;
    Debug::LogWarning("Unable to find style '" + Utf8(name) + "' in skin '" + Utf8(get_name()) + "' " +
                      CurrentEventTypeName());
    return get_errorStyle();
}

GUIStyle* GUISkin::FindStyle(const char* name)
{
    return FindStyleByName(scripthost::NewStringFromUtf8(name));
}

GUIStyle* GUISkin::GetStyle(const char* name)
{
    return GetStyleByName(scripthost::NewStringFromUtf8(name));
}

void GUISkin::MakeActive()
{
    // Set before the listener is called, so that the listener already sees the new current skin.
    s_Current = this;
    GUIStyle::SetDefaultFont(m_Font);
    if (activeSkinChanged != nullptr)
        activeSkinChanged();
}

// Lists the table's values, not the slots: a slot style whose name a custom style has taken is
// left out, and a style held in two slots appears twice.
std::vector<GUIStyle*> GUISkin::GetStyles()
{
    if (m_NameTable == nullptr)
        BuildNameTable();
    std::vector<GUIStyle*> styles;
    styles.reserve(m_NameTable->size());
    for (const auto& entry : *m_NameTable)
        styles.push_back(entry.second);
    return styles;
}

// The host clears static fields when it stops, so the style is made again on the next first use.
GUIStyle* GUISkin::get_errorStyle()
{
    if (s_ErrorStyle == nullptr)
        s_ErrorStyle = GUIStyle::Create();
    return s_ErrorStyle;
}

// The table is native memory, so its styles are marked here. It may be the last holder of a style,
// for example when a custom array entry has been replaced but the table not yet rebuilt.
void GUISkin::TraceExtraReferences(scripthost::Tracer& tracer)
{
    ScriptableObject::TraceExtraReferences(tracer);
    if (m_NameTable != nullptr)
        for (const auto& entry : *m_NameTable)
            tracer.Mark(entry.second);
}

// Scripts find members by these strings, so renaming a C++ member must leave its string alone. The
// two statics go by other names, "currentSkin" and "errorStyle".
void GUISkin::DeclareScriptMembers(scripthost::ClassBuilder<GUISkin>& c)
{
    using C = GUISkin;
    using Name = GUIStyle* (C::*)(scripthost::ManagedString*);
    c.Field<&C::m_Font>("m_Font")
        .Field<&C::m_box>("m_box")
        .Field<&C::m_button>("m_button")
        .Field<&C::m_toggle>("m_toggle")
        .Field<&C::m_label>("m_label")
        .Field<&C::m_textField>("m_textField")
        .Field<&C::m_textArea>("m_textArea")
        .Field<&C::m_window>("m_window")
        .Field<&C::m_horizontalSlider>("m_horizontalSlider")
        .Field<&C::m_horizontalSliderThumb>("m_horizontalSliderThumb")
        .Field<&C::m_verticalSlider>("m_verticalSlider")
        .Field<&C::m_verticalSliderThumb>("m_verticalSliderThumb")
        .Field<&C::m_horizontalScrollbar>("m_horizontalScrollbar")
        .Field<&C::m_horizontalScrollbarThumb>("m_horizontalScrollbarThumb")
        .Field<&C::m_horizontalScrollbarLeftButton>("m_horizontalScrollbarLeftButton")
        .Field<&C::m_horizontalScrollbarRightButton>("m_horizontalScrollbarRightButton")
        .Field<&C::m_verticalScrollbar>("m_verticalScrollbar")
        .Field<&C::m_verticalScrollbarThumb>("m_verticalScrollbarThumb")
        .Field<&C::m_verticalScrollbarUpButton>("m_verticalScrollbarUpButton")
        .Field<&C::m_verticalScrollbarDownButton>("m_verticalScrollbarDownButton")
        .Field<&C::m_ScrollView>("m_ScrollView")
        .Field<&C::m_CustomStyles>("m_CustomStyles")
        .Field<&C::m_Settings>("m_Settings")
        .Field<&C::s_Current>("currentSkin", scripthost::kFieldPrivate)
        .Field<&C::s_ErrorStyle>("errorStyle", scripthost::kFieldPrivate)
        .Method<&C::Construct>(".ctor")
        .Method<&C::OnEnable>("OnEnable")
        .Method<&C::get_font>("get_font")
        .Method<&C::set_font>("set_font")
        .Method<&C::get_boxStyle>("get_boxStyle")
        .Method<&C::set_boxStyle>("set_boxStyle")
        .Method<&C::get_buttonStyle>("get_buttonStyle")
        .Method<&C::set_buttonStyle>("set_buttonStyle")
        .Method<&C::get_toggleStyle>("get_toggleStyle")
        .Method<&C::set_toggleStyle>("set_toggleStyle")
        .Method<&C::get_labelStyle>("get_labelStyle")
        .Method<&C::set_labelStyle>("set_labelStyle")
        .Method<&C::get_textFieldStyle>("get_textFieldStyle")
        .Method<&C::get_textAreaStyle>("get_textAreaStyle")
        .Method<&C::get_windowStyle>("get_windowStyle")
        .Method<&C::get_horizontalScrollbarStyle>("get_horizontalScrollbarStyle")
        .Method<&C::get_verticalScrollbarStyle>("get_verticalScrollbarStyle")
        .Method<&C::get_scrollViewStyle>("get_scrollViewStyle")
        .Method<&C::get_customStyles>("get_customStyles")
        .Method<&C::set_customStyles>("set_customStyles")
        .Method<&C::get_settings>("get_settings")
        .Method<&C::Rebuild>("Rebuild")
        .Method<&C::BuildNameTable>("BuildNameTable")
        .Method<static_cast<Name>(&C::FindStyleByName)>("FindStyleByName")
        .Method<static_cast<Name>(&C::GetStyleByName)>("GetStyleByName")
        .Method<&C::MakeActive>("MakeActive")
        .Method<&C::get_errorStyle>("get_errorStyle");
}

// --- GUIStyle's members over skins and contents ---

void GUIStyle::Draw(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
{
    // Draws the style with no content by passing the shared empty content to the full Draw.
    Draw(position, GUIContent::get_none(), isHover, isActive, on, hasKeyboardFocus);
}

GUIStyle* GUIStyle::FromName(scripthost::ManagedString* name)
{
    GUISkin* skin = GUISkin::get_current();
    // The second test catches a current skin that has been destroyed but is still pointed to.
    // Either way the caller gets the error style, not null.
    if (skin == nullptr || Object::op_Equality(skin, nullptr))
    {
        Debug::LogError("There is no current skin to find the style '" + Utf8(name) + "' in");
        return GUISkin::get_errorStyle();
    }
    return skin->GetStyleByName(name);
}

// Adds to GUIStyle's script class the two members defined in this part; the cast picks the Draw
// overload without content.
void DeclareGUIStyleSkinMembers(scripthost::ClassBuilder<GUIStyle>& c)
{
    using DrawLooks = void (GUIStyle::*)(Rect, bool, bool, bool, bool);
    c.Method<static_cast<DrawLooks>(&GUIStyle::Draw)>("Draw").Method<&GUIStyle::FromName>("FromName");
}
} // namespace ZorvaEngine
