#pragma once
// Offers the registration callbacks of this area's object classes (textures, sprites, shaders, the script
// mapper) to the class registration lists; the shell calls it with the other areas' Provide...ClassRegistrations
// before registering classes.

void ProvideGraphicsClassRegistrations();
