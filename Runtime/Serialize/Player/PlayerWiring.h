#pragma once
// The runtime's one start-up place for the seams it fills itself: the player's service tables and the
// `Set...` hooks of the layers below, each with the subsystem that exists in this build (shader language,
// screen manager, GUI event queue, script runtime, background loading). An entry that already holds
// something (a test's double) is kept. Every filled seam is marked in the wiring report
// (Runtime/Core/Modules/SeamRegistry.h).

// At the start of PlayerInitEngineNoGraphics, before the engine starts.
void InstallPlayerWiring();

// After the engine's script module is loaded (end of PlayerInitEngineGraphics): the seams whose production
// writer calls a script class of the core class table count as filled once the table holds that class.
void MarkScriptBackedSeams();
