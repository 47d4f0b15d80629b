#pragma once
// The front end's widgets' entries of the player family's links: upgrade items and their level tables.
// Called when the widgets' classes are registered with the game's module.

void FillWidgetLinks();
