#pragma once
// The player's settings classes (player settings, quality settings) offer their registrations to the class
// registration lists; the shell calls this with the other areas' functions.
void ProvidePlayerClassRegistrations();
