/*
 * Builds the row of prizes for one tier. Fill removes the previous tiles and dividers, divides the
 * space beside the header into equal slots, then adds tiles and dividers, which find their slot
 * from how many of their kind are already recorded. For that reason the lists must be emptied and
 * slotWidth computed before anything is added. Each tile loads its own picture and gives it back
 * before taking another or when it is destroyed.
 */
#include "Game/UI/Widgets/PrizeTierSection.h"

#include "Game/Flow/AssetManager.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/LanguageManager.h"
#include "Game/Flow/SerializableClass.h"
#include "Game/Progress/Item.h"
#include "Game/Progress/ItemKinds.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Core/UIWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextureWidget.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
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

// The reward when it grants a currency, else null.
CurrencyPackItem* PrizeCurrencyReward(MysteryItem* item)
{
    return item != nullptr ? dynamic_cast<CurrencyPackItem*>(item->reward) : nullptr;
}
} // namespace

// ---- PrizeTierStyle

PrizeTierStyle* PrizeTierStyle::Create(PrizeTier tier, ZorvaEngine::Color background, ZorvaEngine::Color header)
{
    auto* style = scripthost::Heap::New<PrizeTierStyle>(&scripthost::ClassOf<PrizeTierStyle>());
    style->tier = tier;
    style->backgroundColour = background;
    style->headerColour = header;
    return style;
}

void PrizeTierStyle::DeclareScriptMembers(scripthost::ClassBuilder<PrizeTierStyle>& c)
{
    // The flag marks this plain class as serializable, so that the section's tierStyles can hold
    // styles configured in the scene.
    c.Flags(kSerializableClassFlag)
        .Field<&PrizeTierStyle::tier>("tier")
        .Field<&PrizeTierStyle::backgroundColour>("backgroundColour")
        .Field<&PrizeTierStyle::headerColour>("headerColour");
}

// ---- PrizeTile

void PrizeTile::SetLabelWidth(int32_t width)
{
    if (PrizeIsLive(label))
        label->SetWidth(width);
}

void PrizeTile::SetPrize(MysteryItem* item)
{
    SetIcon(item);
    SetTitle(item);
}

void PrizeTile::SetTitle(MysteryItem* item)
{
    if (!PrizeIsLive(label))
        return;
    CurrencyPackItem* currency = PrizeCurrencyReward(item);
    // The other branch writes empty text instead of leaving the label alone, so a tile given a
    // second prize does not keep the first one's title. A null item ends there too.
    if (currency != nullptr && currency->currencyKind == 0)
        label->SetText(flowtext::Str(LanguageManager::Text(flowtext::Utf8(currency->NameKey))));
    else
        label->SetText(flowtext::Str(""));
}

std::string PrizeTile::PictureName(MysteryItem* item)
{
    if (item == nullptr || !PrizeIsLive(item->reward))
        return std::string();
    CurrencyPackItem* currency = PrizeCurrencyReward(item);
    // Currency kind 3, for example, uses IconName, while kind 0 or 5 falls through to
    // GetPicturePath like a reward that is no currency.
    if (currency != nullptr && currency->currencyKind >= 1 && currency->currencyKind <= 4)
        return flowtext::Utf8(currency->IconName);
    return item->reward->GetPicturePath();
}

void PrizeTile::ReleasePicture()
{
    if (!PrizeIsLive(icon) || !PrizeIsLive(icon->GetMainTexture()))
        return;
    // Released through the material while the texture is still set. Clearing it afterwards makes a
    // repeated call stop at the check above, so one load is not given back twice.
    AssetManager::ReleaseMaterialTexture(icon->GetMaterial());
    icon->SetMainTexture(nullptr);
}

void PrizeTile::SetIcon(MysteryItem* item)
{
    if (!PrizeIsLive(icon))
        return;
    // Comes before the name is known, so a prize without a picture leaves the icon empty instead
    // of showing the old one.
    ReleasePicture();
    // The name is a resource name of the game's assets: it is looked up among the loaded asset sources only.
    const std::string name = PictureName(item);
    if (!name.empty())
        icon->SetMainTexture(AssetManager::LoadAsset<ZorvaEngine::Texture2D>(flowtext::Str(name)));
}

void PrizeTile::OnDestroy()
{
    ReleasePicture();
}

void PrizeTile::DeclareScriptMembers(scripthost::ClassBuilder<PrizeTile>& c)
{
    c.Field<&PrizeTile::icon>("icon")
        .Field<&PrizeTile::label>("label")
        .Method<&PrizeTile::SetLabelWidth>("SetLabelWidth")
        .Method<&PrizeTile::SetPrize>("SetPrize")
        .Method<&PrizeTile::OnDestroy>("OnDestroy");
}

// ---- PrizeTierSection

std::string PrizeTierSection::GetTierTitle(int32_t tier)
{
    // Keeps the index within the three title keys; any other tier gets an empty title.
    if (tier < 0 || tier > 2)
        return std::string();
    return LanguageManager::Text(kTierTitleKeys[tier]);
}

float PrizeTierSection::HeaderWidth() const
{
    // Without a header the slots start at x = 0 and share the full width.
    return PrizeIsLive(header) ? static_cast<float>(header->GetWidth()) : 0.0f;
}

