#pragma once
// PlainScreen: a screen with no hooks of its own beyond the screen base. Its look, its buttons and whether it
// pauses the game while it shows are all configured in the scene: the pause screen and the in-run menu (both
// pausing; their buttons resume, restart or leave the run) and the leaderboard screen (its panel does the
// work). Main thread only.

#include "Game/UI/Screens/MenuScreen.h"

class PlainScreen : public MenuScreen
{
    ZORVA_SCRIPT_CLASS(PlainScreen, MenuScreen, "", "PlainScreen")
  public:
    static void DeclareScriptMembers(scripthost::ClassBuilder<PlainScreen>& c) {}
};

void DeclarePlainScreenScriptClasses(scripthost::ModuleBuilder& m);
