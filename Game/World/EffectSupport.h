#pragma once
// Small helpers of the slope's effect behaviours (surface effects, trails, the flame power-up).

#include "Game/Flow/FlowText.h"
#include "Game/Flow/Sound.h"
#include "Game/World/TrailLine.h"

namespace worldfx
{
// Sound effects are switched on in the live sound manager (none counts as off).
inline bool SoundIsOn()
{
    SoundManager* manager = SoundManager::Live();
    return manager != nullptr && manager->IsSoundOn();
}

inline bool HasClip(Sound* sound)
{
    return flowtext::IsLive(sound) && flowtext::IsLive(sound->clip);
}

// A trail is shown and hidden through its game object.
inline void ShowTrail(TrailLine* trail, bool on)
{
    if (flowtext::IsLive(trail))
        trail->get_gameObject()->SetActive(on);
}
} // namespace worldfx
