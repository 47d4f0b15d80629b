#pragma once
// The scene classes (game objects, components, transforms, game managers, the tag manager) offer their
// registrations to the class registration lists; the shell calls this with the other areas' functions.
void ProvideSceneClassRegistrations();
