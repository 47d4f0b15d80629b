#pragma once
// HintEntry: one hint of the in-run hint panel, as the tip triggers hold them: the string-table key of its
// text (may be empty: the hint is then the icon alone), its sounds (one is played at random) and the kind of
// its icon.
//
// The hint panel itself is an in-run panel above the game flow (it shows and hides through the front end's
// transition groups), so the tip manager reaches it through HintDisplay: the panel's area installs the show
// call when its classes join the game's module (production start-up and every test that registers the
// module). Without it, or for anything that is not a live hint panel, a hint shows nowhere.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

class Sound;

// The eight icon kinds a hint can show; other values are possible in data (they name the prefix alone).
enum HintIcon : int32_t
{
    HintIconTap = 0,
    HintIconHold = 1,
    HintIconRelease = 2,
    HintIconJump = 3,
    HintIconFlip = 4,
    HintIconDanger = 5,
    HintIconItem = 6,
    HintIconInfo = 7,
};

class HintEntry : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(HintEntry, scripthost::ManagedObject, "", "HintEntry")
  public:
    scripthost::ManagedString* key = nullptr;
    scripthost::ArrayOf<Sound*>* sounds = nullptr;
    HintIcon icon = HintIconTap;

    static HintEntry* Create(const char* key, HintIcon icon = HintIconTap);
    static void DeclareScriptMembers(scripthost::ClassBuilder<HintEntry>& c);
};

namespace HintDisplay
{
using ShowFunction = void (*)(ZorvaEngine::MonoBehaviour* panel, HintEntry* entry);
// Installs the hint panel's show call (null removes it).
void Install(ShowFunction show);
// Shows the entry on the panel; nothing without an installed call.
void Show(ZorvaEngine::MonoBehaviour* panel, HintEntry* entry);
} // namespace HintDisplay

void DeclareHintEntryScriptClasses(scripthost::ModuleBuilder& m);
