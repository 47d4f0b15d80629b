/*
 * Builds the shop's list of section headers and item tiles and tracks which tile is centred.
 * Populate either keeps the present rows or calls Rebuild, then scrolls to the selected row and
 * passes it to the owner. Once centring finishes, the callback set in Awake runs OnCentered, which
 * moves the highlight and informs the owner again. The rows and headers lists are shared by
 * rebuilding, SetBusy and garbage-collection tracing, so each tile that stays in the list must be
 * recorded in one of them.
 */
#include "Game/UI/Screens/ShopItemList.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/HierarchyUtils.h"
#include "Game/Flow/LanguageManager.h"
#include "Game/Flow/Sound.h"
#include "Game/Progress/ItemStore.h"
#include "Game/UI/Screens/ScreenSupport.h"
#include "Game/UI/Screens/ShopScreen.h"
#include "Game/UI/Screens/Transitions.h"
#include "Game/UI/Toolkit/Controls/UIGridLayout.h"
#include "Game/UI/Toolkit/Controls/UIScrollArea.h"
#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Core/UIWidget.h"
#include "Game/UI/Toolkit/Tweens/UITweenBase.h"
#include "Game/UI/Widgets/ItemTile.h"
#include "Game/UI/Widgets/ListCentering.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"

#include <cstdio>
#include <string>

using flowtext::Str;
using flowtext::Utf8;
using screens::Present;

namespace
{
// Gives an empty string while there is no live language manager or table. Populate compares this
// name to notice a language change, and Rebuild stores it.
std::string ListTableName()
{
    LanguageManager* language = LanguageManager::Instance;
    if (!flowtext::IsLive(language) || !flowtext::IsLive(language->table))
        return std::string();
    return Utf8(language->table->get_name());
}

std::string ListPositionName(int32_t position, const std::string& rest)
{
    char text[16];
    // snprintf cuts the formatted number to 15 characters plus the terminator, so an overlong one
    // is shortened, not written past the buffer.
    std::snprintf(text, sizeof(text), ShopItemList::kPositionFormat, position);
    return text + rest;
}

void SetListColliderOf(ZorvaEngine::Component* component, bool on)
{
    if (!Present(component))
        return;
    if (auto* collider = dynamic_cast<ZorvaEngine::Collider*>(component->get_collider()); Present(collider))
        collider->set_enabled(on);
}

// Out of the layout at once (the grid skips inactive children), gone at the end of the frame.
void DiscardListTile(ZorvaEngine::Component* component)
{
    if (!Present(component))
        return;
    ZorvaEngine::GameObject* object = component->get_gameObject();
    object->SetActive(false);
    ZorvaEngine::Object::Destroy(object);
}
} // namespace

void ShopItemList::Populate(scripthost::ArrayOf<scripthost::ManagedString*>* slotIds, Item* itemToSelect)
{
    // 1.
    if (ItemStore::Live() == nullptr)
        return;
    // 2.
    ItemTile* selected = nullptr;
    const std::string language = ListTableName();
    // 3. The same category in the same language keeps its rows.
    if (slotIds == lastSlotIds && lastLanguage != nullptr && Utf8(lastLanguage) == language)
    {
        ZorvaEngine::Debug::Log(Str(kReuseMessage));
        // With no item requested, reused rows leave selected null, so the scroll position stays as
        // it was; the default selection is made only in Rebuild.
        if (itemToSelect != nullptr)
            for (ItemTile* row : rows)
                if (Present(row) && row->GetItem() == itemToSelect)
                {
                    selected = row;
                    ZorvaEngine::Debug::Log(Str(kReuseSelectMessage));
                    break;
                }
    }
    else
        Rebuild(slotIds, itemToSelect, selected);
    // 5. The selected row to the scroll area's origin, and onto the panel.
    if (selected != nullptr)
    {
        if (Present(scrollArea))
        {
            ZorvaEngine::Transform* area = scrollArea->get_transform();
            const ZorvaEngine::Vector3 p = area->InverseTransformPoint(selected->get_transform()->get_position());
            // MoveBy takes an offset, so the target is worked out first: the row's position inside
            // the area, negated, is where the area must sit for the row to reach the origin. With
            // the row at y -300 and the area at y 100, the target is 300 and the move is 200.
            scrollArea->MoveBy((p * -1.0f) - area->get_localPosition());
        }
        if (Present(owner))
            owner->ShowEntry(selected);
    }
    // 6.
    if (auto* centring = GetComponent<ListCentering>(); Present(centring))
        centring->Recenter(nullptr);
}

