/*
 * Keeps the process-wide tables that map tag and layer names to numbers and back, and loads and
 * saves them together with the sorting layers through TagManager::Transfer. Tag and layer lookups
 * go through TagTableData, which fills in the defaults on first use. Reading resets the tables to
 * those defaults, then adds the stored user entries through RegisterTag and RegisterLayer, where a
 * later registration does not replace an earlier one. Sorting layers live in the manager object,
 * and their values are positions relative to the default layer.
 */
#include "Runtime/Core/Scene/TagManager.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Utilities/Word.h"

#include <map>

namespace
{
// The tables live in plain static storage so that lookups work from program start; clean-up empties them.
struct TagTables
{
    std::map<core::string, int> tagByName;
    std::map<uint32_t, core::string> nameByTag;
    std::map<core::string, int> layerByName;
    core::string layerNames[kLayerCount];
    core::string empty;
};

// Stays true after CleanupTagTables, so lookups after clean-up find empty tables and do not bring
// the defaults back.
bool g_TablesFilled = false;

// The defaults are in place from the first lookup on, so lookups answer before any data is loaded.
TagTables& TagTableData()
{
    static TagTables tables;
    if (!g_TablesFilled)
    {
        // Must be set before the call below: RegisterDefaultTagsAndLayers calls TagTableData
        // itself and would otherwise recurse without end.
        g_TablesFilled = true;
        RegisterDefaultTagsAndLayers();
    }
    return tables;
}

// Supplies the object ID for log messages; 0 lets names be registered while no manager exists.
int TagManagerInstanceID()
{
    TagManager* tagManager = GetTagManagerPtr();
    return tagManager != nullptr ? tagManager->GetInstanceID() : 0;
}

struct DefaultName
{
    int number;
    const char* name;
};
// "GameController" before "Player": the registration order of the defaults.
constexpr DefaultName kDefaultTags[] = {{0, "Untagged"},   {1, "Respawn"},        {2, "Finish"}, {3, "EditorOnly"},
                                        {5, "MainCamera"}, {7, "GameController"}, {6, "Player"}};
constexpr DefaultName kDefaultLayers[] = {
    {0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"}, {5, "UI"}};
} // namespace

int StringToTag(const core::string& name)
{
    auto found = TagTableData().tagByName.find(name);
    return found != TagTableData().tagByName.end() ? found->second : -1;
}

// The result refers to a string inside the map, which a reset or clean-up destroys, so a caller
// that keeps the name must copy it. An unknown tag gives the shared empty string.
const core::string& TagToString(uint32_t tag)
{
    auto found = TagTableData().nameByTag.find(tag);
    return found != TagTableData().nameByTag.end() ? found->second : TagTableData().empty;
}

int NameToLayer(const core::string& name)
{
    auto found = TagTableData().layerByName.find(name);
    return found != TagTableData().layerByName.end() ? found->second : -1;
}

const core::string& LayerToName(int layer)
{
    // Only an index outside 0 to 31 is reported. A valid layer without a name, such as 3 under the
    // defaults, returns empty text with no message.
    if (layer < 0 || layer >= kLayerCount)
    {
        ReportMessage("Layer index out of bounds", 0, "", 0, kModeError);
        return TagTableData().empty;
    }
    return TagTableData().layerNames[layer];
}

// The two maps are filled independently, and emplace leaves an existing entry unchanged. If
// "Enemy" is registered as 20000 and then as 20002, the name keeps 20000 and a message is logged,
// while 20002 still maps back to "Enemy".
void RegisterTag(uint32_t tag, const core::string& name)
{
    TagTables& tables = TagTableData();
    if (!tables.tagByName.emplace(name, static_cast<int>(tag)).second && !name.empty())
    {
        const core::string message = "Default GameObject Tag: " + name + " already registered";
        ReportMessage(message.c_str(), 0, "", 0, kModeLog, TagManagerInstanceID());
    }
    if (!tables.nameByTag.emplace(tag, name).second)
    {
        const core::string message = "Default GameObject Tag for name: " + name + " already registered";
        ReportMessage(message.c_str(), 0, "", 0, kModeLog, TagManagerInstanceID());
    }
}

void RegisterLayer(int layer, const core::string& name)
{
    TagTables& tables = TagTableData();
    if (!tables.layerByName.emplace(name, layer).second && !name.empty())
    {
        const core::string message = "Default GameObject BitMask: " + name + " already registered";
        ReportMessage(message.c_str(), 0, "", 0, kModeLog, TagManagerInstanceID());
    }
    if (layer < 0 || layer >= kLayerCount)
        return;
    // The first non-empty name keeps the slot. An empty name for a slot still unnamed changes
    // nothing and logs nothing here.
    if (tables.layerNames[layer].empty())
    {
        tables.layerNames[layer] = name;
    }
    else
    {
        const core::string message = "Default GameObject BitMask for name: " + name + " already registered";
        ReportMessage(message.c_str(), 0, "", 0, kModeLog, TagManagerInstanceID());
    }
}

void RegisterDefaultTagsAndLayers()
{
    // On the very first use this call already fills the tables. Clearing them before registering
    // again keeps that, and any later reset, from reporting every default as a duplicate.
    TagTables& tables = TagTableData();
    tables.tagByName.clear();
    tables.nameByTag.clear();
    tables.layerByName.clear();
    for (core::string& name : tables.layerNames)
        name.clear();
    // Sorting layers belong to the manager, so they are reset only when one is present.
    if (TagManager* tagManager = GetTagManagerPtr())
    {
        tagManager->GetSortingLayers().clear();
        tagManager->GetSortingLayers().push_back(SortingLayerEntry{"Default", 0, 0});
        tagManager->SetDefaultSortingLayerIndex(0);
    }
    for (const DefaultName& tag : kDefaultTags)
        RegisterTag(static_cast<uint32_t>(tag.number), tag.name);
    for (const DefaultName& layer : kDefaultLayers)
        RegisterLayer(layer.number, layer.name);
}

// Only names are returned, so a position matches its number only while the tags run without gaps
// from 20000: tags 20000 and 20002 come back at positions 0 and 1.
core::vector<core::string> GetUserTagNames()
{
    core::vector<core::string> names;
    const TagTables& tables = TagTableData();
    for (auto it = tables.nameByTag.lower_bound(kFirstUserTag);
         it != tables.nameByTag.end() && it->first <= static_cast<uint32_t>(kLastUserTag); ++it)
        names.push_back(it->second);
    return names;
}

void InitializeTagTables()
{
    RegisterDefaultTagsAndLayers();
}

void CleanupTagTables()
{
    TagTables& tables = TagTableData();
    tables.tagByName.clear();
    tables.nameByTag.clear();
    tables.layerByName.clear();
    for (core::string& name : tables.layerNames)
        name.clear();
}

TagManager* GetTagManagerPtr()
{
    return static_cast<TagManager*>(GetManagerFromTable(kTagManagerSlot));
}

// The value is the layer's distance from the default one. In the order Back, Default, Front the
// default index is 1, so Back gives -1 and Front gives 1. ID 0, an unknown ID and an absent
// manager all give 0, the same value as the default layer.
int GetSortingLayerValueFromUniqueID(uint32_t uniqueID)
{
    if (uniqueID == 0)
        return 0;
    TagManager* tagManager = GetTagManagerPtr();
    if (tagManager == nullptr)
        return 0;
    const TagManager::SortingLayers& layers = tagManager->GetSortingLayers();
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].uniqueID == uniqueID)
            return static_cast<int>(i) - tagManager->GetDefaultSortingLayerIndex();
    return 0;
}

