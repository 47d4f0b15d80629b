#pragma once
// AnimatorManager: the process's one list of Animators per update mode (scaled time: modes 0 and 2 and any
// other; physics: mode 1) and the four player-loop hooks that evaluate them: the physics first and second
// passes in the fixed step, the scaled first and second passes after Update. Main thread only; each Animator
// keeps its own index in each list, removal moves the last entry into the freed slot.

#include "Runtime/Core/Containers/CoreContainers.h"

class Animator;

class AnimatorManager
{
  public:
    enum List
    {
        kScaledList,
        kPhysicsList
    };

    void Add(Animator& animator, List list);
    void Remove(Animator& animator);

    void PhysicsFirstPass();
    void PhysicsSecondPass();
    void ScaledFirstPass();
    void ScaledSecondPass();

    const core::vector<Animator*>& GetScaledList() const { return m_Scaled; }
    const core::vector<Animator*>& GetPhysicsList() const { return m_Physics; }

  private:
    bool PhysicsPassRuns() const;
    bool ScaledPassRuns() const;
    void Scaled(bool first, bool second);

    core::vector<Animator*> m_Scaled;
    core::vector<Animator*> m_Physics;
};

// Made by the Animator class's initialisation (which installs the four hooks), destroyed by its clean-up.
void CreateAnimatorManager();
void DestroyAnimatorManager();
AnimatorManager* GetAnimatorManager();
