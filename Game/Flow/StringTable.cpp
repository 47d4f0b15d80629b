/*
 * Holds one language's texts and answers lookups by key from a hash map that Build fills from the
 * serialized entries. Build has to run before Lookup can find anything, and again after the
 * entries change, because Lookup reads the map and not the array. ApplyFonts is independent of the
 * texts: it loads the language's fonts and points the interface fonts at them. The map lies
 * outside the declared script fields, so TraceExtraReferences reports its texts to the garbage
 * collector.
 */
#include "Game/Flow/StringTable.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/SerializableClass.h"
#include "Game/UI/Toolkit/Widgets/UIFontAsset.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

StringEntry* StringEntry::Create(scripthost::ManagedString* key, scripthost::ManagedString* text)
{
    auto* entry = scripthost::Heap::New<StringEntry>(&scripthost::ClassOf<StringEntry>());
    entry->key = key;
    entry->text = text;
    return entry;
}

void StringEntry::DeclareScriptMembers(scripthost::ClassBuilder<StringEntry>& c)
{
    c.Flags(kSerializableClassFlag).Field<&StringEntry::key>("key").Field<&StringEntry::text>("text");
}

FontReplacement* FontReplacement::Create(Toolkit::UIFontAsset* font, scripthost::ManagedString* path)
{
    // Only the path is stored here. The font behind it is loaded when ApplyFonts runs, so a wrong
    // path has no effect until then.
    auto* replacement = scripthost::Heap::New<FontReplacement>(&scripthost::ClassOf<FontReplacement>());
    replacement->font = font;
    replacement->path = path;
    return replacement;
}

void FontReplacement::DeclareScriptMembers(scripthost::ClassBuilder<FontReplacement>& c)
{
    c.Flags(kSerializableClassFlag).Field<&FontReplacement::font>("font").Field<&FontReplacement::path>("path");
}

StringTable* StringTable::Create()
{
    auto* table = scripthost::Heap::New<StringTable>(&scripthost::ClassOf<StringTable>());
    // Until it is returned, the new table is held by this local alone, so it is rooted while
    // Construct runs.
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&table));
    table->Construct();
    return table;
}

scripthost::ManagedString* StringTable::Lookup(scripthost::ManagedString* key)
{
    if (flowtext::IsNullOrEmpty(key))
        return scripthost::NewEmptyString();
    // Keys match exactly, including case.
    const auto found = texts.find(key->text);
    if (found != texts.end())
    {
        // An entry without a text still counts as known and gives an empty string, not the
        // bracketed key.
        if (found->second == nullptr)
            return scripthost::NewEmptyString();
        // The shaped language's texts are shaped as they are looked up.
        return textTransform != nullptr ? textTransform(found->second) : found->second;
    }
    // An unknown key PLAY comes back as [PLAY], and without passing through textTransform.
    std::u16string bracketed = u"[";
    bracketed += key->text;
    bracketed += u"]";
    return scripthost::NewStringFromUtf16(bracketed);
}

std::string StringTable::Lookup(const std::string& key)
{
    return flowtext::Utf8(Lookup(flowtext::Str(key)));
}

StringTable::TextTransform StringTable::shapedLanguageTransform = nullptr;

void StringTable::Build()
{
    // Clearing first drops keys that have left the entries since the last Build.
    texts.clear();
    if (entries != nullptr)
    {
        for (int32_t i = 0; i < entries->GetLength(); ++i)
        {
            StringEntry* entry = (*entries)[i];
            if (entry == nullptr || entry->key == nullptr)
                continue;
            // emplace leaves an existing key alone. With OK -> Fine followed by OK -> Okay, the
            // table keeps Fine, GetTextCount counts one text and the second entry is logged.
            if (!texts.emplace(entry->key->text, entry->text).second)
                ZorvaEngine::Debug::LogWarning("The string table " + flowtext::Utf8(get_name()) + " repeats the key " +
                                               flowtext::Utf8(entry->key) + "; its first text is kept");
        }
    }
    // The transformer is copied at this moment, so one installed later reaches this table only
    // through another Build.
    if (flowtext::Utf8(get_name()) == GameConstants::kShapedLanguage)
        textTransform = shapedLanguageTransform;
}

namespace
{
// The font asset at the resource path: the asset itself, or the one on a font prefab's root.
Toolkit::UIFontAsset* LoadFontAsset(scripthost::ManagedString* path)
{
    if (flowtext::IsNullOrEmpty(path))
        return nullptr;
    ZorvaEngine::Object* loaded = ZorvaEngine::Resources::Load(path);
    // A failed load gives null, which both casts pass on as null, so it ends in the null return
    // below.
    if (auto* asset = dynamic_cast<Toolkit::UIFontAsset*>(loaded); flowtext::IsLive(asset))
        return asset;
    if (auto* prefab = dynamic_cast<ZorvaEngine::GameObject*>(loaded); flowtext::IsLive(prefab))
        if (auto* asset = prefab->GetComponent<Toolkit::UIFontAsset>(); flowtext::IsLive(asset))
            return asset;
    return nullptr;
}
} // namespace

void StringTable::ApplyFonts()
{
    if (fontReplacements != nullptr)
        for (int32_t i = 0; i < fontReplacements->GetLength(); ++i)
        {
            FontReplacement* replacement = (*fontReplacements)[i];
            if (replacement == nullptr || !flowtext::IsLive(replacement->font))
                continue;
            replacement->font->SetRedirect(LoadFontAsset(replacement->path));
        }
    // This comes after the loop because a font that a redirect has just let go of can count as
    // unused only from then on.
    ZorvaEngine::Resources::UnloadUnusedAssets();
}

void StringTable::TraceExtraReferences(scripthost::Tracer& tracer)
{
    // The keys are the map's own string copies and need no marking; the texts are managed objects.
    for (const auto& [key, text] : texts)
        tracer.Mark(text);
}

void StringTable::DeclareScriptMembers(scripthost::ClassBuilder<StringTable>& c)
{
    // The cast picks the managed-string Lookup over its std::string overload.
    c.Field<&StringTable::entries>("entries")
        .Field<&StringTable::fontReplacements>("fontReplacements")
        .Method<static_cast<scripthost::ManagedString* (StringTable::*)(scripthost::ManagedString*)>(
            &StringTable::Get)>("Get")
        .Method<static_cast<scripthost::ManagedString* (StringTable::*)(scripthost::ManagedString*)>(
            &StringTable::Lookup)>("Lookup")
        .Method<&StringTable::Build>("Build")
        .Method<&StringTable::ApplyFonts>("ApplyFonts");
}

void DeclareStringTableScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<StringEntry>();
    m.Class<FontReplacement>();
    m.Class<StringTable>();
}
