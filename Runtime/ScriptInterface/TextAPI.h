#pragma once
// The script classes of the text API: fonts with their texture-rebuilt handler, GUI elements, GUI text and
// the camera's GUI layer. Their members forward to the internal calls registered by name (TextBindings.h).

#include "Platform/ScriptHost/CoreLibrary.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/Math/Rect.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/ScriptCallbackList.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"
#include "Runtime/ScriptInterface/TextBindings.h"

namespace ZorvaEngine
{
class Material;
using CharacterInfo = ScriptCharacterInfo;

// ZorvaEngine.Font/TextureRebuiltHandler: a multicast callback without arguments, told that a font's glyph
// texture was rebuilt (texture coordinates taken before are stale). What the toolkit calls the font's
// rebuild callback.
class FontTextureRebuiltHandler : public ScriptCallbackList
{
    ZORVA_SCRIPT_CLASS(FontTextureRebuiltHandler, scripthost::corlib::MulticastDelegate, "ZorvaEngine",
                       "Font/TextureRebuiltHandler")
  public:
    using Function = void (*)(ManagedObject* target);
    static FontTextureRebuiltHandler* Create(Function function, ManagedObject* target = nullptr);
    // Every callback of the list in order.
    void Invoke();
    static void DeclareScriptMembers(scripthost::ClassBuilder<FontTextureRebuiltHandler>& c);
};

class Font : public Object
{
    ZORVA_SCRIPT_CLASS(Font, Object, "ZorvaEngine", "Font")
  public:
    // After the wrapper fields; null while no handler is registered.
    FontTextureRebuiltHandler* m_TextureRebuiltHandler = nullptr;

    // "new Font()" and "new Font(name)": a new engine font bound to this script object.
    void Construct();
    void Construct(ManagedString* name);
    // The C++ form of "new Font(name)" (name may be null).
    static Font* Create(ManagedString* name = nullptr);

    // Combine into / remove from the handler field; a result of another delegate type raises
    // InvalidCastException.
    void AddTextureRebuiltHandler(FontTextureRebuiltHandler* handler);
    void RemoveTextureRebuiltHandler(FontTextureRebuiltHandler* handler);
    FontTextureRebuiltHandler* get_textureRebuiltHandler();
    void set_textureRebuiltHandler(FontTextureRebuiltHandler* value);
    // The engine calls this after it rebuilt the font's texture.
    void InvokeFontTextureRebuildCallback_Internal();

    Material* get_material();
    void set_material(Material* value);
    bool HasCharacter(char16_t c);
    scripthost::ArrayOf<ManagedString*>* get_fontNames();
    void set_fontNames(scripthost::ArrayOf<ManagedString*>* value);
    scripthost::ArrayOf<CharacterInfo>* get_characterInfo();
    void set_characterInfo(scripthost::ArrayOf<CharacterInfo>* value);
    bool get_dynamic();
    // Size 0 is the font's own size; style as style bits (0 normal, 1 bold, 2 italic, 3 both).
    void RequestCharactersInTexture(ManagedString* characters);
    void RequestCharactersInTexture(ManagedString* characters, int32_t size);
    void RequestCharactersInTexture(ManagedString* characters, int32_t size, int32_t style);
    // True and the record filled when the glyph is in the font texture; the record is untouched otherwise.
    bool GetCharacterInfo(char16_t ch, CharacterInfo* info);
    bool GetCharacterInfo(char16_t ch, CharacterInfo* info, int32_t size);
    bool GetCharacterInfo(char16_t ch, CharacterInfo* info, int32_t size, int32_t style);
    // Four vertices per character plus four.
    static int32_t MaxVerticesForText(ManagedString* text);

    static void DeclareScriptMembers(scripthost::ClassBuilder<Font>& c);
};

// The text generator's records as scripts see them: byte for byte the generator's own.
struct UIVertex
{
    Vector3 position;
    Color32 color;
    Vector2 uv;
};
struct UICharInfo
{
    Vector2 cursorPos; // y grows upwards
    float charWidth;
};
struct UILineInfo
{
    int32_t startCharIdx;
    int32_t height;
};
static_assert(sizeof(UIVertex) == 24 && sizeof(UICharInfo) == 12 && sizeof(UILineInfo) == 8,
              "the generator's records cross by their bytes");

// ZorvaEngine.TextGenerator: owns a native generator (the record pointer after the header) from its
// constructor to Dispose (which its finaliser calls too). Calls after Dispose raise "GetRef".
class TextGenerator : public ScriptingNativeRecordObject
{
    ZORVA_SCRIPT_CLASS(TextGenerator, scripthost::ManagedObject, "ZorvaEngine", "TextGenerator")
  public:
    void Construct();
    // The C++ form of "new TextGenerator()".
    static TextGenerator* Create();
    void Dispose();
    // Lays the text out in a box of the extents (pixels); false without a font. fontStyle as style bits,
    // fitMode and anchor as the engine's text generator takes them.
    bool Populate_Internal(ManagedString* text, Font* font, Color color, int32_t fontSize, int32_t fontStyle,
                           bool richText, int32_t fitMode, int32_t anchor, Vector2 extents, Vector2 pivot);
    // (0, 0, extents) of the last populate.
    Rect get_rectExtents();
    int32_t get_vertexCount();
    int32_t get_characterCount();
    int32_t get_lineCount();
    // Copy at most the array's length of records from the start (null: none); the number copied.
    int32_t GetVerts(scripthost::ArrayOf<UIVertex>* vertices);
    int32_t GetCharacters(scripthost::ArrayOf<UICharInfo>* characters);
    int32_t GetLines(scripthost::ArrayOf<UILineInfo>* lines);

    static void DeclareScriptMembers(scripthost::ClassBuilder<TextGenerator>& c);
};

class GUIElement : public Behaviour
{
    ZORVA_SCRIPT_CLASS(GUIElement, Behaviour, "ZorvaEngine", "GUIElement")
  public:
    static void DeclareScriptMembers(scripthost::ClassBuilder<GUIElement>& c);
};

class GUIText : public GUIElement
{
    ZORVA_SCRIPT_CLASS(GUIText, GUIElement, "ZorvaEngine", "GUIText")
  public:
    void set_text(ManagedString* value);
    static void DeclareScriptMembers(scripthost::ClassBuilder<GUIText>& c);
};

class GUILayer : public Behaviour
{
    ZORVA_SCRIPT_CLASS(GUILayer, Behaviour, "ZorvaEngine", "GUILayer")
  public:
    // The topmost enabled GUI element under the screen point (x, y in pixels), else null.
    GUIElement* HitTest(Vector3 screenPosition);
    static void DeclareScriptMembers(scripthost::ClassBuilder<GUILayer>& c);
};

void DeclareTextClasses(scripthost::ModuleBuilder& m);
} // namespace ZorvaEngine