// The first entry with userID 0 wins; without one, or with an empty list, the index falls back to
// 0.
void FindDefaultSortingLayer(TagManager& tagManager)
{
    const TagManager::SortingLayers& layers = tagManager.GetSortingLayers();
    int index = 0;
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].userID == 0)
        {
            index = static_cast<int>(i);
            break;
        }
    tagManager.SetDefaultSortingLayerIndex(index);
}

// Inserting at the front moves the other layers up by one, so the index is set to 0 with it. If a
// default entry already exists the index is left alone, which is why Transfer calls
// FindDefaultSortingLayer afterwards.
void EnsureDefaultSortingLayer(TagManager& tagManager)
{
    TagManager::SortingLayers& layers = tagManager.GetSortingLayers();
    for (const SortingLayerEntry& entry : layers)
        if (entry.userID == 0)
            return;
    layers.insert(layers.begin(), SortingLayerEntry{"Default", 0, 0});
    tagManager.SetDefaultSortingLayerIndex(0);
}

template <class TransferFunction> void TagManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The compile-time test drops the other branch for this transfer type, so none of the calls
    // there are instantiated for it.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        return; // no object references
    }
    else
    {
        // The reset comes before any stored name is registered, so names from an earlier load
        // cannot block or duplicate the new ones.
        if (transfer.IsReading())
            RegisterDefaultTagsAndLayers();

        core::vector<core::string> tags;
        if (!transfer.IsReading())
        {
            tags = GetUserTagNames();
            // The written list ends in an empty entry, added only when the last one is not empty,
            // so it does not grow with each save. A lone "Enemy" is saved as "Enemy" and an empty
            // entry; once read back, that list is saved unchanged.
            if (tags.empty() || !tags.back().empty())
                tags.push_back(core::string());
        }
        transfer.Transfer(tags, "tags", 0x800);
        if (transfer.IsReading())
            for (size_t i = 0; i < tags.size(); ++i)
                RegisterTag(static_cast<uint32_t>(kFirstUserTag + i), tags[i]);

        for (int layer = 0; layer < kLayerCount; ++layer)
        {
            const core::string fieldName = layer < kFirstUserLayer ? FormatString("Builtin Layer %d", layer)
                                                                   : FormatString("User Layer %d", layer);
            core::string name;
            if (!transfer.IsReading())
                name = TagTableData().layerNames[layer];
            // Built-in layers are transferred too, so reading passes through the same 32 fields as
            // writing, although their stored text is then dropped.
            transfer.Transfer(name, fieldName.c_str(), layer < kFirstUserLayer ? 16 : 0);
            // The built-in names always win over stored ones.
            if (transfer.IsReading() && layer >= kFirstUserLayer)
                RegisterLayer(layer, name);
        }

        transfer.Transfer(m_SortingLayers, "m_SortingLayers");
        if (transfer.IsReading())
        {
            EnsureDefaultSortingLayer(*this);
            FindDefaultSortingLayer(*this);
        }
    }
}

ZORVA_DEFINE_OBJECT_TRANSFERS(TagManager)
