#pragma once
// The interface's own art, drawn by code at the size it is shown (one pixel per interface unit at the 1136x640
// window, where 720 units fill 640 pixels): buttons as rounded, outlined and shaded bodies with a white,
// outlined icon that says what they do; cards and panels as light rounded boxes; coins, gems, badges and
// dots as shaded discs; and the game's title as lettering with an outline and a shadow. Every shape is drawn
// from its signed distance, so edges are smooth at any size, and the atlas samples it bilinearly.
//
// Which art a name gets follows words of the name ("play", "pause", "shop", "music", ...); a name the art
// does not know answers nothing, and the atlas's older generator draws it.

#include "Tools/ContentBuilder/AtlasContent.h"

#include <optional>
#include <string>

// The title's sprite name (the main menu shows it), its text and its size in pixels.
inline constexpr const char* kInterfaceTitleSprite = "Title Art";
inline constexpr const char* kInterfaceTitleText = "Tumblecrest";
inline constexpr int kInterfaceTitleWidth = 720;
inline constexpr int kInterfaceTitleHeight = 150;

// The art of a sprite name, or nothing when the name is none the art draws.
std::optional<AtlasImage> InterfaceArtSprite(const std::string& name);
