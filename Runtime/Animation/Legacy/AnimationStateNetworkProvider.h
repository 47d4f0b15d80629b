#pragma once
// AnimationStateNetworkProvider: the legacy animation module's state network provider (the engine-wide slot of
// ModuleInterfaces.h). It reads and writes an Animation component's states as AnimationStateNetworkRecords and
// holds nothing between calls. Installed by the Animation class initialisation, deleted by its clean-up.

#include "Runtime/Core/Modules/ModuleInterfaces.h"

class AnimationStateNetworkProvider : public IAnimationStateNetworkProvider
{
  public:
    int32_t GetAnimationStateCount(Object& animation) override;
    // Records past the component's state count are left untouched.
    void WriteAnimationStates(Object& animation, AnimationStateNetworkRecord* records, int32_t count) override;
    // Records past the component's state count are ignored.
    void ReadAnimationStates(Object& animation, const AnimationStateNetworkRecord* records, int32_t count) override;
};
