/*
 * Builds the sectioned prize list on demand: Toggle either hides the shown list or has Rebuild
 * destroy the old sections and instantiate new ones from the container's items. Rebuild asks
 * GetItemsOfTier for one tier at a time and places each section from the position and width of the
 * one before. The sections vector records the left-to-right order and is what the next Rebuild
 * destroys.
 */
#include "Game/UI/Panels/PrizeList.h"

#include "Game/Flow/FlowText.h"
#include "Game/UI/Screens/Transitions.h"
#include "Game/UI/Toolkit/Controls/UIScrollArea.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Core/UIWidget.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"

using Toolkit::UIToolkitTools;
using ZorvaEngine::Vector3;

namespace
{
bool PrizeIsLive(ZorvaEngine::Object* object)
{
    return prizeui::IsPresent(object);
}

template <class T> T* PrizeInstantiateUnder(T* prefab, ZorvaEngine::Transform* parent)
{
    return prizeui::InstantiateUnder(prefab, parent);
}
} // namespace

// ---- PrizeListPanel

std::vector<MysteryItem*> PrizeListPanel::GetItemsOfTier(MysteryContainer* container, PrizeTier tier)
{
    // A container that is not live or has no item array gives an empty list; items that are not
    // live are skipped, and the array's order is kept.
    std::vector<MysteryItem*> found;
    if (!PrizeIsLive(container) || container->items == nullptr)
        return found;
    for (int32_t i = 0; i < container->items->GetLength(); ++i)
        if (MysteryItem* item = (*container->items)[i]; PrizeIsLive(item) && item->tier == tier)
            found.push_back(item);
    return found;
}

void PrizeListPanel::Toggle(MysteryContainer* container)
{
    if (PrizeIsLive(element) && element->IsShown())
    {
        element->Hide();
        return;
    }
    // Built before the group shows; the snap that follows then acts on the new sections, as
    // Rebuild's own comes before they exist.
    Rebuild(container);
    if (PrizeIsLive(scrollArea))
        scrollArea->SnapToStartPosition();
    if (PrizeIsLive(element))
        element->Show();
}

void PrizeListPanel::Rebuild(MysteryContainer* container)
{
    for (PrizeTierSection* section : sections)
        if (PrizeIsLive(section))
            ZorvaEngine::Object::Destroy(section->get_gameObject());
    sections.clear();
    if (PrizeIsLive(scrollArea))
        scrollArea->SnapToStartPosition();
    const PrizeTier order[] = {PrizeTierLow, PrizeTierMiddle, PrizeTierTop};
    for (size_t n = 0; n < std::size(order); ++n)
    {
        std::vector<MysteryItem*> items = GetItemsOfTier(container, order[n]);
        if (items.empty())
            continue;
        PrizeTierSection* section = PrizeInstantiateUnder(sectionPrefab, content);
        if (section == nullptr)
            continue;
        Vector3 position(0.0f, 0.0f, 0.0f);
        // The first section made starts at 0, whichever tier it is. With spacing 20 and widths 300
        // and 200, the sections stand at 0, 320 and 540; a background that is not live counts as
        // width 0.
        if (n != 0 && !sections.empty())
        {
            PrizeTierSection* last = sections.back();
            const float lastWidth =
                PrizeIsLive(last->background) ? static_cast<float>(last->background->GetWidth()) : 0.0f;
            position = last->get_transform()->get_localPosition() + Vector3(lastWidth + spacing, 0.0f, 0.0f);
        }
        section->get_transform()->set_localPosition(position);
        section->Fill(items, order[n]);
        sections.push_back(section);
        if (PrizeIsLive(content))
            UIToolkitTools::NotifyParentChanged(content->get_gameObject());
    }
}

// The sections vector is not among the declared fields, so its entries are marked here.
void PrizeListPanel::TraceExtraReferences(scripthost::Tracer& tracer)
{
    ZorvaEngine::MonoBehaviour::TraceExtraReferences(tracer);
    for (PrizeTierSection* section : sections)
        tracer.Mark(section);
}

void PrizeListPanel::DeclareScriptMembers(scripthost::ClassBuilder<PrizeListPanel>& c)
{
    c.Field<&PrizeListPanel::element>("element")
        .Field<&PrizeListPanel::sectionPrefab>("sectionPrefab")
        .Field<&PrizeListPanel::content>("content")
        .Field<&PrizeListPanel::scrollArea>("scrollArea")
        .Field<&PrizeListPanel::spacing>("spacing")
        .Method<&PrizeListPanel::Toggle>("Toggle");
}

void DeclarePrizeListScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<PrizeListPanel>();
}
