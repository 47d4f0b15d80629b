#pragma once
// AnimatedQuadSpriteStandIn: the frame-animated sprite's play call, until the slope world's sprites land.
// It only remembers what it was asked to play.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

class AnimatedQuadSpriteStandIn : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(AnimatedQuadSpriteStandIn, ZorvaEngine::MonoBehaviour, "", "AnimatedQuadSpriteStandIn")
  public:
    scripthost::ManagedString* lastPlayed = nullptr;
    int32_t playCount = 0;

    // Plays the named clip (restart: from its first frame even when it is the current one); true.
    bool Play(scripthost::ManagedString* clipName, bool restart);
    static void DeclareScriptMembers(scripthost::ClassBuilder<AnimatedQuadSpriteStandIn>& c);
};
