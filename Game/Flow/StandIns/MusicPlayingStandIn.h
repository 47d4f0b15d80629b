#pragma once
// MusicPlayingStandIn: the plugin query whether the user's own music plays on the device, until the plugin
// bridge lands. The answer is settable; false by default.

#include "Runtime/ScriptInterface/StandInDeclaration.h"

// The stand-in in the wiring report, until its subsystem replaces this file.
inline const ZorvaEngine::StandInDeclaration kMusicPlayingStandInDeclaration("MusicPlayingStandIn", "Game/Flow");

class MusicPlayingStandIn
{
  public:
    static bool IsMusicPlaying() { return s_Answer; }
    static void SetAnswer(bool playing) { s_Answer = playing; }

  private:
    static inline bool s_Answer = false;
};
