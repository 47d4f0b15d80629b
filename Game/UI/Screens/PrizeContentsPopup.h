#pragma once
// PrizeContentsPopup: the pop-up that lists what a prize group (a mystery container) can give. It builds one
// section per prize tier that has prizes, stacked at sectionSpacing (the tier at position i of the tier list
// at y = i * spacing, so tiers without prizes leave a gap) and each centred by its own width; the featured
// tier shows its first prize large instead (picture, name, description). A prize that is itself a bundle
// contributes the prizes of its nested group; prizes whose items share a picture name are listed once (a
// bundle's prizes are appended without that check). Each fill destroys the sections of the previous one.
// Main thread only.

#include "Game/UI/Widgets/WidgetPicture.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <vector>

class MysteryContainer;
class MysteryItem;
class PrizeTierSection;
class TransitionGroup;

namespace Toolkit
{
class UITextWidget;
class UITextureWidget;
} // namespace Toolkit

class PrizeContentsPopup : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(PrizeContentsPopup, ZorvaEngine::MonoBehaviour, "", "PrizeContentsPopup")
  public:
    using Section = PrizeTierSection;

    // ---- Serialized, in order ----
    TransitionGroup* group = nullptr;
    Section* sectionPrefab = nullptr;
    Toolkit::UITextWidget* featuredName = nullptr;
    Toolkit::UITextureWidget* featuredPicture = nullptr;
    Toolkit::UITextWidget* featuredDescription = nullptr;
    ZorvaEngine::Component* sectionParent = nullptr;
    std::vector<Section*> sections;
    float sectionSpacing = 0.0f;
    bool shown = false;

    bool IsShown() const { return shown; }
    void Show(MysteryContainer* prizes);
    void Hide();
    void Fill(MysteryContainer* prizes);
    // The group's prizes of the tier in order, a bundle's nested prizes in its place; a group already being
    // expanded (a bundle that holds itself, directly or further down) is not expanded again.
    static std::vector<MysteryItem*> CollectEntries(MysteryContainer* prizes, int32_t tier);

    ZorvaEngine::Texture* GetFeaturedTexture() const { return featuredTexture.Get(); }
    void OnDestroy();
    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<PrizeContentsPopup>& c);

  private:
    WidgetPicture featuredTexture;
};

void DeclarePrizeContentsPopupScriptClasses(scripthost::ModuleBuilder& m);
