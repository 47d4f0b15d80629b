/*
 * Moves inventory items between slots and shows the carried one at the pointer. A click, drag or
 * drop on a slot goes through the virtual Exchange, which trades an item with the loadout or
 * storage place behind the slot; what comes back becomes heldItem, a static shared by the slots,
 * and RefreshDragIcon passes it to the current UIDragIcon. An exchange does not redraw the slot:
 * Update polls GetItem and rebuilds the widgets when the item differs from shownItem. UIInvStorage
 * clones its slot template at Start and must hand each clone its storage and index, since a slot
 * without them has no place to trade with.
 */
#include "Game/UI/Toolkit/Examples/InvInterface.h"

#include "Game/UI/Toolkit/Core/HostLists.h"
#include "Game/UI/Toolkit/Core/ToolkitLiterals.h"
#include "Game/UI/Toolkit/Core/UIToolkitMath.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Core/UIWidget.h"
#include "Game/UI/Toolkit/Examples/ExampleLiterals.h"
#include "Game/UI/Toolkit/Input/UICamera.h"
#include "Game/UI/Toolkit/Layout/UIHoverTip.h"
#include "Game/UI/Toolkit/Widgets/UISpriteAtlas.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextTools.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/AudioAPI.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/InputScriptClasses.h"
#include "Runtime/ScriptInterface/Math/Bounds.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <string>

