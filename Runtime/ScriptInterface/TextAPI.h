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

// ZorvaEngine.TextGenerationSettings: one layout request. fontSize and fontStyle 0 are the font's own; anchor
// 0 to 8 in rows of three (upper, middle, lower) by columns (left, centre, right); fitMode 0 normal, 1 without a
// size limit, 2 to 4 the generator's modes that need a dynamic font.
struct TextGenerationSettings
{
    Color color;
    int32_t fontSize = 0;
    int32_t fontStyle = 0;
    bool richText = false;
    int32_t anchor = 0;
    int32_t fitMode = 0;
    Vector2 extents;
    Vector2 pivot;
    Font* font = nullptr;

    // The same request: colours equal in 8-bit channels, the numbers and flags equal, extents and pivot
    // approximately equal (Mathf.Approximately per component), the same font object.
    bool Matches(TextGenerationSettings other) const;
};

// TextGenerator/ResultList`1: a read-only list over a growable array, of which the first count elements are
// the results. Every member that would change the list raises NotSupportedException.
template <class T> class ResultList : public scripthost::ManagedObject
{
  public:
    scripthost::ArrayOf<T>* m_Items = nullptr;
    int32_t m_Size = 0;

    static ResultList* Create(int32_t capacity);
    int32_t get_Count() { return m_Size; }
    bool get_IsReadOnly() { return true; }
    // An index outside 0 to count - 1 raises ArgumentOutOfRangeException naming it.
    T get_Item(int32_t index);
    void set_Item(int32_t index, T value);
    // Among the first count elements, by their bytes; -1 when absent.
    int32_t IndexOf(T item);
    bool Contains(T item) { return IndexOf(item) >= 0; }
    void Add(T item);
    void Clear();
    void Insert(int32_t index, T item);
    bool Remove(T item);
    void RemoveAt(int32_t index);
    const T* begin() { return m_Items != nullptr ? &(*m_Items)[0] : nullptr; }
    const T* end() { return begin() + m_Size; }

    // Sets the count, growing the array first when it is shorter: to the doubled length until long enough
    // (an empty array to the count itself); contents are kept only when asked.
    void Resize(int32_t count, bool keepContents);

    static void Declare(scripthost::ModuleBuilder& m, const char* name);
};

// ZorvaEngine.TextGenerator: owns a native generator (the record pointer after the header) from its
// constructor to Dispose (which its finaliser calls too). Calls after Dispose raise "GetRef". Populate keeps
// the last request and skips the work when the next one is the same; the result lists are filled from the
// native generator on their first read after a generation.
class TextGenerator : public ScriptingNativeRecordObject
{
    ZORVA_SCRIPT_CLASS(TextGenerator, scripthost::ManagedObject, "ZorvaEngine", "TextGenerator")
  public:
    using VertexList = ResultList<UIVertex>;
    using CharacterList = ResultList<UICharInfo>;
    using LineList = ResultList<UILineInfo>;

    ManagedString* lastString = nullptr;
    TextGenerationSettings lastSettings;
    bool generated = false;
    VertexList* vertexList = nullptr;
    CharacterList* characterList = nullptr;
    LineList* lineList = nullptr;
    bool verticesFetched = false;
    bool charactersFetched = false;
    bool linesFetched = false;

    // Room for 50 characters.
    void Construct();
    // Room for (capacity + 1) * 4 vertices, capacity + 1 characters and 20 lines.
    void Construct(int32_t initialCapacity);
    // The C++ forms of "new TextGenerator()" and "new TextGenerator(capacity)".
    static TextGenerator* Create();
    static TextGenerator* Create(int32_t initialCapacity);
    void Dispose();

    // False without work when the text and settings repeat the last generation's; else PopulateUncached.
    bool Populate(ManagedString* text, TextGenerationSettings settings);
    // Generates with the settings adjusted to the font; true when the native generator made a layout.
    bool PopulateUncached(ManagedString* text, TextGenerationSettings settings);
    // The next Populate generates again.
    void MarkStale() { generated = false; }
    VertexList* Vertices();
    CharacterList* CharacterInfos();
    LineList* LineInfos();
    // The width and height of the last layout's rectangle.
    Vector2 GeneratedSize();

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

    // The settings' font lives in a value-type field, which the host's field walk does not enter.
    void TraceExtraReferences(scripthost::Tracer& tracer) override;

    static void DeclareScriptMembers(scripthost::ClassBuilder<TextGenerator>& c);

  private:
    // A font that is not dynamic cannot honour a size, a style or fit modes 2 to 4: each is reset with a warning.
    static TextGenerationSettings AdjustSettingsForFont(TextGenerationSettings settings);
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
