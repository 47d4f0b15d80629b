#pragma once
// The slope world's entries of the player family's links (the flame power-up, hazards, interaction triggers,
// the animated sprites, surface effects and speed effects the skiing forms drive and the trail lines the
// snowball widens), of the item links (the consumables) and of the game flow's world-object link (the pickups'
// event, the collectable kinds). Called when the world's classes are registered with the game's module.

void FillWorldLinks();
