#pragma once
// Screens of the front end that are not built yet, on the real screen base:
// - PlaceholderScreenStandIn: a screen with no hooks of its own (the pause, run-menu, continue-offer and
//   end-of-run screens of level 0 until their classes land and replace it).

#include "Game/UI/Screens/MenuScreen.h"

class PlaceholderScreenStandIn : public MenuScreen
{
    ZORVA_SCRIPT_CLASS(PlaceholderScreenStandIn, MenuScreen, "", "PlaceholderScreenStandIn")
  public:
    static void DeclareScriptMembers(scripthost::ClassBuilder<PlaceholderScreenStandIn>& c) {}
};

void DeclareScreenStandInScriptClasses(scripthost::ModuleBuilder& m);