void ShopItemList::Rebuild(scripthost::ArrayOf<scripthost::ManagedString*>* slotIds, Item* itemToSelect,
                           ItemTile*& selected)
{
    // Used below without a null test; Populate has already returned when there is no store, so
    // Rebuild must only be reached through such a check.
    ItemStore* store = ItemStore::Live();
    // 4.1
    for (ItemTile* row : rows)
        DiscardListTile(row);
    rows.clear();
    for (ItemTileBase* header : headers)
        DiscardListTile(header);
    headers.clear();
    // A tile that no longer counts as present must not stay current, or OnCentered would compare
    // new tiles with a stale pointer.
    if (currentTile != nullptr && !Present(currentTile))
        currentTile = nullptr;

    // 4.2
    ZorvaEngine::Transform* parent = Present(container) ? container->get_transform() : get_transform();
    const ZorvaEngine::Vector3 one(1.0f, 1.0f, 1.0f);
    // Runs across all sections and counts headers as well as rows. With headers and sections of
    // two and three items, the headers take 0 and 3 and the rows 1, 2, 4, 5 and 6. An unknown
    // section id takes no number.
    int32_t position = 0;
    for (int32_t i = 0; slotIds != nullptr && i < slotIds->GetLength(); ++i)
    {
        ItemGroup* slot = store->FindGroup((*slotIds)[i]);
        if (slot == nullptr || slot->Items == nullptr)
            continue;
        const std::string id = Utf8(slot->Id);
        ItemTileBase* header = nullptr;
        if (Present(headerPrefab))
        {
            header = HierarchyUtils::InstantiateChild(headerPrefab, parent);
            if (header != nullptr)
            {
                header->get_transform()->set_localScale(one);
                header->SetName(Str(LanguageManager::Text(Utf8(slot->TitleKey))));
                header->get_gameObject()->set_name(Str(ListPositionName(position, id)));
                headers.push_back(header);
            }
            // Advances even if the header could not be created, so the numbers of the following
            // rows do not depend on it. A failed row below is counted in the same way.
            ++position;
        }
        for (int32_t j = 0; j < slot->Count(); ++j)
        {
            Item* item = slot->At(j);
            ItemTile* row = Present(tilePrefab) ? HierarchyUtils::InstantiateChild(tilePrefab, parent) : nullptr;
            if (row == nullptr)
            {
                ++position;
                continue;
            }
            row->get_transform()->set_localScale(one);
            row->SetOwner(owner);
            row->SetItem(item);
            row->SetSlot(slot);
            row->SetSlotIndex(j);
            // Follows the list position, not the index in the section: in a section whose header
            // is at 3, the rows at 4 and 6 get true and the one at 5 gets false.
            row->SetBadge(position % 2 == 0);
            if (selected == nullptr)
            {
                // A requested item wins, and the first match is kept. The conditional binds looser
                // than &&, so the default applies only without a request: position 2 is the second
                // row below a header at 0, or the third row when there are no headers.
                if (itemToSelect != nullptr ? item == itemToSelect : position == 2 && selectDefault)
                    selected = row;
            }
            // A row whose item is missing is named by its position alone.
            row->get_gameObject()->set_name(
                Str(ListPositionName(position, Present(item) ? Utf8(item->get_name()) : std::string())));
            rows.push_back(row);
            // Centring on the header centres the first row of its section.
            if (header != nullptr && j == 0)
                if (auto* redirect = header->GetComponent<CenterOnClick>(); Present(redirect))
                    redirect->target = row->get_transform();
            ++position;
        }
    }
    // 4.3 A grid that has not started yet would only note the request; the selection and the centring below
    // need the rows in their places now (the list is built as its screen comes in, before the grid's start).
    if (Present(container))
    {
        if (!container->started)
            container->StartUp();
        else
            container->Reposition();
    }
    // Comes after the grid has placed the rows and before Populate's MoveBy, which measures from
    // the area's position at that moment.
    if (Present(scrollArea))
        scrollArea->SnapToStartPosition();
    // Remembered only after the build, as the key for the reuse test in Populate.
    lastSlotIds = slotIds;
    lastLanguage = Str(ListTableName());
}

