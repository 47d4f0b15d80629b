#pragma once
// ZorvaEngine.GUIStyle, ZorvaEngine.GUIStyleState and ZorvaEngine.RectOffset as the engine declares them: each
// keeps the address of its native record (Runtime/IMGUI/Base/GUIStyle.h) as its one native field, so script
// fields of these classes store the engine's records. The constructor makes the record through the "Init"
// internal call and the finaliser frees it through "Cleanup"; everything else goes through the internal calls
// of GUIStyleBindings.h. The script-side members of the style classes are the script GUI's.

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/Mono/Serialization/ScriptFieldEngineValues.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/Math/Rect.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"

#include <cstdint>

namespace ZorvaEngine
{
class RectOffset;
class GUIStyleState;

// Internal_Draw's argument record (36 bytes): the flags are 0 or 1.
struct InternalDrawArguments
{
    intptr_t style;
    Rect position;
    int32_t isHover;
    int32_t isActive;
    int32_t on;
    int32_t hasKeyboardFocus;
};

class GUIStyle : public ScriptingNativeValueObject
{
    ZORVA_SCRIPT_CLASS(GUIStyle, scripthost::ManagedObject, "ZorvaEngine", "GUIStyle")
  public:
    // The wrappers of state slot 0 and of offset slots 1 (margin) and 2 (padding), each made on first read and
    // kept; they belong to this style.
    GUIStyleState* m_Normal = nullptr;
    RectOffset* m_Margin = nullptr;
    RectOffset* m_Padding = nullptr;

    void Construct();
    void Finalize();
    static GUIStyle* Create();

    // The shared empty style, made on first use (kept in a static field, so the collector keeps it).
    static GUIStyle* get_noStyle() { return s_NoStyle != nullptr ? s_NoStyle : MakeNoStyle(); }
    // The shared empty style when it has been made, else null (never makes it).
    static GUIStyle* ExistingNoStyle() { return s_NoStyle; }
    // Set when the class is first used: controls draw their keyboard-focus look.
    static bool get_keyboardFocusLook();
    static void set_keyboardFocusLook(bool value);
    scripthost::ManagedString* get_name();
    void set_name(scripthost::ManagedString* value);
    GUIStyleState* get_normal();
    RectOffset* get_margin();
    // Copies the four sides of value into the margin (a null value raises a null-reference error).
    void set_margin(RectOffset* value);
    RectOffset* get_padding();
    float get_fixedWidth();
    void set_fixedWidth(float value);
    float get_fixedHeight();
    void set_fixedHeight(float value);
    bool get_stretchWidth();
    void set_stretchWidth(bool value);
    bool get_stretchHeight();
    void set_stretchHeight(bool value);
    bool get_wordWrap();
    void set_wordWrap(bool value);
    int32_t get_alignment();
    void set_alignment(int32_t value);
    int32_t get_imagePosition();
    void set_fontStyle(int32_t value);
    // A word-wrapped style without a fixed height whose content is not an image alone.
    bool get_heightDependsOnWidth();
    // Drawing: with explicit looks, or by control ID, whose looks the native GUI derives from the hot and
    // keyboard controls (a null content logs an error and draws nothing). The form without a content draws the
    // empty content; it and FromName are the script GUI's (Runtime/IMGUI/ScriptSide/GUISkin.cpp), which
    // declares them to the script module.
    void Draw(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus);
    void Draw(Rect position, scripthost::ManagedObject* content, bool isHover, bool isActive, bool on,
              bool hasKeyboardFocus);
    void Draw(Rect position, scripthost::ManagedObject* content, int32_t controlID);
    void Draw(Rect position, scripthost::ManagedObject* content, int32_t controlID, bool on);
    // The content's narrowest (longest word) and widest (one line) width.
    void CalcMinMaxWidth(scripthost::ManagedObject* content, float* minWidth, float* maxWidth);
    // The font of styles without one of their own.
    static void SetDefaultFont(scripthost::ManagedObject* font);
    scripthost::ManagedString* ToString();
    // The current skin's style of that name (its error style, with a warning, when it has none); with no
    // current skin an error is logged and the error style is the result.
    static GUIStyle* FromName(scripthost::ManagedString* name);
    // The record's line height rounded to the nearest whole number, halves to the even neighbour.
    float get_lineHeight();
    // Measuring with a content (a script GUIContent): the pixel position of a character index inside the
    // rectangle, the index nearest a pixel position, the content's size and its height for a width.
    Vector2 GetCursorPixelPosition(Rect position, scripthost::ManagedObject* content, int32_t cursorStringIndex);
    int32_t GetCursorStringIndex(Rect position, scripthost::ManagedObject* content, Vector2 cursorPixelPosition);
    Vector2 CalcSize(scripthost::ManagedObject* content);
    float CalcHeight(scripthost::ManagedObject* content, float width);
    Vector2 get_contentOffset();
    void set_contentOffset(Vector2 value);
    void set_Internal_clipOffset(Vector2 value);
    // The record's address as the static style calls take it; a style without one raises "GetRef".
    intptr_t GetNativeStyleAddress();

