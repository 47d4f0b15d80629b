#pragma once
// PlayerSkierMounted: the skiing form of a rider on a mount. Declared here for the skiing base, which
// dismounts a mounted skier when its last counted hit arrives and bursts its speed effect on a jump; the
// mount's time, jumps, remains and the dismount itself come with the mounted form's own code.

#include "Game/Player/PlayerSkier.h"

class PlayerSkierMounted : public PlayerSkier
{
    ZORVA_SCRIPT_CLASS(PlayerSkierMounted, PlayerSkier, "", "PlayerSkierMounted")
  public:
    // Raised with the form when its last allowed jump is used.
    static inline GameEvent<PlayerSkierMounted*> MountSpent;

    // Replaces this form by the rider alone; answers the rider. Until the mounted form is complete the rider
    // stays on (this form is answered).
    virtual Player* Dismount(bool keepAttachmentsAsMount, bool keepBetterLevel) { return this; }

    static void DeclareScriptMembers(scripthost::ClassBuilder<PlayerSkierMounted>& c) {}
};
