#pragma once
// ZorvaEngine.GUIStyle, ZorvaEngine.GUIStyleState and ZorvaEngine.RectOffset as the engine declares them: each
// keeps the address of its native record (Runtime/IMGUI/Base/GUIStyle.h) as its one native field, so script
// fields of these classes store the engine's records. The constructor makes the record through the "Init"
// internal call and the finaliser frees it through "Cleanup"; everything else goes through the internal calls
// of GUIStyleBindings.h. The script-side members of the style classes are the script GUI's.

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/Mono/Serialization/ScriptFieldEngineValues.h"
#include "Runtime/ScriptInterface/Math/Rect.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"

#include <cstdint>

namespace ZorvaEngine
{
class RectOffset;

class GUIStyle : public ScriptingNativeValueObject
{
    ZORVA_SCRIPT_CLASS(GUIStyle, scripthost::ManagedObject, "ZorvaEngine", "GUIStyle")
  public:
    // The padding's wrapper (offset slot 2), made on first read and kept; it belongs to this style.
    RectOffset* m_Padding = nullptr;

    void Construct();
    void Finalize();
    static GUIStyle* Create();

    // The shared empty style, made on first use (kept in a static field, so the collector keeps it).
    static GUIStyle* get_noStyle();
    RectOffset* get_padding();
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
    static GUIStyle* s_NoStyle;
};

class GUIStyleState : public ScriptingNativeValueObject
{
    ZORVA_SCRIPT_CLASS(GUIStyleState, scripthost::ManagedObject, "ZorvaEngine", "GUIStyleState")
  public:
    void Construct();
    void Finalize();
    static GUIStyleState* Create();
    static void DeclareScriptMembers(scripthost::ClassBuilder<GUIStyleState>& c);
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
