#pragma once
// The slope world's entries of the player family's links (the flame power-up, hazards and interaction
// triggers) and of the game flow's world-object link (the pickups' event, the collectable kinds). Called when
// the world's classes are registered with the game's module.

void FillWorldLinks();
