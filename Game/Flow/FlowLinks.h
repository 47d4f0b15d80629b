#pragma once
// The game flow's entries of the player family's links (the player manager, the game-state manager, the game
// camera, sounds, attach points and the item store) and of the slope core's link to the game flow. Called
// when the flow's classes are registered with the game's module.

void FillFlowLinks();