namespace Toolkit
{
namespace
{
namespace api = ZorvaEngine;
using api::Vector3;

// Meant for engine objects such as widgets and components; items and definitions are compared with
// nullptr instead.
bool Shown(api::Object* object)
{
    return UIToolkitTools::IsPresent(object);
}

std::u16string U16(const char* utf8)
{
    return scripthost::NewStringFromUtf8(utf8)->text;
}

std::u16string U16(const std::string& utf8)
{
    return scripthost::NewStringFromUtf8(utf8)->text;
}

// Built once, on the first call. GetItems and the declaration of the items field both use it, so
// the list and its declared type agree on one class.
const scripthost::HostClass* ItemListClass()
{
    static const scripthost::HostClass* list = HostLists::MakeListClass(&scripthost::ClassOf<InvItemInstance>());
    return list;
}
} // namespace

// ---- UIDragIcon --------------------------------------------------------------------------------------------

UIDragIcon* UIDragIcon::current = nullptr;

// Does nothing until an icon has woken and its Start has found the sprite. Follow comes last
// because it reads the sprite's width and height, and it places the icon at once instead of at the
// next Update.
void UIDragIcon::Show(UISpriteAtlas* atlas, scripthost::ManagedString* spriteName)
{
    if (!Shown(current) || !Shown(current->iconSprite))
        return;
    current->iconSprite->SetAtlas(atlas);
    current->iconSprite->SetSpriteName(spriteName);
    current->iconSprite->SnapToPixels();
    current->Follow();
}

// Goes back to the atlas and sprite name that Start recorded.
void UIDragIcon::Reset()
{
    if (Shown(current))
        Show(current->defaultAtlas, current->defaultSpriteName);
}

void UIDragIcon::Follow()
{
    if (!Shown(iconSprite) || !Shown(iconSprite->GetAtlas()) || !Shown(cachedTransform))
        return;
    // Mouse coordinates are screen pixels. On a 1920 pixel wide screen, x = 960 becomes 0.5 for
    // the camera, and x = 2000 is clamped to 1, so the icon stops at the edge of the view.
    Vector3 p = api::Input::get_mousePosition();
    const float w = static_cast<float>(api::Screen::get_width());
    const float h = static_cast<float>(api::Screen::get_height());
    const Vector3 size(static_cast<float>(iconSprite->GetWidth()), static_cast<float>(iconSprite->GetHeight()), 1.0f);
    if (Shown(uiCamera))
    {
        p.x = api::Mathf::Clamp01(p.x / w);
        p.y = api::Mathf::Clamp01(p.y / h);
        cachedTransform->set_position(uiCamera->ViewportToWorldPoint(p));
        // The shift works on local coordinates, so the world position is set first and the
        // resulting local position read back. A perspective camera gets no shift.
        if (uiCamera->get_orthographic())
            cachedTransform->set_localPosition(
                UIToolkitMath::HalfPixelShift(cachedTransform->get_localPosition(), size));
        return;
    }
    // Without a camera the local position is counted in pixels from the middle of the screen: x =
    // 960 on a width of 1920 gives 0.
    p.x -= w * 0.5f;
    p.y -= h * 0.5f;
    cachedTransform->set_localPosition(UIToolkitMath::HalfPixelShift(p, size));
}

// With several icons, the last one to wake is the one Show and Reset act on.
void UIDragIcon::Awake()
{
    current = this;
}

void UIDragIcon::OnDestroy()
{
    // An older icon that goes away must not unhook a newer one that has taken its place.
    if (current == this)
        current = nullptr;
}

void UIDragIcon::Start()
{
    cachedTransform = get_transform();
    iconSprite = get_gameObject()->GetComponentInChildren<UISpriteWidget>();
    // The defaults are read here before Show can replace them, as Show returns early while
    // iconSprite is unset.
    if (Shown(iconSprite))
    {
        defaultAtlas = iconSprite->GetAtlas();
        defaultSpriteName = iconSprite->GetSpriteName();
        iconSprite->SetDrawOrder(kIconDrawOrder);
    }
    if (!Shown(uiCamera))
        uiCamera = UIToolkitTools::CameraForLayer(get_gameObject()->get_layer());
}

void UIDragIcon::Update()
{
    Follow();
}

void UIDragIcon::DeclareScriptMembers(scripthost::ClassBuilder<UIDragIcon>& c)
{
    using D = UIDragIcon;
    c.Field<&D::uiCamera>("uiCamera")
        .Field<&D::cachedTransform>("cachedTransform", scripthost::kFieldPrivate)
        .Field<&D::iconSprite>("iconSprite", scripthost::kFieldPrivate)
        .Field<&D::defaultAtlas>("defaultAtlas", scripthost::kFieldPrivate)
        .Field<&D::defaultSpriteName>("defaultSpriteName", scripthost::kFieldPrivate)
        .Field<&D::current>("current", scripthost::kFieldPrivate)
        .Method<&D::Show>("Show")
        .Method<&D::Reset>("Reset")
        .Method<&D::Follow>("Follow")
        .Method<&D::Awake>("Awake")
        .Method<&D::OnDestroy>("OnDestroy")
        .Method<&D::Start>("Start")
        .Method<&D::Update>("Update");
}

// ---- UIInvSlot -------------------------------------------------------------------------------------------

InvItemInstance* UIInvSlot::heldItem = nullptr;

// A held item whose definition cannot be found shows the default sprite too, yet it stays held.
void UIInvSlot::RefreshDragIcon()
{
    InvItemDefinition* d = heldItem != nullptr ? heldItem->GetDefinition() : nullptr;
    if (d != nullptr)
        UIDragIcon::Show(d->iconAtlas, d->iconName);
    else
        UIDragIcon::Reset();
}

// A click while carrying counts as a drop on this slot; otherwise it picks up what the slot shows.
// OnDropReceived ignores its argument, so null is enough.
void UIInvSlot::OnActivated()
{
    if (heldItem != nullptr)
    {
        OnDropReceived(nullptr);
        return;
    }
    if (shownItem == nullptr)
        return;
    // Trading in null empties the place and answers what it held. shownItem dates from the last
    // refresh, so the place may have been emptied since, and the sound waits for a real item.
    heldItem = Exchange(nullptr);
    if (heldItem != nullptr)
        UIToolkitTools::PlayClip(pickSound);
    RefreshDragIcon();
}

// Drag messages repeat while the pointer moves. The first one takes the item, and the later ones
// stop at the heldItem test.
void UIInvSlot::OnDragDelta(api::Vector2)
{
    if (heldItem != nullptr || shownItem == nullptr)
        return;
    // The click mode matters because a click that follows this drag would find heldItem set, and
    // OnActivated would put the item down again.
    if (UICamera::activePointer != nullptr)
        UICamera::activePointer->clickMode = UIPointerState::UnlessMoved;
    heldItem = Exchange(nullptr);
    UIToolkitTools::PlayClip(pickSound);
    RefreshDragIcon();
}

// Holding a sword over a slot with a shield places the sword and leaves the shield in hand, with
// pickSound. An empty slot gives back null and plays placeSound; a refusal gives back the sword
// itself. With nothing held, a filled slot hands over its item.
void UIInvSlot::OnDropReceived(api::GameObject*)
{
    InvItemInstance* back = Exchange(heldItem);
    if (back == heldItem)
        UIToolkitTools::PlayClip(refuseSound);
    else if (back != nullptr)
        UIToolkitTools::PlayClip(pickSound);
    else
        UIToolkitTools::PlayClip(placeSound);
    // Assigned only after the comparison above, which needs the item that was offered.
    heldItem = back;
    RefreshDragIcon();
}

void UIInvSlot::OnTooltipChanged(bool show)
{
    BuildTooltip(show);
}

// Builds marked-up text in order: the name in its quality colour, the level, the slot kind, one
// line per stat and the description if there is one.
scripthost::ManagedString* UIInvSlot::TooltipText(InvItemInstance* item)
{
    InvItemDefinition* d = item != nullptr ? item->GetDefinition() : nullptr;
    if (d == nullptr)
        return nullptr;
    std::u16string text = U16(TooltipColorStartText);
    text += UITextTools::ColorToHex(item->GetQualityColor())->text;
    text += U16(ClosingMarkText);
    // GetDisplayName answers null only without a definition, which the test above has ruled out.
    text += item->GetDisplayName()->text;
    text += U16(TooltipNameEndText);
    text += U16(std::string(TooltipLevelText) + std::to_string(item->level) + GroupSeparatorText);
    text += InvItemDefinition::SlotText(d->slot)->text;
    scripthost::ManagedList* stats = item->ComputeStats();
    for (int32_t i = 0; i < HostLists::Count(stats); ++i)
    {
        auto* s = static_cast<InvStat*>(HostLists::At(stats, i));
        // ComputeStats can return a zero: a +3 and a -3 of the same kind and mode merge into 0.
        // Such a line is left out.
        if (s == nullptr || s->amount == 0)
            continue;
        // std::to_string writes the minus sign itself; this choice only adds the text in front of
        // the number.
        text += U16(s->amount < 0 ? TooltipNegativeText : TooltipPositiveText);
        text += U16(std::to_string(s->amount));
        if (s->mode == InvStat::ApplyMode::Percentage)
            text += U16(TooltipPercentText);
        text += U16(GroupSeparatorText);
        text += InvStat::KindText(s->kind)->text;
        text += U16(TooltipLineEndText);
    }
    if (d->description != nullptr && !d->description->text.empty())
    {
        text += U16(TooltipDescriptionText);
        text += d->description->text;
    }
    return scripthost::NewStringFromUtf16(text);
}

// Hiding the tip and hovering over an empty slot both end in ShowText with null.
void UIInvSlot::BuildTooltip(bool show)
{
    UIHoverTip::ShowText(show ? TooltipText(shownItem) : nullptr);
}

void UIInvSlot::RefreshDisplay()
{
    InvItemInstance* i = GetItem();
    // Compares instances, not contents: a new level or quality on the same item does not redraw
    // the slot. A slot that starts empty returns here as well and keeps the look of its template
    // until an item arrives.
    if (i == shownItem)
        return;
    shownItem = i;
    InvItemDefinition* d = i != nullptr ? i->GetDefinition() : nullptr;
    if (Shown(label))
    {
        scripthost::ManagedString* name = i != nullptr ? i->GetDisplayName() : nullptr;
        if (labelFallbackText == nullptr || labelFallbackText->text.empty())
            labelFallbackText = label->GetText();
        // The name is null for an empty slot and for an item without a definition.
        label->SetText(name != nullptr ? name : labelFallbackText);
    }
    if (Shown(icon))
    {
        // Without an atlas there is nothing to draw, so the icon is switched off while the name
        // and background still follow the item.
        if (d == nullptr || !Shown(d->iconAtlas))
            icon->set_enabled(false);
        else
        {
            icon->SetAtlas(d->iconAtlas);
            icon->SetSpriteName(d->iconName);
            icon->set_enabled(true);
            icon->SnapToPixels();
        }
    }
    if (Shown(background))
        background->SetColor(i != nullptr ? i->GetQualityColor() : api::Color(1.0f, 1.0f, 1.0f, 1.0f));
}

// Polling also picks up changes made elsewhere, such as another slot or a script altering the same
// loadout or storage.
void UIInvSlot::Update()
{
    RefreshDisplay();
}

void UIInvSlot::DeclareScriptMembers(scripthost::ClassBuilder<UIInvSlot>& c)
{
    using S = UIInvSlot;
    c.Field<&S::icon>("icon")
        .Field<&S::background>("background")
        .Field<&S::label>("label")
        .Field<&S::pickSound>("pickSound")
        .Field<&S::placeSound>("placeSound")
        .Field<&S::refuseSound>("refuseSound")
        .Field<&S::shownItem>("shownItem", scripthost::kFieldPrivate)
        .Field<&S::labelFallbackText>("labelFallbackText", scripthost::kFieldPrivate)
        .Field<&S::heldItem>("heldItem", scripthost::kFieldPrivate)
        .Method<&S::RefreshDragIcon>("RefreshDragIcon")
        .Method<&S::BuildTooltip>("BuildTooltip")
        .Method<&S::OnActivated>("OnActivated")
        .Method<&S::OnDragDelta>("OnDragDelta")
        .Method<&S::OnDropReceived>("OnDropReceived")
        .Method<&S::OnTooltipChanged>("OnTooltipChanged")
        .Method<&S::Update>("Update");
}

// ---- The two slots -----------------------------------------------------------------------------------------

InvItemInstance* UIInvLoadoutSlot::Exchange(InvItemInstance* item)
{
    // Handing the item straight back is the sign of refusal that OnDropReceived tests for, so a
    // slot without a loadout never swallows an item.
    return Shown(loadout) ? loadout->Swap(slot, item) : item;
}

InvItemInstance* UIInvLoadoutSlot::GetItem()
{
    return Shown(loadout) ? loadout->GetInSlot(slot) : nullptr;
}

void UIInvLoadoutSlot::DeclareScriptMembers(scripthost::ClassBuilder<UIInvLoadoutSlot>& c)
{
    c.Field<&UIInvLoadoutSlot::loadout>("loadout").Field<&UIInvLoadoutSlot::slot>("slot");
}

InvItemInstance* UIInvStorageSlot::Exchange(InvItemInstance* item)
{
    // Refuses in the same way without a storage; PutAt does so for an index outside the capacity.
    return Shown(storage) ? storage->PutAt(index, item) : item;
}

InvItemInstance* UIInvStorageSlot::GetItem()
{
    return Shown(storage) ? storage->GetAt(index) : nullptr;
}

void UIInvStorageSlot::DeclareScriptMembers(scripthost::ClassBuilder<UIInvStorageSlot>& c)
{
    c.Field<&UIInvStorageSlot::storage>("storage").Field<&UIInvStorageSlot::index>("index");
}

// ---- UIInvStorage ------------------------------------------------------------------------------------------

scripthost::ManagedList* UIInvStorage::GetItems()
{
    if (items == nullptr)
        items = HostLists::New(ItemListClass());
    // Pads with empty places: 3 entries and a capacity of 8 add 5 nulls. Lowering the capacity
    // later does not shorten the list.
    while (HostLists::Count(items) < capacity)
        HostLists::Append(items, nullptr);
    return items;
}

// Going through GetItems gives each index from 0 to capacity - 1 an entry, even before the first
// PutAt.
InvItemInstance* UIInvStorage::GetAt(int32_t slotIndex)
{
    scripthost::ManagedList* list = GetItems();
    return static_cast<InvItemInstance*>(HostLists::At(list, slotIndex));
}

InvItemInstance* UIInvStorage::PutAt(int32_t slotIndex, InvItemInstance* item)
{
    // Returning the item unchanged keeps it in the caller's hand instead of losing it.
    if (slotIndex >= capacity || slotIndex < 0)
        return item;
    scripthost::ManagedList* list = GetItems();
    auto* previous = static_cast<InvItemInstance*>(HostLists::At(list, slotIndex));
    // Writes straight into the list's backing array. The index is below capacity, and GetItems has
    // just padded the list to at least that length.
    list->_items->At<scripthost::ManagedObject*>(slotIndex) = item;
    return previous;
}

// Only the visible grid depends on the template; without one, GetAt and PutAt still work.
void UIInvStorage::Start()
{
    if (!Shown(slotTemplate))
        return;
    int32_t count = 0;
    api::Bounds bounds(Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f));
    const auto cell = static_cast<float>(cellSize);
    const auto edge = static_cast<float>(margin);
    // Fills row by row and stops at the capacity: 4 × 4 cells with a capacity of 8 make two rows.
    for (int32_t r = 0; r < rows && count < capacity; ++r)
        for (int32_t c = 0; c < columns && count < capacity; ++c)
        {
            api::GameObject* clone = UIToolkitTools::InstantiateChild(get_gameObject(), slotTemplate);
            // A failed clone leaves its cell blank but uses up no index, so the indices stay
            // consecutive.
            if (!Shown(clone))
                continue;
            const float fc = static_cast<float>(c);
            const float fr = static_cast<float>(r);
            // Places the cell's centre, with y running downwards. With margin 10 and cells of 128,
            // the first is at (74, -74) and its right neighbour at (202, -74).
            clone->get_transform()->set_localPosition(
                Vector3(edge + (fc + 0.5f) * cell, -edge - (fr + 0.5f) * cell, 0.0f));
            if (auto* slot = clone->GetComponent<UIInvStorageSlot>(); Shown(slot))
            {
                slot->storage = this;
                slot->index = count;
            }
            // The box grows from the origin to the far corner plus the second margin. Four columns
            // and two rows of 128 with margin 10 give 532 × 276.
            bounds.Encapsulate(Vector3(2.0f * edge + (fc + 1.0f) * cell, -2.0f * edge - (fr + 1.0f) * cell, 0.0f));
            ++count;
        }
    // The box's size becomes the local scale, so the background spans the cells actually made.
    if (Shown(background))
        background->get_transform()->set_localScale(bounds.get_size());
}

