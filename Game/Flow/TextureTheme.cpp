/*
 * Swaps the textures, colours and held assets of one theme for those of another, and overrides
 * single textures on named renderers. A theme is built with the Add methods, which append to its
 * arrays, and takes effect when the switcher's SwitchTheme walks those arrays. Assets are
 * requested from and returned to AssetManager by group id, and the order of releases and loads
 * decides what stays loaded across a switch. The renderer overrides are separate from themes: they
 * go through the named slots and remember the texture they replaced until it is reset.
 */
#include "Game/Flow/TextureTheme.h"

#include "Game/Flow/AssetManager.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/SerializableClass.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/Debug.h"

#include <functional>

TextureThemeSwitcher* TextureThemeSwitcher::Instance = nullptr;

namespace
{
constexpr const char* kThemeColourPropertyName = "_Color";

// Compares the UTF-8 bytes and reduces the result to -1, 0 or 1. The order is therefore
// case-sensitive and not alphabetical for a reader: Zebra sorts before apple, as Z is 90 and a is
// 97.
int32_t ThemeCompareText(scripthost::ManagedString* a, scripthost::ManagedString* b)
{
    const int result = flowtext::Utf8(a).compare(flowtext::Utf8(b));
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

// Managed arrays have a fixed length, so appending builds a new array one longer and copies the
// old one over; a null array counts as empty. The old array is left as it was, so the caller must
// store the result. The caller also keeps the value rooted, because the new array is allocated
// before the value is placed in it.
template <class T> scripthost::ArrayOf<T*>* ThemeAppended(scripthost::ArrayOf<T*>* array, T* value)
{
    const int32_t length = array != nullptr ? array->GetLength() : 0;
    auto* grown = scripthost::NewArrayOf<T*>(&scripthost::ClassOf<T>(), length + 1);
    for (int32_t i = 0; i < length; ++i)
        (*grown)[i] = (*array)[i];
    (*grown)[length] = value;
    return grown;
}

template <class T> scripthost::ArrayOf<T*>* ThemeArrayOf(std::initializer_list<T*> values)
{
    auto* array = scripthost::NewArrayOf<T*>(&scripthost::ClassOf<T>(), static_cast<int32_t>(values.size()));
    int32_t i = 0;
    for (T* value : values)
        (*array)[i++] = value;
    return array;
}

int32_t ThemeLength(scripthost::ManagedArray* array)
{
    return array != nullptr ? array->GetLength() : 0;
}

// The search predicate of SwitchTheme: captures a group and matches the elements of the same id. The group
// is captured by reference, so one predicate serves every group of a loop.
template <class Group> std::function<bool(Group*)> ThemeSameId(Group* const& group)
{
    // The predicate refers to the caller's own variable, so that variable must outlive it, and
    // reassigning the variable changes what is matched. While it is null, nothing matches.
    return [&group](Group* element)
    { return element != nullptr && group != nullptr && ThemeCompareText(element->id, group->id) == 0; };
}

// Null elements are handed to the predicate too, so it has to accept them. A null list has no
// match.
template <class Group> bool ThemeHas(scripthost::ArrayOf<Group*>* list, const std::function<bool(Group*)>& matches)
{
    for (int32_t i = 0; i < ThemeLength(list); ++i)
        if (matches((*list)[i]))
            return true;
    return false;
}
} // namespace

void AssetHolder::DeclareScriptMembers(scripthost::ClassBuilder<AssetHolder>& c)
{
    c.Field<&AssetHolder::asset>("asset");
}

int32_t ThemeTextureGroup::CompareTo(ThemeTextureGroup* other)
{
    // Any group sorts after null.
    return other == nullptr ? 1 : ThemeCompareText(id, other->id);
}

void ThemeTextureGroup::DeclareScriptMembers(scripthost::ClassBuilder<ThemeTextureGroup>& c)
{
    c.Flags(kSerializableClassFlag)
        .Field<&ThemeTextureGroup::id>("id")
        .Field<&ThemeTextureGroup::materials>("materials")
        .Method<&ThemeTextureGroup::CompareTo>("CompareTo");
}

int32_t ThemeColour::CompareTo(ThemeColour* other)
{
    ZorvaEngine::Material* theirs = other != nullptr ? other->material : nullptr;
    if (!flowtext::IsLive(theirs))
        return 1;
    if (!flowtext::IsLive(material))
        return -1;
    return ThemeCompareText(material->get_name(), theirs->get_name());
}

void ThemeColour::DeclareScriptMembers(scripthost::ClassBuilder<ThemeColour>& c)
{
    c.Flags(kSerializableClassFlag)
        .Field<&ThemeColour::material>("material")
        .Field<&ThemeColour::colour>("colour")
        .Method<&ThemeColour::CompareTo>("CompareTo");
}

int32_t ThemeAssetGroup::CompareTo(ThemeAssetGroup* other)
{
    return other == nullptr ? 1 : ThemeCompareText(id, other->id);
}

void ThemeAssetGroup::DeclareScriptMembers(scripthost::ClassBuilder<ThemeAssetGroup>& c)
{
    c.Flags(kSerializableClassFlag)
        .Field<&ThemeAssetGroup::id>("id")
        .Field<&ThemeAssetGroup::holders>("holders")
        .Method<&ThemeAssetGroup::CompareTo>("CompareTo");
}

TextureTheme* TextureTheme::Create(const std::string& name)
{
    auto* theme = scripthost::Heap::New<TextureTheme>(&scripthost::ClassOf<TextureTheme>());
    // Construct and the name string below may allocate, and until the return only this local
    // refers to the theme.
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&theme));
    theme->Construct();
    theme->set_name(flowtext::Str(name));
    return theme;
}

