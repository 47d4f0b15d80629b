#pragma once
// The shell's one start-up place for the seams of the layers below it: the display side's services and
// rendering-surface hooks (with the texture cache by the OS 5.0 flag and the main view's and resolved frame's
// notices to the render delegate), the player's shell services, the graphics device's shell and device factories,
// the script interface's internal-call registration. The controller's launch runs it first, before the main
// display connection makes its view and before the engine starts; each filled seam is marked in the wiring
// report (Runtime/Core/Modules/SeamRegistry.h).

void InstallShellWiring();
