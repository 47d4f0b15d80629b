/*
 * Gathers a mystery container's prizes tier by tier and turns them into section objects or the
 * large featured display. Show raises the flag, shows the group and calls Fill, which asks
 * CollectEntries for the entries of each tier in kPrizeTiers. CollectInto does the recursive work
 * through nested bundles. The section list carries over between fills, because it names the
 * objects that the next Fill must destroy.
 */
#include "Game/UI/Screens/PrizeContentsPopup.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/LanguageManager.h"
#include "Game/Progress/Item.h"
#include "Game/UI/Screens/ScreenSupport.h"
#include "Game/UI/Screens/Transitions.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextureWidget.h"
#include "Game/UI/Widgets/PrizeTierSection.h"
#include "Game/World/Consumables.h"
#include "Game/World/PrizeItems.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"

#include <algorithm>
#include <string>

using screens::Present;

namespace
{
// Appends to result in container order. The expanding list is the path from the outermost
// container down to this one, not a record of everything visited: two sibling bundles that share a
// container both expand it, while a container met again inside itself adds nothing.
void CollectInto(MysteryContainer* prizes, int32_t tier, std::vector<MysteryContainer*>& expanding,
                 std::vector<MysteryItem*>& result)
{
    if (!Present(prizes) || prizes->items == nullptr)
        return;
    if (std::find(expanding.begin(), expanding.end(), prizes) != expanding.end())
        return;
    expanding.push_back(prizes);
    for (int32_t i = 0; i < prizes->items->GetLength(); ++i)
    {
        MysteryItem* entry = (*prizes->items)[i];
        // The tier test covers a bundle's own entry as well as the prizes inside it. A tier 1
        // bundle holding a tier 2 prize adds nothing for tier 2, because the bundle is skipped,
        // and does not add that prize for tier 1 either.
        if (!Present(entry) || entry->tier != tier || !Present(entry->reward))
            continue;
        if (auto* bundle = dynamic_cast<PrizeBundleItem*>(entry->reward))
        {
            // The nested prizes join as they are: the picture test applies only to direct entries.
            std::vector<MysteryItem*> nested;
            CollectInto(bundle->prizes, tier, expanding, nested);
            result.insert(result.end(), nested.begin(), nested.end());
            continue;
        }
        const std::string picture = flowtext::Utf8(entry->reward->IconName);
        // Compares with everything gathered so far, including prizes a bundle added. For direct A,
        // a bundle of A and B, then direct B, the result is A, A, B: the bundle's A joins
        // unchecked, and the last B is dropped.
        const bool listed =
            std::any_of(result.begin(), result.end(),
                        [&](MysteryItem* other)
                        { return Present(other->reward) && flowtext::Utf8(other->reward->IconName) == picture; });
        if (!listed)
            result.push_back(entry);
    }
    // Must match the push above, or a later sibling bundle with the same container would be taken
    // for a cycle.
    expanding.pop_back();
}
} // namespace

std::vector<MysteryItem*> PrizeContentsPopup::CollectEntries(MysteryContainer* prizes, int32_t tier)
{
    std::vector<MysteryContainer*> expanding;
    std::vector<MysteryItem*> result;
    CollectInto(prizes, tier, expanding, result);
    return result;
}

void PrizeContentsPopup::Show(MysteryContainer* prizes)
{
    // Set whether or not a group is configured; PrizeScreen's back key reads it through IsShown.
    shown = true;
    if (Present(group))
        group->Show();
    Fill(prizes);
}

void PrizeContentsPopup::Hide()
{
    shown = false;
    if (Present(group))
        group->Hide();
    // Only the featured picture is released here; the sections stay until the next Fill.
    featuredTexture.Release(featuredPicture, true);
}

