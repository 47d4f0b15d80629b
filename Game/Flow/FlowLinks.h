#pragma once
// The game flow's entries of the player family's links (the player manager, the game-state manager, the game
// camera, sounds, attach points and the item store), of the slope core's link to the game flow and of the
// item family's links (texts, sounds, the rank, the goal tracker and the game-state manager's state). Called
// when the flow's classes are registered with the game's module.

void FillFlowLinks();
