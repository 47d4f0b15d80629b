/*
 * Stores the last clip name and counts the play calls; the restart argument is ignored, so
 * replaying the same clip still raises the count and returns true.
 */
#include "Game/Flow/StandIns/AnimatedQuadSpriteStandIn.h"

bool AnimatedQuadSpriteStandIn::Play(scripthost::ManagedString* clipName, bool)
{
    lastPlayed = clipName;
    ++playCount;
    return true;
}

void AnimatedQuadSpriteStandIn::DeclareScriptMembers(scripthost::ClassBuilder<AnimatedQuadSpriteStandIn>& c)
{
    c.Field<&AnimatedQuadSpriteStandIn::lastPlayed>("lastPlayed", scripthost::kFieldPrivate)
        .Field<&AnimatedQuadSpriteStandIn::playCount>("playCount", scripthost::kFieldPrivate)
        .Method<&AnimatedQuadSpriteStandIn::Play>("Play");
}