// Ids are not checked for duplicates: adding the same id twice gives two groups, and SwitchTheme
// handles each with its own materials.
void TextureTheme::AddTextureGroup(const std::string& id, std::initializer_list<ZorvaEngine::Material*> materials)
{
    auto* group = scripthost::Heap::New<ThemeTextureGroup>(&scripthost::ClassOf<ThemeTextureGroup>());
    // The id string and both arrays are allocated after the group, which nothing else refers to
    // until it is in textureGroups.
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&group));
    group->id = flowtext::Str(id);
    group->materials = ThemeArrayOf(materials);
    textureGroups = ThemeAppended(textureGroups, group);
}

// Nothing changes on the material until SwitchTheme applies the theme. Entries are applied in
// array order, so of two for the same material the later one wins.
void TextureTheme::AddColour(ZorvaEngine::Material* material, ZorvaEngine::Color colour)
{
    auto* entry = scripthost::Heap::New<ThemeColour>(&scripthost::ClassOf<ThemeColour>());
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&entry));
    entry->material = material;
    entry->colour = colour;
    colourEntries = ThemeAppended(colourEntries, entry);
}

void TextureTheme::AddAssetGroup(const std::string& id, std::initializer_list<AssetHolder*> holders)
{
    auto* group = scripthost::Heap::New<ThemeAssetGroup>(&scripthost::ClassOf<ThemeAssetGroup>());
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&group));
    // The group is filled completely before it is appended, so assetGroups never holds a
    // half-built one.
    group->id = flowtext::Str(id);
    group->holders = ThemeArrayOf(holders);
    assetGroups = ThemeAppended(assetGroups, group);
}

void TextureTheme::DeclareScriptMembers(scripthost::ClassBuilder<TextureTheme>& c)
{
    c.Field<&TextureTheme::textureGroups>("textureGroups")
        .Field<&TextureTheme::colourEntries>("colourEntries")
        .Field<&TextureTheme::assetGroups>("assetGroups");
}

void ThemeRendererSlot::DeclareScriptMembers(scripthost::ClassBuilder<ThemeRendererSlot>& c)
{
    c.Flags(kSerializableClassFlag)
        .Field<&ThemeRendererSlot::name>("name")
        .Field<&ThemeRendererSlot::renderer>("renderer");
}