// Handles the object on which centring has finished. The previous tile's highlight is switched off
// before currentTile changes, since afterwards there would be no pointer left to it.
void ShopItemList::OnCentered(ZorvaEngine::GameObject* centred)
{
    ItemTile* tile = Present(centred) ? centred->GetComponent<ItemTile>() : nullptr;
    if (tile != nullptr && !Present(tile))
        tile = nullptr;
    // Centring again on the same tile ends here, so the tween, the highlight and the sound are not
    // replayed.
    if (tile == currentTile)
        return;
    if (Present(currentTile))
        currentTile->PlayHighlight(false);
    if (!Present(centred))
        return;
    currentTile = tile;
    // An object without an ItemTile, such as a header without one, leaves no current tile and
    // gives the owner nothing to show.
    if (tile == nullptr)
        return;
    if (Present(selectTween))
    {
        // Rewound before running, so a quick change of tile restarts the tween instead of
        // continuing from where the last one stood.
        selectTween->Rewind();
        selectTween->Run(true);
    }
    tile->PlayHighlight(true);
    if (Present(owner))
        owner->ShowEntry(tile);
    if (SoundManager* sounds = SoundManager::Live())
        sounds->PlayRandom(selectSounds);
}

void ShopItemList::SetBusy(bool busy)
{
    if (Present(busyGroup))
    {
        if (busy)
            busyGroup->Hide();
        else
            busyGroup->Show();
    }
    // Rows and headers lose their colliders together, so no part of the list can be hit while
    // busy. The scroll area is disabled and its panel drawn at half alpha as well; calling with
    // false restores all of these.
    for (ItemTile* row : rows)
        SetListColliderOf(row, !busy);
    for (ItemTileBase* header : headers)
        SetListColliderOf(header, !busy);
    if (Present(scrollArea))
    {
        scrollArea->set_enabled(!busy);
        if (Toolkit::UIPanel* panel = scrollArea->GetComponent<Toolkit::UIPanel>(); Present(panel))
            panel->SetAlpha(busy ? 0.5f : 1.0f);
    }
}

void ShopItemList::Awake()
{
    if (auto* centring = GetComponent<ListCentering>(); Present(centring))
    {
        ShopItemList* self = this;
        centring->onFinished = [self](ZorvaEngine::GameObject* centred)
        {
            // The callback holds a plain pointer to the list, so it checks that the list has not
            // been destroyed before using it.
            if (Present(self))
                self->OnCentered(centred);
        };
    }
}

void ShopItemList::Start()
{
    ZorvaEngine::Camera* camera = ZorvaEngine::Camera::get_main();
    // The comparison is exact: a camera aspect equal to the float 4/3, as 1024 by 768 gives,
    // changes the frame's width, while a merely similar ratio leaves it alone.
    if (Present(frame) && Present(camera) && camera->get_aspect() == 4.0f / 3.0f)
        frame->SetWidth(kWideFrameWidth);
}

void ShopItemList::TraceExtraReferences(scripthost::Tracer& tracer)
{
    ZorvaEngine::MonoBehaviour::TraceExtraReferences(tracer);
    // rows and headers are not declared as script fields below, so the tracer has to be told of
    // their tiles here; otherwise the collector could miss tiles the list still points to. A
    // further native container of script objects would need the same.
    for (ItemTile* row : rows)
        tracer.Mark(row);
    for (ItemTileBase* header : headers)
        tracer.Mark(header);
}

void ShopItemList::DeclareScriptMembers(scripthost::ClassBuilder<ShopItemList>& c)
{
    using L = ShopItemList;
    constexpr uint32_t kPrivate = scripthost::kFieldPrivate;
    c.Field<&L::owner>("owner")
        .Field<&L::tilePrefab>("tilePrefab")
        .Field<&L::headerPrefab>("headerPrefab")
        .Field<&L::container>("container")
        .Field<&L::scrollArea>("scrollArea")
        .Field<&L::frame>("frame")
        .Field<&L::busyGroup>("busyGroup")
        .Field<&L::selectTween>("selectTween")
        .Field<&L::selectSounds>("selectSounds")
        .Field<&L::currentTile>("currentTile", kPrivate)
        .Field<&L::lastSlotIds>("lastSlotIds", kPrivate)
        .Field<&L::lastLanguage>("lastLanguage", kPrivate)
        .Field<&L::selectDefault>("selectDefault")
        .Method<&L::Populate>("Populate")
        .Method<&L::OnCentered>("OnCentered")
        .Method<&L::SetBusy>("SetBusy")
        .Method<&L::CurrentTile>("CurrentTile")
        .Method<&L::Awake>("Awake")
        .Method<&L::Start>("Start");
}

void DeclareShopItemListScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<ShopItemList>();
}
