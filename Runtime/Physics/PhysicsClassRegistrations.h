#pragma once

// Offers the 3D physics classes to the class registration lists (the module's order of class IDs): the
// physics manager's initialise and clean-up start and stop the kit.
void ProvidePhysicsClassRegistrations();