// Works in three passes: clear the old theme and release what the new one does not use, load the
// new theme, then release the old uses of what both share. Say the old theme has snow on 3
// materials and rock on 2, and the new one has rock on 4. Snow is released with count 3, rock is
// loaded for the 4 materials, and only then is rock released with count 2.
void TextureThemeSwitcher::SwitchTheme(TextureTheme* next)
{
    // A current theme that has been destroyed is treated as no theme, so nothing is cleared or
    // released for it.
    TextureTheme* previous = flowtext::IsLive(current) ? current : nullptr;
    // The two predicates below watch these variables, so the loops over the old theme must assign
    // to them and not to locals of their own.
    ThemeTextureGroup* textureGroup = nullptr;
    ThemeAssetGroup* assetGroup = nullptr;
    const auto sameTexture = ThemeSameId<ThemeTextureGroup>(textureGroup);
    const auto sameAsset = ThemeSameId<ThemeAssetGroup>(assetGroup);
    auto* nextTextures = next != nullptr ? next->textureGroups : nullptr;
    auto* nextAssets = next != nullptr ? next->assetGroups : nullptr;

    if (previous != nullptr)
    {
        for (int32_t i = 0; i < ThemeLength(previous->textureGroups); ++i)
        {
            textureGroup = (*previous->textureGroups)[i];
            if (textureGroup == nullptr)
                continue;
            // Shared groups are cleared as well. A material that only the old theme covers thus
            // ends up without a main texture, while the others get theirs in the loading pass.
            for (int32_t m = 0; m < ThemeLength(textureGroup->materials); ++m)
                if (ZorvaEngine::Material* material = (*textureGroup->materials)[m]; flowtext::IsLive(material))
                    material->set_mainTexture(nullptr);
            // Releasing before the new theme loads means the assets only the old theme used need
            // not be held alongside the new ones.
            if (!ThemeHas(nextTextures, sameTexture))
                AssetManager::Release(textureGroup->id, ThemeLength(textureGroup->materials));
        }
        for (int32_t i = 0; i < ThemeLength(previous->assetGroups); ++i)
        {
            assetGroup = (*previous->assetGroups)[i];
            if (assetGroup == nullptr)
                continue;
            for (int32_t h = 0; h < ThemeLength(assetGroup->holders); ++h)
                if (AssetHolder* holder = (*assetGroup->holders)[h]; flowtext::IsLive(holder))
                    holder->asset = nullptr;
            if (!ThemeHas(nextAssets, sameAsset))
                AssetManager::Release(assetGroup->id, ThemeLength(assetGroup->holders));
        }
    }

    for (int32_t i = 0; i < ThemeLength(nextTextures); ++i)
    {
        ThemeTextureGroup* group = (*nextTextures)[i];
        if (group == nullptr)
            continue;
        // The texture is requested once for each live material, not once for the group.
        for (int32_t m = 0; m < ThemeLength(group->materials); ++m)
            if (ZorvaEngine::Material* material = (*group->materials)[m]; flowtext::IsLive(material))
                material->set_mainTexture(AssetManager::LoadAsset<ZorvaEngine::Texture2D>(group->id));
    }
    for (int32_t i = 0; i < ThemeLength(nextAssets); ++i)
    {
        ThemeAssetGroup* group = (*nextAssets)[i];
        if (group == nullptr)
            continue;
        for (int32_t h = 0; h < ThemeLength(group->holders); ++h)
            if (AssetHolder* holder = (*group->holders)[h]; flowtext::IsLive(holder))
                holder->asset = AssetManager::LoadAssetOfClass(group->id, &scripthost::ClassOf<ZorvaEngine::Object>());
    }
    auto* colours = next != nullptr ? next->colourEntries : nullptr;
    // Only the new theme's colours are written. A material that the old theme coloured and the new
    // one does not mention keeps its colour.
    for (int32_t i = 0; i < ThemeLength(colours); ++i)
        if (ThemeColour* entry = (*colours)[i]; entry != nullptr && flowtext::IsLive(entry->material))
            entry->material->SetColor(flowtext::Str(kThemeColourPropertyName), entry->colour);

    // Shared groups wait until here because releasing them before the loads above could drop their
    // last use and force a reload. Switching to the theme that is already current makes every
    // group shared, so its assets are requested again before the old uses go.
    if (previous != nullptr)
    {
        for (int32_t i = 0; i < ThemeLength(previous->textureGroups); ++i)
        {
            textureGroup = (*previous->textureGroups)[i];
            if (textureGroup != nullptr && ThemeHas(nextTextures, sameTexture))
                AssetManager::Release(textureGroup->id, ThemeLength(textureGroup->materials));
        }
        for (int32_t i = 0; i < ThemeLength(previous->assetGroups); ++i)
        {
            assetGroup = (*previous->assetGroups)[i];
            if (assetGroup != nullptr && ThemeHas(nextAssets, sameAsset))
                AssetManager::Release(assetGroup->id, ThemeLength(assetGroup->holders));
        }
    }
    // With a null next, the old theme has been cleared and released, nothing was loaded, and the
    // switcher is left without a theme.
    current = next;
}

// Returns the first slot whose name matches exactly. A miss is logged as an error and gives null,
// which callers must check.
ThemeRendererSlot* TextureThemeSwitcher::FindRendererSlot(scripthost::ManagedString* slotName)
{
    for (int32_t i = 0; i < ThemeLength(rendererSlots); ++i)
        if (ThemeRendererSlot* slot = (*rendererSlots)[i];
            slot != nullptr && ThemeCompareText(slot->name, slotName) == 0)
            return slot;
    ZorvaEngine::Debug::LogError("There is no renderer slot named " + flowtext::Utf8(slotName));
    return nullptr;
}