void PrizeTierSection::Fill(const std::vector<MysteryItem*>& items, PrizeTier tier)
{
    // Destroys the tile's whole game object, since destroying the component alone would leave its
    // widgets in the scene.
    for (PrizeTile* tile : tiles)
        if (PrizeIsLive(tile))
            ZorvaEngine::Object::Destroy(tile->get_gameObject());
    for (ZorvaEngine::GameObject* divider : dividers)
        if (PrizeIsLive(divider))
            ZorvaEngine::Object::Destroy(divider);
    // AddTile and AddDivider take the next slot number from these sizes, so leftovers would push
    // the new row to the right.
    tiles.clear();
    dividers.clear();
    if (PrizeIsLive(titleLabel))
        titleLabel->SetText(flowtext::Str(GetTierTitle(tier)));
    // With width 400, a header of 100 and three prizes, each slot is (400 - 100) / 3 = 100 wide.
    // The empty case avoids a division by zero.
    slotWidth = items.empty() ? 0.0f : (width - HeaderWidth()) / static_cast<float>(items.size());
    for (MysteryItem* item : items)
        AddTile(item);
    // One divider per prize: the first separates the header from the first prize, and none closes
    // the right end.
    for (size_t k = 0; k < items.size(); ++k)
        AddDivider(dividerPrefab);

    // The first style with a matching tier wins, and null entries are skipped. Without a match
    // both background and header turn white.
    PrizeTierStyle* style = nullptr;
    if (tierStyles != nullptr)
        for (int32_t i = 0; i < tierStyles->GetLength() && style == nullptr; ++i)
            if ((*tierStyles)[i] != nullptr && (*tierStyles)[i]->tier == tier)
                style = (*tierStyles)[i];
    const ZorvaEngine::Color white(1.0f, 1.0f, 1.0f, 1.0f);
    if (PrizeIsLive(background))
        background->SetColor(style != nullptr ? style->backgroundColour : white);
    if (PrizeIsLive(header))
        header->SetColor(style != nullptr ? style->headerColour : white);
}

void PrizeTierSection::AddTile(MysteryItem* item)
{
    // Read before the tile is recorded, so it is this tile's own slot number, counted from 0.
    const size_t index = tiles.size();
    PrizeTile* tile = PrizeInstantiateUnder(tilePrefab, get_transform());
    // Nothing is recorded for a tile that could not be made, so the next prize takes its slot.
    if (tile == nullptr)
        return;
    // Each tile is recorded once, and its label keeps within its own slot.
    tiles.push_back(tile);
    // The half slot centres the tile: with a header of 100 and slots of 100, index 0 lands at 150
    // and index 2 at 350.
    const float x = HeaderWidth() + (static_cast<float>(index) + 0.5f) * slotWidth;
    tile->get_transform()->set_localPosition(Vector3(x, 0.0f, 0.0f));
    // The cast drops the fraction: a slot of 99 gives 79.2, so the label is 79 wide.
    tile->SetLabelWidth(static_cast<int32_t>(kLabelShare * slotWidth));
    // Set along with a tile, so filling with no prizes leaves the background's width unchanged.
    if (PrizeIsLive(background))
        background->SetWidth(static_cast<int32_t>(width));
    tile->SetPrize(item);
}

void PrizeTierSection::AddDivider(ZorvaEngine::GameObject* prefab)
{
    if (!PrizeIsLive(prefab))
        return;
    auto* divider = dynamic_cast<ZorvaEngine::GameObject*>(ZorvaEngine::Object::Instantiate(prefab));
    if (divider == nullptr)
        return;
    ZorvaEngine::Transform* t = divider->get_transform();
    t->set_parent(get_transform());
    // No half slot here, as dividers stand on the edges: a header of 100 and slots of 100 give
    // 100, 200 and 300.
    const float x = HeaderWidth() + static_cast<float>(dividers.size()) * slotWidth;
    t->set_localPosition(Vector3(x, 0.0f, 0.0f));
    t->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
    dividers.push_back(divider);
}

void PrizeTierSection::TraceExtraReferences(scripthost::Tracer& tracer)
{
    // The two vectors are not among the declared fields, so their objects are marked here.
    // Otherwise the collector could take a tile or divider held only by them for unreachable.
    ZorvaEngine::MonoBehaviour::TraceExtraReferences(tracer);
    for (PrizeTile* tile : tiles)
        tracer.Mark(tile);
    for (ZorvaEngine::GameObject* divider : dividers)
        tracer.Mark(divider);
}

void PrizeTierSection::DeclareScriptMembers(scripthost::ClassBuilder<PrizeTierSection>& c)
{
    // A new reference field belongs in this list or in TraceExtraReferences. slotWidth is declared
    // but not serialized, because Fill computes it afresh.
    c.Field<&PrizeTierSection::tilePrefab>("tilePrefab")
        .Field<&PrizeTierSection::dividerPrefab>("dividerPrefab")
        .Field<&PrizeTierSection::tierStyles>("tierStyles")
        .Field<&PrizeTierSection::titleLabel>("titleLabel")
        .Field<&PrizeTierSection::background>("background")
        .Field<&PrizeTierSection::header>("header")
        .Field<&PrizeTierSection::width>("width")
        .Field<&PrizeTierSection::slotWidth>("slotWidth", scripthost::kFieldNotSerialized);
}

void DeclarePrizeTierSectionScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<PrizeTierStyle>();
    m.Class<PrizeTile>();
    m.Class<PrizeTierSection>();
}

bool prizeui::IsPresent(ZorvaEngine::Object* object)
{
    return UIToolkitTools::IsPresent(object);
}

void prizeui::PlaceAtOrigin(ZorvaEngine::Transform* t, ZorvaEngine::Transform* parent)
{
    // The parent comes first because the position, rotation and scale set next are relative to it.
    // The transform is used unchecked, so it must not be null.
    t->set_parent(parent);
    t->set_localPosition(Vector3(0.0f, 0.0f, 0.0f));
    t->set_localRotation(ZorvaEngine::Quaternion::get_identity());
    t->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
}
