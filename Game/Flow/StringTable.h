#pragma once
// StringTable: the texts of one language, a data asset whose object name is the language's name. Its
// entries are the serialized key/text pairs in authoring order; Build turns them into the lookup table
// (first occurrence of a key wins). Missing keys never fail: they show as the key in square brackets.

#include "Runtime/ScriptInterface/SmallScriptTypes.h"

#include <string>
#include <unordered_map>

namespace Toolkit
{
class UIFontAsset;
}

// A font the language replaces: the interface font and the resource path of the language's font, which
// becomes the interface font's redirect.
class FontReplacement : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(FontReplacement, scripthost::ManagedObject, "", "FontReplacement")
  public:
    Toolkit::UIFontAsset* font = nullptr;
    scripthost::ManagedString* path = nullptr;
    static FontReplacement* Create(Toolkit::UIFontAsset* font, scripthost::ManagedString* path);
    static void DeclareScriptMembers(scripthost::ClassBuilder<FontReplacement>& c);
};

// StringTable's serialized key/text pair.
class StringEntry : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(StringEntry, scripthost::ManagedObject, "", "StringEntry")
  public:
    scripthost::ManagedString* key = nullptr;
    scripthost::ManagedString* text = nullptr;
    static StringEntry* Create(scripthost::ManagedString* key, scripthost::ManagedString* text);
    static void DeclareScriptMembers(scripthost::ClassBuilder<StringEntry>& c);
};

class StringTable : public ZorvaEngine::ScriptableObject
{
    ZORVA_SCRIPT_CLASS(StringTable, ZorvaEngine::ScriptableObject, "", "StringTable")
  public:
    using TextTransform = scripthost::ManagedString* (*)(scripthost::ManagedString* line);

    // Serialized.
    scripthost::ArrayOf<StringEntry*>* entries = nullptr;
    // The fonts this language replaces.
    scripthost::ArrayOf<FontReplacement*>* fontReplacements = nullptr;
    // The per-line text transformer; set by Build only for the shaped language.
    TextTransform textTransform = nullptr;
    // The shaped language's transformer: the front end's Arabic shaper, which sits above the game flow and
    // is installed when the game's module is declared (null until then: texts stay as stored).
    static TextTransform shapedLanguageTransform;

    // A new table with its engine object (the script's "new StringTable()").
    static StringTable* Create();

    scripthost::ManagedString* Get(scripthost::ManagedString* key) { return Lookup(key); }
    // "" for a null or empty key, the text of a known key (through textTransform when set), else "[" key "]".
    scripthost::ManagedString* Lookup(scripthost::ManagedString* key);
    // The same from C++ text.
    std::string Lookup(const std::string& key);
    // Rebuilds the lookup from the entries, warning once per repeated key.
    void Build();
    // Each replacement's font is redirected to the font loaded from its resource path (a missing one clears
    // the redirect); then the engine's unused-asset pass runs.
    void ApplyFonts();
    int32_t GetTextCount() const { return static_cast<int32_t>(texts.size()); }

    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<StringTable>& c);

  private:
    std::unordered_map<std::u16string, scripthost::ManagedString*> texts;
};

void DeclareStringTableScriptClasses(scripthost::ModuleBuilder& m);