void TextureThemeSwitcher::SetRendererTexture(scripthost::ManagedString* slotName,
                                              scripthost::ManagedString* textureName)
{
    ThemeRendererSlot* slot = FindRendererSlot(slotName);
    if (slot == nullptr)
        return;
    const std::string key = flowtext::Utf8(slotName);
    // Only the first override since a reset records anything. If a slot shows A and is set to B
    // and then C, the record stays A, and a reset goes back to A rather than B.
    if (!replacedTextures.contains(key))
    {
        // Stays empty when the renderer, its material or its texture is missing;
        // ResetRendererTexture then releases instead of restoring.
        std::string replaced;
        if (flowtext::IsLive(slot->renderer))
            if (ZorvaEngine::Material* material = slot->renderer->get_sharedMaterial(); flowtext::IsLive(material))
                if (ZorvaEngine::Texture* texture = material->get_mainTexture(); flowtext::IsLive(texture))
                    replaced = flowtext::Utf8(texture->get_name());
        replacedTextures.emplace(key, replaced);
    }
    AssetManager::SetRendererTexture(slot->renderer, textureName);
}

void TextureThemeSwitcher::ResetRendererTexture(scripthost::ManagedString* slotName)
{
    // No record means no override to undo, so a second reset in a row does nothing.
    const auto found = replacedTextures.find(flowtext::Utf8(slotName));
    if (found == replacedTextures.end())
        return;
    // Copied because erasing the record destroys the string it holds.
    const std::string replaced = found->second;
    // The record goes before the slot is looked up, so it is dropped even if the slot no longer
    // exists, and the next override records the texture shown at that time.
    replacedTextures.erase(found);
    ThemeRendererSlot* slot = FindRendererSlot(slotName);
    if (slot == nullptr)
        return;
    if (replaced.empty())
        AssetManager::ReleaseRendererTexture(slot->renderer);
    else
        AssetManager::SetRendererTexture(slot->renderer, flowtext::Str(replaced));
}

// A second slot under a name already in use is stored but not found, since FindRendererSlot stops
// at the first match.
void TextureThemeSwitcher::AddRendererSlot(const std::string& name, ZorvaEngine::Renderer* renderer)
{
    auto* slot = scripthost::Heap::New<ThemeRendererSlot>(&scripthost::ClassOf<ThemeRendererSlot>());
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&slot));
    slot->name = flowtext::Str(name);
    slot->renderer = renderer;
    rendererSlots = ThemeAppended(rendererSlots, slot);
}

void TextureThemeSwitcher::Awake()
{
    // The switcher that woke last is the one Instance refers to.
    Instance = this;
}

void TextureThemeSwitcher::OnDestroy()
{
    // The check keeps an older switcher, destroyed after a newer one woke, from clearing the newer
    // one's registration.
    if (Instance == this)
        Instance = nullptr;
}

void TextureThemeSwitcher::DeclareScriptMembers(scripthost::ClassBuilder<TextureThemeSwitcher>& c)
{
    // replacedTextures is not declared here. It holds plain string copies, so the garbage
    // collector has nothing to trace in it.
    c.Field<&TextureThemeSwitcher::Instance>("Instance", scripthost::kFieldPrivate)
        .Field<&TextureThemeSwitcher::rendererSlots>("rendererSlots")
        .Field<&TextureThemeSwitcher::current>("current")
        .Method<&TextureThemeSwitcher::SwitchTheme>("SwitchTheme")
        .Method<&TextureThemeSwitcher::FindRendererSlot>("FindRendererSlot")
        .Method<&TextureThemeSwitcher::SetRendererTexture>("SetRendererTexture")
        .Method<&TextureThemeSwitcher::ResetRendererTexture>("ResetRendererTexture")
        .Method<&TextureThemeSwitcher::Awake>("Awake")
        .Method<&TextureThemeSwitcher::OnDestroy>("OnDestroy");
}

void DeclareTextureThemeScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<AssetHolder>();
    m.Class<ThemeTextureGroup>();
    m.Class<ThemeColour>();
    m.Class<ThemeAssetGroup>();
    m.Class<TextureTheme>();
    m.Class<ThemeRendererSlot>();
    m.Class<TextureThemeSwitcher>();
}
