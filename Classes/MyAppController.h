#pragma once
// The game's application controller. Loading its class renames the controller class the process entry
// uses to "MyAppController". At launch it would start the game's analytics, audience-measurement and
// test-distribution kits, none of which exists in this build, then runs the shell's own launch.

#include "Classes/ZorvaAppController.h"

class MyAppController : public ZorvaAppController
{
  public:
    bool DidFinishLaunching(shell::Application& application) override;
};
