#pragma once
// The sections of a prize list: the prizes of one prize tier of a mystery container.
// - PrizeTierSection: a header with the tier's title, then one slot per prize (a tile centred in the slot, a
//   divider at the slot's left edge), coloured by the tier's style;
// - PrizeTile: the prize's picture (a counted texture load, released before the next) and title.
// The prize list panel (Game/UI/Panels) lays sections out left to right, the prize contents pop-up of the
// front end stacks them. Main thread only.

#include "Game/World/Consumables.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <string>
#include <vector>

namespace Toolkit
{
class UITextureWidget;
class UITextWidget;
class UIWidget;
} // namespace Toolkit

// PrizeTierSection/TierStyle: the colours of one tier's section.
// Helpers the prize list and the prize sections share.
namespace prizeui
{
// A live engine object (not null and not destroyed).
bool IsPresent(ZorvaEngine::Object* object);
// Parents t to parent at its origin, unrotated and unscaled.
void PlaceAtOrigin(ZorvaEngine::Transform* t, ZorvaEngine::Transform* parent);

// A copy of the component's prefab under the parent, at the parent's origin, unrotated and unscaled.
template <class T> T* InstantiateUnder(T* prefab, ZorvaEngine::Transform* parent)
{
    if (!prizeui::IsPresent(prefab))
        return nullptr;
    auto* copy = dynamic_cast<T*>(ZorvaEngine::Object::Instantiate(prefab));
    if (copy != nullptr)
        PlaceAtOrigin(copy->get_transform(), parent);
    return copy;
}
} // namespace prizeui

class PrizeTierStyle : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(PrizeTierStyle, scripthost::ManagedObject, "", "PrizeTierSection/TierStyle")
  public:
    PrizeTier tier = PrizeTierLow;
    ZorvaEngine::Color backgroundColour{1.0f, 1.0f, 1.0f, 1.0f};
    ZorvaEngine::Color headerColour{1.0f, 1.0f, 1.0f, 1.0f};

    static PrizeTierStyle* Create(PrizeTier tier, ZorvaEngine::Color background, ZorvaEngine::Color header);
    static void DeclareScriptMembers(scripthost::ClassBuilder<PrizeTierStyle>& c);
};

class PrizeTile : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(PrizeTile, ZorvaEngine::MonoBehaviour, "", "PrizeTile")
  public:
    // ---- Serialized, in order ----
    Toolkit::UITextureWidget* icon = nullptr;
    Toolkit::UITextWidget* label = nullptr;

    void SetLabelWidth(int32_t width);
    void SetPrize(MysteryItem* item);
    // The reward's name for a coin prize (currency kind 0), else no title.
    void SetTitle(MysteryItem* item);
    // Gives back the picture shown (if any), then loads the prize's picture by resource name: the plain
    // picture for currency kinds 1 to 4, the item's picture (with its suffix) for every other reward.
    void SetIcon(MysteryItem* item);
    // The resource name SetIcon loads for the item (empty without a reward).
    static std::string PictureName(MysteryItem* item);
    // The picture goes back with the tile.
    void OnDestroy();

    static void DeclareScriptMembers(scripthost::ClassBuilder<PrizeTile>& c);

  private:
    void ReleasePicture();
};

class PrizeTierSection : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(PrizeTierSection, ZorvaEngine::MonoBehaviour, "", "PrizeTierSection")
  public:
    // The titles of tiers 0, 1 and 2.
    static constexpr const char* kTierTitleKeys[3] = {"PRIZE_TIER_COMMON", "PRIZE_TIER_RARE", "PRIZE_TIER_EPIC"};
    // A tile's label takes this share of its slot.
    static constexpr float kLabelShare = 0.8f;

    // ---- Serialized, in order ----
    PrizeTile* tilePrefab = nullptr;
    ZorvaEngine::GameObject* dividerPrefab = nullptr;
    scripthost::ArrayOf<PrizeTierStyle*>* tierStyles = nullptr;
    Toolkit::UITextWidget* titleLabel = nullptr;
    Toolkit::UIWidget* background = nullptr;
    Toolkit::UIWidget* header = nullptr;
    float width = 400.0f;
    float slotWidth = 0.0f; // computed by Fill

    std::vector<PrizeTile*> tiles;
    std::vector<ZorvaEngine::GameObject*> dividers;

    void Fill(const std::vector<MysteryItem*>& items, PrizeTier tier);
    void AddTile(MysteryItem* item);
    void AddDivider(ZorvaEngine::GameObject* prefab);
    const std::vector<PrizeTile*>& GetTiles() const { return tiles; }
    static std::string GetTierTitle(int32_t tier);

    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<PrizeTierSection>& c);

  private:
    float HeaderWidth() const;
};

void DeclarePrizeTierSectionScriptClasses(scripthost::ModuleBuilder& m);
