#pragma once
// ShopItemList: the scrolling column of item tiles on the shop screen. Given the ids of the item groups of one
// category it builds one section per group: a header row with the group's title and one ItemTile per item, in
// group order. It is a centring list: when the list's ListCentering brings a tile to rest in the centre, the
// list makes it current, highlights it and shows it on the item panel through the shop screen. It selects a
// requested item, and dims and locks itself while the shop is busy.
//
// Rows and headers live from one rebuild to the next; a rebuild happens only when the id array object or the
// string table changes, so opening the same category again keeps the rows and changes only the selection.
// Main thread only.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <vector>

class Item;
class ItemTile;
class ItemTileBase;
class ShopScreen;
class Sound;
class TransitionGroup;

namespace Toolkit
{
class UIGridLayout;
class UIScrollArea;
class UITweenBase;
class UIWidget;
} // namespace Toolkit

class ShopItemList : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(ShopItemList, ZorvaEngine::MonoBehaviour, "", "ShopItemList")
  public:
    // Object names are the build position in this format, then the group id (headers) or the item's name.
    static constexpr const char* kPositionFormat = "%03d ";
    static constexpr const char* kReuseMessage = "Shop list: same category, rows kept";
    static constexpr const char* kReuseSelectMessage = "Shop list: requested item found in the kept rows";
    // The frame's width on 4:3 displays.
    static constexpr int32_t kWideFrameWidth = 1195;

    // ---- Serialized, in order ----
    ShopScreen* owner = nullptr;
    ItemTile* tilePrefab = nullptr;
    // May be empty: then no headers are made.
    ItemTileBase* headerPrefab = nullptr;
    Toolkit::UIGridLayout* container = nullptr;
    Toolkit::UIScrollArea* scrollArea = nullptr;
    Toolkit::UIWidget* frame = nullptr;
    TransitionGroup* busyGroup = nullptr;
    Toolkit::UITweenBase* selectTween = nullptr;
    scripthost::ArrayOf<Sound*>* selectSounds = nullptr;
    std::vector<ItemTile*> rows;
    std::vector<ItemTileBase*> headers;
    ItemTile* currentTile = nullptr;
    // Kept by reference: the same array object means the same category.
    scripthost::ArrayOf<scripthost::ManagedString*>* lastSlotIds = nullptr;
    scripthost::ManagedString* lastLanguage = nullptr;
    // With no item requested, the row at position 2 becomes selected.
    bool selectDefault = true;

    void Populate(scripthost::ArrayOf<scripthost::ManagedString*>* slotIds, Item* itemToSelect);
    void OnCentered(ZorvaEngine::GameObject* centred);
    void SetBusy(bool busy);
    ItemTile* CurrentTile() const { return currentTile; }
    const std::vector<ItemTile*>& Rows() const { return rows; }
    const std::vector<ItemTileBase*>& Headers() const { return headers; }

    void Awake();
    void Start();

    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<ShopItemList>& c);

  private:
    void Rebuild(scripthost::ArrayOf<scripthost::ManagedString*>* slotIds, Item* itemToSelect, ItemTile*& selected);
};

void DeclareShopItemListScriptClasses(scripthost::ModuleBuilder& m);
