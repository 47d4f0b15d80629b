#pragma once
// BrandrelStandIn: the ads and marketing plugin's content request until the plugin bridge lands. Each call is
// recorded in the stand-ins' call log as "Brandrel.SendContentRequest <placement> <overlay> <animate>
// <dimensions>", the extra dimensions as the JSON text the plugin would send ("null" for none); nothing is
// shown.

#include <map>
#include <string>

class BrandrelStandIn
{
  public:
    using Dimensions = std::map<std::string, std::string>;

    // Asks for the placement's content unit to be shown over the game.
    static void SendContentRequest(const std::string& placement, bool showOverlayAtOnce, bool animate,
                                   const Dimensions* extraDimensions);
};