    static void DeclareScriptMembers(scripthost::ClassBuilder<GUIStyle>& c);

  private:
    static GUIStyle* MakeNoStyle();
    static GUIStyle* s_NoStyle;
    static bool s_KeyboardFocusLook;
};

// One look of a style (a background and a text colour): its own record, or one of a style's, which the style
// keeps and frees.
class GUIStyleState : public ScriptingNativeValueObject
{
    ZORVA_SCRIPT_CLASS(GUIStyleState, scripthost::ManagedObject, "ZorvaEngine", "GUIStyleState")
  public:
    // Null when the record is this object's own.
    GUIStyle* m_SourceStyle = nullptr;

    void Construct();
    void Finalize();
    static GUIStyleState* Create();
    void set_textColor(Color value);
    static void DeclareScriptMembers(scripthost::ClassBuilder<GUIStyleState>& c);

  private:
    friend class GUIStyle;
    // Wraps the style's state record at the address its GetStyleStatePtr gave.
    static GUIStyleState* CreateForStyle(GUIStyle* style, intptr_t address);
};

// Four edge offsets: its own record (made by Init, freed when finalised), or one of a style's records, which
// the style keeps and frees.
class RectOffset : public ScriptingNativeValueObject
{
    ZORVA_SCRIPT_CLASS(RectOffset, scripthost::ManagedObject, "ZorvaEngine", "RectOffset")
  public:
    // Null when the record is this object's own.
    GUIStyle* m_SourceStyle = nullptr;

    void Construct();
    void Construct(int32_t left, int32_t right, int32_t top, int32_t bottom);
    void Finalize();
    static RectOffset* Create();
    static RectOffset* Create(int32_t left, int32_t right, int32_t top, int32_t bottom);

    int32_t get_left();
    void set_left(int32_t value);
    int32_t get_right();
    void set_right(int32_t value);
    int32_t get_top();
    void set_top(int32_t value);
    int32_t get_bottom();
    void set_bottom(int32_t value);
    int32_t get_horizontal();
    int32_t get_vertical();
    // The rectangle grown by the offsets, and shrunk by them (widths may go negative).
    Rect Add(Rect rect);
    Rect Remove(Rect rect);
    scripthost::ManagedString* ToString();

    static void DeclareScriptMembers(scripthost::ClassBuilder<RectOffset>& c);

  private:
    friend class GUIStyle;
    friend struct RectOffsetNativeAccess;
    // Wraps one of the style's offset records. Only an address the style's GetRectOffsetPtr gives is taken:
    // any other raises an argument error, leaving the wrapper with an owned record of zeros. Not a script
    // member: script code never hands in addresses.
    static RectOffset* CreateForStyle(GUIStyle* style, intptr_t address);
};

void DeclareGUIStyleClasses(scripthost::ModuleBuilder& m);
} // namespace ZorvaEngine
