#pragma once
// The navigation components' classes: the layers (126), the mesh asset (194), the agent (195), the scene's
// settings (196, whose class initialisation creates the navigation manager), the off-mesh link (191) and the
// obstacle (208).

void ProvideNavigationClassRegistrations();
