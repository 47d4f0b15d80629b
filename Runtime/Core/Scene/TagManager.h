#pragma once
// Tags, layers and sorting layers. Tag numbers 0-7 and layers 0-7 are built in; user tags are numbered
// 20000 + their index in the saved list, user layers are 8-31. The name tables are process-wide and are
// filled with the defaults whenever the tag manager is read; the TagManager (global manager, slot 2) holds
// the sorting layers and reads and writes the tables through its transfer.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Scene/GameManager.h"

#include <cstdint>
#include <type_traits>

class PPtrRemapTransfer;

constexpr int kFirstUserTag = 20000;
constexpr int kLastUserTag = 30000;
constexpr int kLayerCount = 32;
constexpr int kFirstUserLayer = 8;

int StringToTag(const core::string& name);
const core::string& TagToString(uint32_t tag);
int NameToLayer(const core::string& name);
const core::string& LayerToName(int layer);
void RegisterTag(uint32_t tag, const core::string& name);
void RegisterLayer(int layer, const core::string& name);
void RegisterDefaultTagsAndLayers();
// The registered user tags (20000 to 30000) in ascending number order.
core::vector<core::string> GetUserTagNames();
// Creates and frees the process-wide tables (runtime initialiser and its clean-up).
void InitializeTagTables();
void CleanupTagTables();

struct SortingLayerEntry
{
    core::string name;
    uint32_t userID = 0;
    uint32_t uniqueID = 0;

    static const char* GetTypeString() { return "SortingLayerEntry"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(userID, "userID");
        transfer.Transfer(uniqueID, "uniqueID");
        transfer.Align();
    }
};

class TagManager : public GlobalGameManager
{
    ZORVA_DECLARE_OBJECT_CLASS(TagManager, GlobalGameManager, 78, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    using SortingLayers = core::vector<SortingLayerEntry>;

    explicit TagManager(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : GlobalGameManager(label, mode)
    {
    }

    bool QueryClassFlag() const override { return true; }

    SortingLayers& GetSortingLayers() { return m_SortingLayers; }
    int GetDefaultSortingLayerIndex() const { return m_DefaultSortingLayerIndex; }
    void SetDefaultSortingLayerIndex(int index) { m_DefaultSortingLayerIndex = index; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    static void RegisterClass() { RegisterObjectClass<TagManager>(); }

  private:
    SortingLayers m_SortingLayers;
    int32_t m_DefaultSortingLayerIndex = 0;
};

TagManager* GetTagManagerPtr();
int GetSortingLayerValueFromUniqueID(uint32_t uniqueID);
void EnsureDefaultSortingLayer(TagManager& tagManager);
void FindDefaultSortingLayer(TagManager& tagManager);