void UIInvStorage::DeclareScriptMembers(scripthost::ClassBuilder<UIInvStorage>& c)
{
    using S = UIInvStorage;
    c.Field<&S::slotTemplate>("slotTemplate")
        .Field<&S::background>("background")
        .Field<&S::capacity>("capacity")
        .Field<&S::rows>("rows")
        .Field<&S::columns>("columns")
        .Field<&S::cellSize>("cellSize")
        .Field<&S::margin>("margin")
        .Field<&S::items>("items", scripthost::kFieldPrivate);
    // fields.back() must still be the items field here, so any new field has to be declared
    // elsewhere than between that one and this line.
    c.GetClass().fields.back().type.klass = ItemListClass();
    c.Method<&S::GetItems>("GetItems").Method<&S::GetAt>("GetAt").Method<&S::PutAt>("PutAt").Method<&S::Start>("Start");
}

void DeclareInventoryInterfaceClasses(scripthost::ModuleBuilder& m)
{
    m.Class<UIDragIcon>();
    // Flagged abstract because Exchange and GetItem have bodies only in the two slot classes
    // below.
    m.Class<UIInvSlot>().Flags(scripthost::kClassAbstract);
    m.Class<UIInvLoadoutSlot>();
    m.Class<UIInvStorageSlot>();
    m.Class<UIInvStorage>();
}
} // namespace Toolkit
