#pragma once
// The prize list of a mystery container: its prizes grouped in one section per prize tier (PrizeTierSection,
// Game/UI/Widgets), the sections laid out left to right in a scroll view, each prize a tile with its picture
// and, for coin prizes, its name. PrizeListPanel is toggled by the container's info button and rebuilt from
// scratch on every opening. Main thread only.

#include "Game/UI/Widgets/PrizeTierSection.h"
#include "Game/World/Consumables.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <string>
#include <vector>

class TransitionGroup;
namespace Toolkit
{
class UIScrollArea;
} // namespace Toolkit

class PrizeListPanel : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(PrizeListPanel, ZorvaEngine::MonoBehaviour, "", "PrizeListPanel")
  public:
    // ---- Serialized, in order ----
    TransitionGroup* element = nullptr;
    PrizeTierSection* sectionPrefab = nullptr;
    ZorvaEngine::Transform* content = nullptr;
    Toolkit::UIScrollArea* scrollArea = nullptr;
    float spacing = 20.0f;

    std::vector<PrizeTierSection*> sections;

    // Hides the shown list; otherwise rebuilds it for the container and shows it.
    void Toggle(MysteryContainer* container);
    static std::vector<MysteryItem*> GetItemsOfTier(MysteryContainer* container, PrizeTier tier);

    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<PrizeListPanel>& c);

  private:
    void Rebuild(MysteryContainer* container);
};

void DeclarePrizeListScriptClasses(scripthost::ModuleBuilder& m);
