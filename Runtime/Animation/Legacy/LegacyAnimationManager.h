#pragma once
// The legacy animation manager: two intrusive lists of Animation components, the normal list (updated once per
// frame, after Update and its delayed calls, before LateUpdate) and the physics list (components with
// m_AnimatePhysics, updated inside every fixed time step). Both player-loop calls run one update, which picks
// the list by whether the time manager is inside a fixed step.
//
// The manager exists from the Animation class initialisation to its clean-up. Main thread only.

#include "Runtime/Animation/Legacy/Animation.h"

class LegacyAnimationManager
{
  public:
    LegacyAnimationManager();
    ~LegacyAnimationManager();
    LegacyAnimationManager(const LegacyAnimationManager&) = delete;
    LegacyAnimationManager& operator=(const LegacyAnimationManager&) = delete;

    // Appends the component at the end of one list (it must be in none).
    void Append(Animation& animation, bool physicsList);
    // Updates every component of the list the time manager's state selects, at its current time. A component
    // that leaves the list during the pass is not visited again; one that joins is updated next time.
    void Update();
    // Updates the normal list (physics false) or the physics list at globalTime.
    void UpdateList(bool physicsList, double globalTime);
    int GetCount(bool physicsList) const;

  private:
    Animation::ManagerNode m_Normal;
    Animation::ManagerNode m_Physics;
};

// Null before the Animation class initialisation and after its clean-up.
LegacyAnimationManager* GetLegacyAnimationManager();
// The class initialisation and clean-up of the legacy module: create the manager and install the player-loop
// hook (and the engine's state network provider), and the reverse.
void CreateLegacyAnimationManager();
void DestroyLegacyAnimationManager();
