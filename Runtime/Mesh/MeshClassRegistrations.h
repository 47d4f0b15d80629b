#pragma once
// Offers the registration callback of the mesh class to the class registration lists; the shell calls it
// with the other areas' Provide...ClassRegistrations before registering classes.

void ProvideMeshClassRegistrations();
