/*
 * Decides on each enable whether the decoration is visible, by comparing the selected item's name
 * with that of matchObject. The choice is not repeated while the object stays enabled, so a new
 * selection shows at the next enable.
 */
#include "Game/World/ItemMatchedDecoration.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Progress/ItemStore.h"
#include "Game/World/AnimatedQuadSprite.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

void ItemMatchedDecoration::OnEnable()
{
    if (flowtext::IsLive(hiddenObject))
        hiddenObject->SetActive(false);
    auto* renderer = dynamic_cast<ZorvaEngine::Renderer*>(get_renderer());
    auto* companion = GetComponent<AnimatedQuadSprite>();
    if (!flowtext::IsLive(renderer))
        return;
    if (!flowtext::IsLive(matchObject))
    {
        renderer->set_enabled(false);
        return;
    }
    ItemStore* store = ItemStore::Live();
    // Without a store there is nothing to compare, and the renderer keeps its state, which is off
    // after an earlier OnDisable.
    if (store == nullptr)
        return;
    // The decoration item is the group's current choice.
    Item* selected = store->SelectedOf(GameConstants::kDecorationItemId);
    // Names are compared as text, so two different objects with equal names match. The null test
    // must come first because the name is read from the selected item.
    const bool shown =
        selected != nullptr && flowtext::Utf8(selected->get_name()) == flowtext::Utf8(matchObject->get_name());
    renderer->set_enabled(shown);
    if (flowtext::IsLive(companion))
        companion->set_enabled(shown);
}

void ItemMatchedDecoration::OnDisable()
{
    if (flowtext::IsLive(hiddenObject))
        hiddenObject->SetActive(false);
    if (auto* renderer = dynamic_cast<ZorvaEngine::Renderer*>(get_renderer()); flowtext::IsLive(renderer))
        renderer->set_enabled(false);
}

void ItemMatchedDecoration::DeclareScriptMembers(scripthost::ClassBuilder<ItemMatchedDecoration>& c)
{
    c.Field<&ItemMatchedDecoration::hiddenObject>("hiddenObject")
        .Field<&ItemMatchedDecoration::matchObject>("matchObject")
        .Method<&ItemMatchedDecoration::OnEnable>("OnEnable")
        .Method<&ItemMatchedDecoration::OnDisable>("OnDisable");
}
