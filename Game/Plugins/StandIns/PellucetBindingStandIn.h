#pragma once
// PellucetBindingStandIn: the web-view plugin's page opening until the plugin bridge lands. Each call is
// recorded in the stand-ins' call log as "Pellucet.ShowWebPage <address> <true|false>"; no view opens.

#include <string>

class PellucetBindingStandIn
{
  public:
    // Opens the plugin's in-application web view on the address, with or without navigation controls.
    static void ShowWebPage(const std::string& address, bool showControls);
};
