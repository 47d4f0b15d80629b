#pragma once
// The slope world's entries of the player family's links: the flame power-up, hazards and interaction
// triggers. Called when the world's classes are registered with the game's module.

void FillWorldLinks();
