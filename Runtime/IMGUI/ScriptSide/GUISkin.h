#pragma once
// ZorvaEngine.GUISkin: a scripted asset holding a font, the 20 styles every control kind draws with, an array
// of custom styles and the text cursor settings, with lookup of styles by name. The 20 slots are entered in
// the name table under their fixed names (kGUISkinSlotNames; the controls that find a slot's companions by
// name, "<slot>thumb" and the like, use the same table), then the custom styles under their own names, a
// later entry replacing an earlier one; names are compared ordinally, ignoring case.
//
// ZorvaEngine.GUISettings: a skin's cursor colour, blink period (negative: the platform's) and selection
// colour.
//
// The built-in skin 0 ("GameSkin/GameSkin.guiskin", written by the content builder) is a GUISkin behaviour of
// the engine's script asset "GUISkin". Main thread only, like all GUI code.

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/GUIStyleAPI.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/SmallScriptTypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ZorvaEngine
{
class Font;

class GUISettings : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(GUISettings, scripthost::ManagedObject, "ZorvaEngine", "GUISettings")
  public:
    // Stored only (double-click and triple-click selection in other hosts).
    bool firstOption = true;
    bool secondOption = true;
    Color cursorColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    float cursorFlashSpeed = -1.0f; // seconds
    Color selectionColor = Color(0.5f, 0.5f, 1.0f, 1.0f);

    static GUISettings* Create();
    Color get_cursorColor() { return cursorColor; }
    // The field when it is 0 or more, else the platform's period.
    float get_cursorFlashSpeed();
    Color get_selectionColor() { return selectionColor; }
    static void DeclareScriptMembers(scripthost::ClassBuilder<GUISettings>& c);
};

constexpr int kGUISkinSlotCount = 20;
// The names the slots are entered under, in slot order (box first, scroll view last).
extern const char* const kGUISkinSlotNames[kGUISkinSlotCount];

class GUISkin : public ScriptableObject
{
    ZORVA_SCRIPT_CLASS(GUISkin, ScriptableObject, "ZorvaEngine", "GUISkin")
  public:
    // Serialized script fields (public, so the field serializer writes them), in order.
    Font* m_Font = nullptr;
    GUIStyle* m_box = nullptr;
    GUIStyle* m_button = nullptr;
    GUIStyle* m_toggle = nullptr;
    GUIStyle* m_label = nullptr;
    GUIStyle* m_textField = nullptr;
    GUIStyle* m_textArea = nullptr;
    GUIStyle* m_window = nullptr;
    GUIStyle* m_horizontalSlider = nullptr;
    GUIStyle* m_horizontalSliderThumb = nullptr;
    GUIStyle* m_verticalSlider = nullptr;
    GUIStyle* m_verticalSliderThumb = nullptr;
    GUIStyle* m_horizontalScrollbar = nullptr;
    GUIStyle* m_horizontalScrollbarThumb = nullptr;
    GUIStyle* m_horizontalScrollbarLeftButton = nullptr;
    GUIStyle* m_horizontalScrollbarRightButton = nullptr;
    GUIStyle* m_verticalScrollbar = nullptr;
    GUIStyle* m_verticalScrollbarThumb = nullptr;
    GUIStyle* m_verticalScrollbarUpButton = nullptr;
    GUIStyle* m_verticalScrollbarDownButton = nullptr;
    GUIStyle* m_ScrollView = nullptr;
    scripthost::ArrayOf<GUIStyle*>* m_CustomStyles = nullptr;
    GUISettings* m_Settings = nullptr;

    // "new GUISkin()": new settings, the scriptable object's engine object, one empty custom entry.
    void Construct();
    static GUISkin* Create();
    // The enable hook of scripted assets.
    void OnEnable();

    Font* get_font() { return m_Font; }
    void set_font(Font* value);
    // Slot 0 (box) to 19 (scroll view); outside that null, and setting does nothing.
    GUIStyle* GetSlot(int index);
    void SetSlot(int index, GUIStyle* style);
    GUIStyle* get_boxStyle() { return m_box; }
    void set_boxStyle(GUIStyle* value) { SetSlot(0, value); }
    GUIStyle* get_buttonStyle() { return m_button; }
    void set_buttonStyle(GUIStyle* value) { SetSlot(1, value); }
    GUIStyle* get_toggleStyle() { return m_toggle; }
    void set_toggleStyle(GUIStyle* value) { SetSlot(2, value); }
    GUIStyle* get_labelStyle() { return m_label; }
    void set_labelStyle(GUIStyle* value) { SetSlot(3, value); }
    GUIStyle* get_textFieldStyle() { return m_textField; }
    GUIStyle* get_textAreaStyle() { return m_textArea; }
    GUIStyle* get_windowStyle() { return m_window; }
    GUIStyle* get_horizontalScrollbarStyle() { return m_horizontalScrollbar; }
    GUIStyle* get_verticalScrollbarStyle() { return m_verticalScrollbar; }
    GUIStyle* get_scrollViewStyle() { return m_ScrollView; }
    scripthost::ArrayOf<GUIStyle*>* get_customStyles() { return m_CustomStyles; }
    void set_customStyles(scripthost::ArrayOf<GUIStyle*>* value);
    GUISettings* get_settings() { return m_Settings; }

    void Rebuild();
    void BuildNameTable();
    // The style of that name or null (a destroyed skin logs an error and finds nothing).
    GUIStyle* FindStyleByName(scripthost::ManagedString* name);
    // The style of that name, else the error style with a warning naming the style, the skin and the event.
    GUIStyle* GetStyleByName(scripthost::ManagedString* name);
    // The C++ forms.
    GUIStyle* FindStyle(const char* name);
    GUIStyle* GetStyle(const char* name);
    // Makes this the current skin and its font the default font, then tells activeSkinChanged.
    void MakeActive();
    // The styles of the name table (built when missing), in name order.
    std::vector<GUIStyle*> GetStyles();

    static GUISkin* get_current() { return s_Current; }
    // Stretches vertically and has red text; returned for missing names.
    static GUIStyle* get_errorStyle();
    static void (*activeSkinChanged)();

    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<GUISkin>& c);

  private:
    using NameTable = std::map<std::u16string, GUIStyle*>;
    std::unique_ptr<NameTable> m_NameTable;

    static GUISkin* s_Current;
    static GUIStyle* s_ErrorStyle;
};

// The script-facing members of GUIStyle that read skins and contents (GUIStyle.FromName, Draw without a
// content), added to the engine's GUIStyle class.
void DeclareGUIStyleSkinMembers(scripthost::ClassBuilder<GUIStyle>& c);
} // namespace ZorvaEngine
