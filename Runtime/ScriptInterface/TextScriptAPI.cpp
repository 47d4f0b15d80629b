// The script side of the GUI text classes: bodies that forward to the internal calls, bound by name on first
// use.

#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Runtime/ScriptInterface/TextAPI.h"
#include "Runtime/ScriptInterface/TextAssetBindings.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

namespace ZorvaEngine
{
namespace
{
using scripthost::InternalCallSite;
using Ref = ScriptingObjectPtr;
using Str = ScriptingStringPtr;
using Arr = ScriptingArrayPtr;

// Adjacent string literals are joined at compile time, so ZORVA_FONT_CALL("get_material") becomes
// "ZorvaEngine.Font::get_material", the name the native is registered under.
#define ZORVA_FONT_CALL(name) "ZorvaEngine.Font::" name
const InternalCallSite<void(Ref, Str)> s_FontCreate(ZORVA_FONT_CALL("Internal_CreateFont"));
const InternalCallSite<Ref(Ref)> s_FontGetMaterial(ZORVA_FONT_CALL("get_material"));
const InternalCallSite<void(Ref, Ref)> s_FontSetMaterial(ZORVA_FONT_CALL("set_material"));
// The template argument is the native's signature. Changing a parameter here means changing the
// registered function too; a script char travels as uint16_t.
const InternalCallSite<bool(Ref, uint16_t)> s_FontHasCharacter(ZORVA_FONT_CALL("HasCharacter"));
const InternalCallSite<Arr(Ref)> s_FontGetNames(ZORVA_FONT_CALL("get_fontNames"));
const InternalCallSite<void(Ref, Arr)> s_FontSetNames(ZORVA_FONT_CALL("set_fontNames"));
const InternalCallSite<Arr(Ref)> s_FontGetCharacterInfo(ZORVA_FONT_CALL("get_characterInfo"));
const InternalCallSite<void(Ref, Arr)> s_FontSetCharacterInfo(ZORVA_FONT_CALL("set_characterInfo"));
const InternalCallSite<bool(Ref)> s_FontGetDynamic(ZORVA_FONT_CALL("get_dynamic"));
const InternalCallSite<void(Ref, Str, int32_t, int32_t)> s_FontRequest(ZORVA_FONT_CALL("RequestCharactersInTexture"));
// The native side declares this pointer as ScriptCharacterInfo*, so both record types must keep
// the same field order and size.
const InternalCallSite<bool(Ref, uint16_t, CharacterInfo*, int32_t, int32_t)>
    s_FontGetInfo(ZORVA_FONT_CALL("GetCharacterInfo"));
#undef ZORVA_FONT_CALL

#define ZORVA_GENERATOR_CALL(name) "ZorvaEngine.TextGenerator::" name
const InternalCallSite<void(Ref)> s_GeneratorInit(ZORVA_GENERATOR_CALL("Init"));
const InternalCallSite<void(Ref)> s_GeneratorDispose(ZORVA_GENERATOR_CALL("Dispose"));
// Colour and vectors cross as pointers, which lets the native replace a null with a default;
// fitMode and anchor cross as plain integers.
const InternalCallSite<bool(Ref, Str, Ref, const Color*, int32_t, int32_t, bool, int32_t, int32_t, const Vector2*,
                            const Vector2*)>
    s_GeneratorPopulate(ZORVA_GENERATOR_CALL("INTERNAL_CALL_Populate_Internal"));
const InternalCallSite<Rect(Ref)> s_GeneratorRectExtents(ZORVA_GENERATOR_CALL("get_rectExtents"));
const InternalCallSite<int32_t(Ref)> s_GeneratorVertexCount(ZORVA_GENERATOR_CALL("get_vertexCount"));
const InternalCallSite<int32_t(Ref)> s_GeneratorCharacterCount(ZORVA_GENERATOR_CALL("get_characterCount"));
const InternalCallSite<int32_t(Ref)> s_GeneratorLineCount(ZORVA_GENERATOR_CALL("get_lineCount"));
const InternalCallSite<int32_t(Ref, Arr)> s_GeneratorGetVerts(ZORVA_GENERATOR_CALL("GetVerts"));
const InternalCallSite<int32_t(Ref, Arr)> s_GeneratorGetCharacters(ZORVA_GENERATOR_CALL("GetCharacters"));
const InternalCallSite<int32_t(Ref, Arr)> s_GeneratorGetLines(ZORVA_GENERATOR_CALL("GetLines"));
#undef ZORVA_GENERATOR_CALL

// The name comes from the shared header constant, so the registration and this call site cannot
// drift apart.
const InternalCallSite<Str(Ref)> s_TextAssetGetText(kTextAssetGetTextName);

const InternalCallSite<void(Ref, ScriptingStringPtr)> s_GUITextSetText("ZorvaEngine.GUIText::set_text");
const InternalCallSite<Ref(Ref, const Vector3*)> s_GUILayerHitTest("ZorvaEngine.GUILayer::INTERNAL_CALL_HitTest");
} // namespace

// --- Font --------------------------------------------------------------------------------------------------

FontTextureRebuiltHandler* FontTextureRebuiltHandler::Create(Function function, ManagedObject* target)
{
    auto* handler = static_cast<FontTextureRebuiltHandler*>(
        scripthost::Heap::NewObject(&scripthost::ClassOf<FontTextureRebuiltHandler>()));
    // The typed function pointer is stored in the base class's generic form. Invoke casts it back
    // to Function before calling, which is required: calling it through the generic type would be
    // undefined behaviour.
    handler->m_Function = reinterpret_cast<ScriptCallbackList::AnyFunction>(function);
    handler->m_Target = target;
    return handler;
}

void FontTextureRebuiltHandler::Invoke()
{
    // Walks the combined list in order and passes each entry its own target; entries without a
    // function are skipped. Nothing is caught here, so a handler that raises keeps the later ones
    // from running.
    for (int32_t i = 0; i < GetInvocationCount(); ++i)
    {
        ScriptCallbackList* single = GetInvocation(i);
        if (single->m_Function != nullptr)
            reinterpret_cast<Function>(single->m_Function)(single->m_Target);
    }
}

void FontTextureRebuiltHandler::DeclareScriptMembers(scripthost::ClassBuilder<FontTextureRebuiltHandler>& c)
{
    DeclareCallbackFields(c);
    c.Method<&FontTextureRebuiltHandler::Invoke>("Invoke");
}

// A null name marks the unnamed case; both constructors end in the same native call, which makes
// the engine font and binds it to this object.
void Font::Construct()
{
    s_FontCreate(this, nullptr);
}
void Font::Construct(ManagedString* name)
{
    s_FontCreate(this, name);
}
Font* Font::Create(ManagedString* name)
{
    // The constructor is called by hand after allocation. Until Construct has run, the object has
    // no engine font behind it.
    auto* font = static_cast<Font*>(scripthost::Heap::NewObject(&scripthost::ClassOf<Font>()));
    font->Construct(name);
    return font;
}

namespace
{
// Combine and Remove work on the base callback type, so their result has to be narrowed. Null
// passes through, since a list may become empty; a non-null object of another type raises
// InvalidCastException.
FontTextureRebuiltHandler* AsHandler(ScriptCallbackList* value)
{
    if (value == nullptr)
        return nullptr;
    auto* handler = dynamic_cast<FontTextureRebuiltHandler*>(value);
    if (handler == nullptr)
        scripthost::RaiseNew<scripthost::InvalidCastException>("Specified cast is not valid.");
    return handler;
}
} // namespace

void Font::AddTextureRebuiltHandler(FontTextureRebuiltHandler* handler)
{
    // The cast runs before the assignment, so if it raises, the old handler list stays in place.
    m_TextureRebuiltHandler = AsHandler(ScriptCallbackList::Combine(m_TextureRebuiltHandler, handler));
}
void Font::RemoveTextureRebuiltHandler(FontTextureRebuiltHandler* handler)
{
    m_TextureRebuiltHandler = AsHandler(ScriptCallbackList::Remove(m_TextureRebuiltHandler, handler));
}
FontTextureRebuiltHandler* Font::get_textureRebuiltHandler()
{
    return m_TextureRebuiltHandler;
}
// Assigning replaces the whole list, including handlers added earlier; AddTextureRebuiltHandler is
// the way to keep them.
void Font::set_textureRebuiltHandler(FontTextureRebuiltHandler* value)
{
    m_TextureRebuiltHandler = value;
}
void Font::InvokeFontTextureRebuildCallback_Internal()
{
    // Without any handler the field is null, and the call does nothing.
    if (m_TextureRebuiltHandler != nullptr)
        m_TextureRebuiltHandler->Invoke();
}

Material* Font::get_material()
{
    // The internal call returns a plain object reference; the dynamic_cast gives null when it is
    // null or not a material.
    return dynamic_cast<Material*>(s_FontGetMaterial(this));
}
void Font::set_material(Material* value)
{
    s_FontSetMaterial(this, value);
}
bool Font::HasCharacter(char16_t c)
{
    return s_FontHasCharacter(this, static_cast<uint16_t>(c));
}
scripthost::ArrayOf<ManagedString*>* Font::get_fontNames()
{
    // The static_cast rests on the native building a string array. If its element type changed,
    // this line would still compile.
    return static_cast<scripthost::ArrayOf<ManagedString*>*>(s_FontGetNames(this));
}
void Font::set_fontNames(scripthost::ArrayOf<ManagedString*>* value)
{
    s_FontSetNames(this, value);
}
scripthost::ArrayOf<CharacterInfo>* Font::get_characterInfo()
{
    // The native fills the array with ScriptCharacterInfo records, and scripts read them as
    // CharacterInfo, so the two layouts have to agree. The array is a copy: edits take effect once
    // it is passed to set_characterInfo.
    return static_cast<scripthost::ArrayOf<CharacterInfo>*>(s_FontGetCharacterInfo(this));
}
void Font::set_characterInfo(scripthost::ArrayOf<CharacterInfo>* value)
{
    s_FontSetCharacterInfo(this, value);
}
bool Font::get_dynamic()
{
    return s_FontGetDynamic(this);
}
// The shorter overloads fill in 0 for size and style and end in the three-argument one, so the
// internal call is made from a single place.
void Font::RequestCharactersInTexture(ManagedString* characters)
{
    RequestCharactersInTexture(characters, 0, 0);
}
void Font::RequestCharactersInTexture(ManagedString* characters, int32_t size)
{
    RequestCharactersInTexture(characters, size, 0);
}
void Font::RequestCharactersInTexture(ManagedString* characters, int32_t size, int32_t style)
{
    s_FontRequest(this, characters, size, style);
}
// As with the requests, omitted size and style become 0. All overloads end in the four-argument
// form, which leaves info untouched when it returns false.
bool Font::GetCharacterInfo(char16_t ch, CharacterInfo* info)
{
    return GetCharacterInfo(ch, info, 0, 0);
}
bool Font::GetCharacterInfo(char16_t ch, CharacterInfo* info, int32_t size)
{
    return GetCharacterInfo(ch, info, size, 0);
}
bool Font::GetCharacterInfo(char16_t ch, CharacterInfo* info, int32_t size, int32_t style)
{
    return s_FontGetInfo(this, static_cast<uint16_t>(ch), info, size, style);
}
// Four vertices per UTF-16 unit, plus one extra group of four: "abc" gives 3 * 4 + 4 = 16. A null
// text counts as length 0 and gives 4.
int32_t Font::MaxVerticesForText(ManagedString* text)
{
    const int32_t length = text != nullptr ? text->GetLength() : 0;
    return length * 4 + 4;
}

// The aliases pick one overload each, since the address of an overloaded method is ambiguous
// without a cast. The overloads share one script name and differ by parameters.
void Font::DeclareScriptMembers(scripthost::ClassBuilder<Font>& c)
{
    using C = Font;
    using Request1 = void (C::*)(ManagedString*);
    using Request2 = void (C::*)(ManagedString*, int32_t);
    using Request3 = void (C::*)(ManagedString*, int32_t, int32_t);
    using Info2 = bool (C::*)(char16_t, CharacterInfo*);
    using Info3 = bool (C::*)(char16_t, CharacterInfo*, int32_t);
    using Info4 = bool (C::*)(char16_t, CharacterInfo*, int32_t, int32_t);
    c.Field<&C::m_TextureRebuiltHandler>("m_TextureRebuiltHandler", scripthost::kFieldPrivate)
        .Method<static_cast<void (C::*)()>(&C::Construct)>(".ctor")
        .Method<static_cast<void (C::*)(ManagedString*)>(&C::Construct)>(".ctor")
        .Method<&C::AddTextureRebuiltHandler>("AddTextureRebuiltHandler")
        .Method<&C::RemoveTextureRebuiltHandler>("RemoveTextureRebuiltHandler")
        .Method<&C::get_textureRebuiltHandler>("get_textureRebuiltHandler")
        .Method<&C::set_textureRebuiltHandler>("set_textureRebuiltHandler")
        .Method<&C::InvokeFontTextureRebuildCallback_Internal>("InvokeFontTextureRebuildCallback_Internal")
        .Method<&C::get_material>("get_material")
        .Method<&C::set_material>("set_material")
        .Method<&C::HasCharacter>("HasCharacter")
        .Method<&C::get_fontNames>("get_fontNames")
        .Method<&C::set_fontNames>("set_fontNames")
        .Method<&C::get_characterInfo>("get_characterInfo")
        .Method<&C::set_characterInfo>("set_characterInfo")
        .Method<&C::get_dynamic>("get_dynamic")
        .Method<static_cast<Request1>(&C::RequestCharactersInTexture)>("RequestCharactersInTexture")
        .Method<static_cast<Request2>(&C::RequestCharactersInTexture)>("RequestCharactersInTexture")
        .Method<static_cast<Request3>(&C::RequestCharactersInTexture)>("RequestCharactersInTexture")
        .Method<static_cast<Info2>(&C::GetCharacterInfo)>("GetCharacterInfo")
        .Method<static_cast<Info3>(&C::GetCharacterInfo)>("GetCharacterInfo")
        .Method<static_cast<Info4>(&C::GetCharacterInfo)>("GetCharacterInfo")
        .Method<&C::MaxVerticesForText>("MaxVerticesForText");
}

// --- TextGenerationSettings and the result lists ----------------------------------------------------------

namespace
{
// Compares after reduction to Color32, so two colours whose difference disappears in that
// conversion count as the same. The native populate reduces the tint to bytes as well.
bool SameColor32(const Color& a, const Color& b)
{
    const Color32 x(a);
    const Color32 y(b);
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}

// String equality of the script API: two nulls are equal, a null and a text are not.
bool SameText(const ManagedString* a, const ManagedString* b)
{
    // Once at least one side is null, comparing the pointers is true exactly when both are null,
    // which gives the required answer without reading text.
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->text == b->text;
}

bool Approximately(const Vector2& a, const Vector2& b)
{
    return Mathf::Approximately(a.x, b.x) && Mathf::Approximately(a.y, b.y);
}

constexpr const char* kFontSizeStyleWarning =
    "Font size and style overrides are only supported for dynamic fonts: the font's own size and style are used.";
constexpr const char* kFitModeWarning =
    "This text fit mode is only supported for dynamic fonts: the normal fit mode is used.";
} // namespace

// Decides whether Populate may reuse the last result. A new setting that influences the generated
// text must be compared here as well, or a change to it alone would leave the old text in place.
// Extents and pivot are compared with a float tolerance, and fonts through Object::op_Equality
// rather than by pointer.
bool TextGenerationSettings::Matches(TextGenerationSettings other) const
{
    return SameColor32(color, other.color) && fontSize == other.fontSize && fontStyle == other.fontStyle &&
           richText == other.richText && anchor == other.anchor && fitMode == other.fitMode &&
           Approximately(extents, other.extents) && Approximately(pivot, other.pivot) &&
           Object::op_Equality(font, other.font);
}

// The capacity sizes the backing array and not the visible count. A negative capacity becomes 0,
// which still gives the list an array of its own.
template <class T> ResultList<T>* ResultList<T>::Create(int32_t capacity)
{
    auto* list = static_cast<ResultList*>(scripthost::Heap::NewObject(&scripthost::ClassOf<ResultList>()));
    list->m_Items = scripthost::NewArrayOf<T>(&scripthost::ClassOf<T>(), capacity > 0 ? capacity : 0);
    return list;
}

template <class T> T ResultList<T>::get_Item(int32_t index)
{
    // The limit is m_Size, not the array's length, because the array may be longer and hold
    // leftovers. After shrinking from 80 to 8 elements, index 8 raises although a slot exists
    // there.
    if (index < 0 || index >= m_Size)
        scripthost::RaiseNew<scripthost::ArgumentOutOfRangeException>("Index " + std::to_string(index) +
                                                                      " is out of range: the list holds " +
                                                                      std::to_string(m_Size) + " elements.");
    return (*m_Items)[index];
}

// Raises whatever the arguments are. The other mutators below call it, so the read-only rule and
// its message live in one place, and the index or value they pass has no effect.
template <class T> void ResultList<T>::set_Item(int32_t, T)
{
    scripthost::RaiseNew<scripthost::NotSupportedException>("The text generator's result lists are read-only.");
}

// Compares raw bytes instead of fields, so the match is exact: 0.0 and -0.0 count as different.
// The search covers the visible elements and returns the first match, or -1.
template <class T> int32_t ResultList<T>::IndexOf(T item)
{
    for (int32_t i = 0; i < m_Size; ++i)
        if (std::memcmp(&(*m_Items)[i], &item, sizeof(T)) == 0)
            return i;
    return -1;
}

template <class T> void ResultList<T>::Add(T item)
{
    set_Item(0, item);
}
template <class T> void ResultList<T>::Clear()
{
    set_Item(0, T());
}
template <class T> void ResultList<T>::Insert(int32_t index, T item)
{
    set_Item(index, item);
}
template <class T> bool ResultList<T>::Remove(T item)
{
    set_Item(0, item);
    // Not reached, since set_Item raises; it satisfies the return type.
    return false;
}
template <class T> void ResultList<T>::RemoveAt(int32_t index)
{
    set_Item(index, T());
}

// Engine-side sizing, kept out of the methods declared to scripts. The array is never shrunk, so
// regenerating shorter text reuses it.
template <class T> void ResultList<T>::Resize(int32_t count, bool keepContents)
{
    count = count > 0 ? count : 0;
    const int32_t length = m_Items != nullptr ? m_Items->GetLength() : 0;
    if (count > length)
    {
        // Growth doubles the current length until it fits: from 204 a request for 900 goes through
        // 408 and 816 to 1632. An empty array has nothing to double, so it takes the requested
        // count directly.
        int32_t grown = length == 0 ? count : length;
        while (grown < count)
            grown *= 2;
        auto* items = scripthost::NewArrayOf<T>(&scripthost::ClassOf<T>(), grown);
        if (keepContents && m_Items != nullptr)
            for (int32_t i = 0; i < m_Size && i < length; ++i)
                (*items)[i] = (*m_Items)[i];
        // The list now refers to a different array, so callers must read m_Items after Resize and
        // not keep a pointer from before.
        m_Items = items;
    }
    m_Size = count;
}

// Registers one instantiation under the name it is given, because the class name cannot be taken
// from the template itself. The repeated template keyword is needed since the builder's type
// depends on T.
template <class T> void ResultList<T>::Declare(scripthost::ModuleBuilder& m, const char* name)
{
    using C = ResultList<T>;
    m.Class<C>("ZorvaEngine", name, &scripthost::ClassOf<scripthost::ManagedObject>())
        .Flags(scripthost::kClassGeneric)
        .template Field<&C::m_Items>("_items", scripthost::kFieldPrivate)
        .template Field<&C::m_Size>("_size", scripthost::kFieldPrivate)
        .template Method<&C::get_Count>("get_Count")
        .template Method<&C::get_IsReadOnly>("get_IsReadOnly")
        .template Method<&C::get_Item>("get_Item")
        .template Method<&C::set_Item>("set_Item")
        .template Method<&C::IndexOf>("IndexOf")
        .template Method<&C::Contains>("Contains")
        .template Method<&C::Add>("Add")
        .template Method<&C::Clear>("Clear")
        .template Method<&C::Insert>("Insert")
        .template Method<&C::Remove>("Remove")
        .template Method<&C::RemoveAt>("RemoveAt");
}

// The member bodies are defined in this source file, so other source files can link only against
// the instantiations named here. A list of another element type needs its own line, and its own
// Declare call below.
template class ResultList<UIVertex>;
template class ResultList<UICharInfo>;
template class ResultList<UILineInfo>;

// --- TextGenerator ---------------------------------------------------------------------------------------

void TextGenerator::Construct()
{
    // The default of 50 reserves 51 character records and 204 vertices.
    Construct(50);
}
void TextGenerator::Construct(int32_t initialCapacity)
{
    // One record more than the requested characters, with four vertices for each. The sum is done
    // in 64 bits because adding 1 to INT32_MAX or multiplying by 4 would overflow an int32_t; the
    // clamp then brings it back into range. A capacity of -5 gives -4 and ends as 0.
    const int64_t characters = static_cast<int64_t>(initialCapacity) + 1;
    vertexList = VertexList::Create(static_cast<int32_t>(std::clamp<int64_t>(characters * 4, 0, INT32_MAX)));
    characterList = CharacterList::Create(static_cast<int32_t>(std::clamp<int64_t>(characters, 0, INT32_MAX)));
    lineList = LineList::Create(20);
    // Creates the native record, without which the count, extents and populate calls raise. It
    // comes last, so a raise while allocating the lists leaves no native record behind.
    s_GeneratorInit(this);
}
TextGenerator* TextGenerator::Create()
{
    return Create(50);
}
TextGenerator* TextGenerator::Create(int32_t initialCapacity)
{
    auto* generator = static_cast<TextGenerator*>(scripthost::Heap::NewObject(&scripthost::ClassOf<TextGenerator>()));
    generator->Construct(initialCapacity);
    return generator;
}
// Frees the native record and leaves the managed lists alone. Lists already fetched can still be
// read, as that needs no internal call; fetching anew raises.
void TextGenerator::Dispose()
{
    s_GeneratorDispose(this);
}

bool TextGenerator::Populate(ManagedString* text, TextGenerationSettings settings)
{
    // Same text and matching settings as last time: the previous result stays valid and the native
    // call is skipped. False therefore also means that nothing was regenerated, and not just
    // whatever the engine reports.
    if (generated && SameText(text, lastString) && settings.Matches(lastSettings))
        return false;
    return PopulateUncached(text, settings);
}

bool TextGenerator::PopulateUncached(ManagedString* text, TextGenerationSettings settings)
{
    // Records the request for the comparison in Populate and drops the three fetched flags, so the
    // next access to each list copies fresh data.
    lastString = text;
    generated = true;
    verticesFetched = false;
    charactersFetched = false;
    linesFetched = false;
    // The caller's settings are stored before adjustment, on purpose for the comparison: with a
    // font that is not dynamic and a size of 14, storing the adjusted 0 would make the same
    // request differ every time, regenerating the text and repeating the warning.
    lastSettings = settings;
    const TextGenerationSettings s = AdjustSettingsForFont(settings);
    // The addresses point into the local copy s, which lives until the call returns.
    return s_GeneratorPopulate(this, text, s.font, &s.color, s.fontSize, s.fontStyle, s.richText, s.fitMode, s.anchor,
                               &s.extents, &s.pivot);
}

TextGenerationSettings TextGenerator::AdjustSettingsForFont(TextGenerationSettings settings)
{
    // The null test has to come first, because get_dynamic is called through the font. A null font
    // fails it and is handled like one that is not dynamic.
    if (Object::op_Inequality(settings.font, nullptr) && settings.font->get_dynamic())
        return settings;
    // Works on a copy passed by value, so the caller's settings keep their values. A warning
    // appears just when an override is really dropped; size 0 with style 0 passes silently.
    if (settings.fontSize != 0 || settings.fontStyle != 0)
    {
        Debug::LogWarning(kFontSizeStyleWarning);
        settings.fontSize = 0;
        settings.fontStyle = 0;
    }
    // Modes 2, 3 and 4 fall back to 0, while other values pass through as they are.
    if (settings.fitMode >= 2 && settings.fitMode <= 4)
    {
        Debug::LogWarning(kFitModeWarning);
        settings.fitMode = 0;
    }
    return settings;
}

// Copies the vertices on first access after a population and returns the same list object each
// time. A script that keeps the list will see its contents change after a later population and
// fetch.
TextGenerator::VertexList* TextGenerator::Vertices()
{
    if (!verticesFetched)
    {
        // Resize must come before GetVerts, which copies no more than the array can hold. Old
        // contents need not be kept, since they are about to be overwritten, and the flag is set
        // last so that a raise leaves the fetch to be tried again.
        vertexList->Resize(get_vertexCount(), false);
        GetVerts(vertexList->m_Items);
        verticesFetched = true;
    }
    return vertexList;
}

// Same lazy scheme as Vertices, with its own flag, so reading characters alone does not copy
// vertices or lines.
TextGenerator::CharacterList* TextGenerator::CharacterInfos()
{
    if (!charactersFetched)
    {
        characterList->Resize(get_characterCount(), false);
        GetCharacters(characterList->m_Items);
        charactersFetched = true;
    }
    return characterList;
}

// The line list starts with room for 20 records and grows through Resize when the text has more
// lines.
TextGenerator::LineList* TextGenerator::LineInfos()
{
    if (!linesFetched)
    {
        lineList->Resize(get_lineCount(), false);
        GetLines(lineList->m_Items);
        linesFetched = true;
    }
    return lineList;
}

// The native rectangle starts at (0, 0), so its width and height carry the whole result.
Vector2 TextGenerator::GeneratedSize()
{
    const Rect extents = get_rectExtents();
    return Vector2(extents.get_width(), extents.get_height());
}

// Goes straight to the engine: settings are not adjusted for the font, no warnings are logged, and
// neither the remembered request nor the fetched flags change.
bool TextGenerator::Populate_Internal(ManagedString* text, Font* font, Color color, int32_t fontSize, int32_t fontStyle,
                                      bool richText, int32_t fitMode, int32_t anchor, Vector2 extents, Vector2 pivot)
{
    return s_GeneratorPopulate(this, text, font, &color, fontSize, fontStyle, richText, fitMode, anchor, &extents,
                               &pivot);
}
Rect TextGenerator::get_rectExtents()
{
    return s_GeneratorRectExtents(this);
}
// Asks the native record on every call and gives 0 before the first population, as do the
// character and line counts.
int32_t TextGenerator::get_vertexCount()
{
    return s_GeneratorVertexCount(this);
}
int32_t TextGenerator::get_characterCount()
{
    return s_GeneratorCharacterCount(this);
}
int32_t TextGenerator::get_lineCount()
{
    return s_GeneratorLineCount(this);
}
// Fills the caller's array from the start and returns how many records were copied; a shorter
// array receives just the first ones. UIVertex must match the engine's vertex record in layout,
// since the native copies raw memory.
int32_t TextGenerator::GetVerts(scripthost::ArrayOf<UIVertex>* vertices)
{
    return s_GeneratorGetVerts(this, vertices);
}
int32_t TextGenerator::GetCharacters(scripthost::ArrayOf<UICharInfo>* characters)
{
    return s_GeneratorGetCharacters(this, characters);
}
int32_t TextGenerator::GetLines(scripthost::ArrayOf<UILineInfo>* lines)
{
    return s_GeneratorGetLines(this, lines);
}

// lastSettings is a struct stored by value, and the font reference inside it is marked by hand
// here. A further object reference added to the settings would need the same treatment. The base
// class traces first.
void TextGenerator::TraceExtraReferences(scripthost::Tracer& tracer)
{
    ScriptingNativeRecordObject::TraceExtraReferences(tracer);
    tracer.Mark(lastSettings.font);
}

// Dispose is registered both as a script method and as the finalizer, so the native record is
// freed even if a script never calls it. The second run finds a null pointer and does nothing.
void TextGenerator::DeclareScriptMembers(scripthost::ClassBuilder<TextGenerator>& c)
{
    using C = TextGenerator;
    // The record pointer is engine data, not a script field.
    c.Field<&C::lastString>("lastString", scripthost::kFieldPrivate)
        .Field<&C::lastSettings>("lastSettings", scripthost::kFieldPrivate)
        .Field<&C::generated>("generated", scripthost::kFieldPrivate)
        .Field<&C::vertexList>("vertexList", scripthost::kFieldPrivate)
        .Field<&C::characterList>("characterList", scripthost::kFieldPrivate)
        .Field<&C::lineList>("lineList", scripthost::kFieldPrivate)
        .Field<&C::verticesFetched>("verticesFetched", scripthost::kFieldPrivate)
        .Field<&C::charactersFetched>("charactersFetched", scripthost::kFieldPrivate)
        .Field<&C::linesFetched>("linesFetched", scripthost::kFieldPrivate)
        .Finalizer<&C::Dispose>()
        .Method<static_cast<void (C::*)()>(&C::Construct)>(".ctor")
        .Method<static_cast<void (C::*)(int32_t)>(&C::Construct)>(".ctor")
        .Method<&C::Dispose>("Dispose")
        .Method<&C::Populate>("Populate")
        .Method<&C::PopulateUncached>("PopulateUncached")
        .Method<&C::MarkStale>("MarkStale")
        .Method<&C::Vertices>("Vertices")
        .Method<&C::CharacterInfos>("CharacterInfos")
        .Method<&C::LineInfos>("LineInfos")
        .Method<&C::GeneratedSize>("GeneratedSize")
        .Method<&C::Populate_Internal>("Populate_Internal")
        .Method<&C::get_rectExtents>("get_rectExtents")
        .Method<&C::get_vertexCount>("get_vertexCount")
        .Method<&C::get_characterCount>("get_characterCount")
        .Method<&C::get_lineCount>("get_lineCount")
        .Method<&C::GetVerts>("GetVerts")
        .Method<&C::GetCharacters>("GetCharacters")
        .Method<&C::GetLines>("GetLines");
}

// --- TextAsset --------------------------------------------------------------------------------------------

ManagedString* TextAsset::get_text()
{
    return s_TextAssetGetText(this);
}
// Converting the asset to a string yields its text, so both members go through one internal call.
ManagedString* TextAsset::ToString()
{
    return get_text();
}
void TextAsset::DeclareScriptMembers(scripthost::ClassBuilder<TextAsset>& c)
{
    c.Method<&TextAsset::get_text>("get_text").Method<&TextAsset::ToString>("ToString");
}

// --- GUI elements ------------------------------------------------------------------------------------------

void GUIElement::DeclareScriptMembers(scripthost::ClassBuilder<GUIElement>&) {}

// Hands the string to the native, which converts it to the engine's own string type and stores it
// in the component.
void GUIText::set_text(ManagedString* value)
{
    s_GUITextSetText(this, value);
}
void GUIText::DeclareScriptMembers(scripthost::ClassBuilder<GUIText>& c)
{
    c.Method<&GUIText::set_text>("set_text");
}

// The position is a by-value parameter, so its address stays valid for the whole call. A result
// that is null or not a GUI element comes back as null.
GUIElement* GUILayer::HitTest(Vector3 screenPosition)
{
    return dynamic_cast<GUIElement*>(s_GUILayerHitTest(this, &screenPosition));
}
void GUILayer::DeclareScriptMembers(scripthost::ClassBuilder<GUILayer>& c)
{
    c.Method<&GUILayer::HitTest>("HitTest");
}

// Adds the value types, the three result lists and the classes to the module. A field name given
// here is what scripts see, so renaming the C++ member does not rename the script field.
void DeclareTextClasses(scripthost::ModuleBuilder& m)
{
    using VertexListOf = TextGenerator::VertexList;
    using CharacterListOf = TextGenerator::CharacterList;
    using LineListOf = TextGenerator::LineList;
    // The padding bytes at the end of the record are not declared as a field.
    m.ValueType<CharacterInfo>("ZorvaEngine", "CharacterInfo", &scripthost::ClassOf<scripthost::corlib::ValueType>())
        .Field<&CharacterInfo::index>("index")
        .Field<&CharacterInfo::uv>("uv")
        .Field<&CharacterInfo::vert>("vert")
        .Field<&CharacterInfo::width>("width")
        .Field<&CharacterInfo::size>("size")
        .Field<&CharacterInfo::style>("style")
        .Field<&CharacterInfo::flipped>("flipped");
    const scripthost::HostClass* valueType = &scripthost::ClassOf<scripthost::corlib::ValueType>();
    m.ValueType<UIVertex>("ZorvaEngine", "UIVertex", valueType)
        .Field<&UIVertex::position>("position")
        .Field<&UIVertex::color>("color")
        .Field<&UIVertex::uv>("uv");
    m.ValueType<UICharInfo>("ZorvaEngine", "UICharInfo", valueType)
        .Field<&UICharInfo::cursorPos>("cursorPos")
        .Field<&UICharInfo::charWidth>("charWidth");
    m.ValueType<UILineInfo>("ZorvaEngine", "UILineInfo", valueType)
        .Field<&UILineInfo::startCharIdx>("startCharIdx")
        .Field<&UILineInfo::height>("height");
    // The one value type here that holds an object reference, its font.
    m.ValueType<TextGenerationSettings>("ZorvaEngine", "TextGenerationSettings", valueType)
        .Field<&TextGenerationSettings::color>("color")
        .Field<&TextGenerationSettings::fontSize>("fontSize")
        .Field<&TextGenerationSettings::fontStyle>("fontStyle")
        .Field<&TextGenerationSettings::richText>("richText")
        .Field<&TextGenerationSettings::anchor>("anchor")
        .Field<&TextGenerationSettings::fitMode>("fitMode")
        .Field<&TextGenerationSettings::extents>("extents")
        .Field<&TextGenerationSettings::pivot>("pivot")
        .Field<&TextGenerationSettings::font>("font");
    // The names follow the CLR notation: the slash marks a type nested in TextGenerator and `1
    // stands for one type parameter. One call is needed for each instantiation made above.
    VertexListOf::Declare(m, "TextGenerator/ResultList`1[UIVertex]");
    CharacterListOf::Declare(m, "TextGenerator/ResultList`1[UICharInfo]");
    LineListOf::Declare(m, "TextGenerator/ResultList`1[UILineInfo]");
    m.Class<TextGenerator>();
    m.Class<FontTextureRebuiltHandler>();
    m.Class<Font>();
    m.Class<GUIElement>();
    m.Class<GUIText>();
    m.Class<GUILayer>();
}
} // namespace ZorvaEngine