void PrizeContentsPopup::Fill(MysteryContainer* prizes)
{
    // Destroys the whole game object of each section, not just its component, and skips sections
    // that are already gone.
    for (Section* section : sections)
        if (Present(section))
            ZorvaEngine::Object::Destroy(section->get_gameObject());
    sections.clear();
    for (size_t position = 0; position < std::size(kPrizeTiers); ++position)
    {
        const int32_t tier = kPrizeTiers[position];
        const std::vector<MysteryItem*> entries = CollectEntries(prizes, tier);
        // Leaving here also guarantees that front() below has an entry, and CollectInto has
        // checked that its reward is present.
        if (entries.empty())
            continue;
        if (tier == PrizeTierFeatured)
        {
            Item* featured = entries.front()->reward;
            featuredTexture.Load(featuredPicture, featured->IconName);
            // The picture's object may wait switched off until a pack with a featured prize shows it.
            if (Present(featuredPicture))
                featuredPicture->get_gameObject()->SetActive(true);
            if (Present(featuredName))
                featuredName->SetText(flowtext::Str(LanguageManager::Text(flowtext::Utf8(featured->NameKey))));
            if (Present(featuredDescription))
                featuredDescription->SetText(
                    flowtext::Str(LanguageManager::Text(flowtext::Utf8(featured->DescriptionKey))));
            continue;
        }
        // Tested after the featured tier, which needs no prefab, so a pop-up without one can still
        // show its featured prize.
        if (!Present(sectionPrefab))
            continue;
        auto* section = dynamic_cast<Section*>(ZorvaEngine::Object::Instantiate(sectionPrefab));
        if (section == nullptr)
            continue;
        ZorvaEngine::Transform* t = section->get_transform();
        // The parent comes first because the local position and scale below are relative to it.
        // Without a configured parent the section hangs under the pop-up itself.
        t->set_parent(Present(sectionParent) ? sectionParent->get_transform() : get_transform());
        // A section 300 wide at position 2 with a spacing of -120 lands at x = -150, y = -240.
        t->set_localPosition(
            ZorvaEngine::Vector3(-section->width / 2.0f, static_cast<float>(position) * sectionSpacing, 0.0f));
        t->set_localScale(ZorvaEngine::Vector3(1.0f, 1.0f, 1.0f));
        section->Fill(entries, static_cast<PrizeTier>(tier));
        sections.push_back(section);
    }
}

void PrizeContentsPopup::OnDestroy()
{
    // Covers a pop-up destroyed without Hide having run.
    featuredTexture.Release(featuredPicture, true);
}

void PrizeContentsPopup::TraceExtraReferences(scripthost::Tracer& tracer)
{
    ZorvaEngine::MonoBehaviour::TraceExtraReferences(tracer);
    // The section list is not among the declared script fields, so its objects are marked here to
    // keep the collector from reclaiming them while the list still points to them.
    for (Section* section : sections)
        tracer.Mark(section);
}

void PrizeContentsPopup::DeclareScriptMembers(scripthost::ClassBuilder<PrizeContentsPopup>& c)
{
    c.Field<&PrizeContentsPopup::group>("group")
        .Field<&PrizeContentsPopup::sectionPrefab>("sectionPrefab")
        .Field<&PrizeContentsPopup::featuredName>("featuredName")
        .Field<&PrizeContentsPopup::featuredPicture>("featuredPicture")
        .Field<&PrizeContentsPopup::featuredDescription>("featuredDescription")
        .Field<&PrizeContentsPopup::sectionParent>("sectionParent")
        .Field<&PrizeContentsPopup::sectionSpacing>("sectionSpacing")
        .Field<&PrizeContentsPopup::shown>("shown", scripthost::kFieldPrivate)
        .Method<&PrizeContentsPopup::Show>("Show")
        .Method<&PrizeContentsPopup::Hide>("Hide")
        .Method<&PrizeContentsPopup::Fill>("Fill")
        .Method<&PrizeContentsPopup::OnDestroy>("OnDestroy");
}

void DeclarePrizeContentsPopupScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<PrizeContentsPopup>();
}
