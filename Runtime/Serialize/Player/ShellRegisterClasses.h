#pragma once
// The engine classes of this build, registered with the class registry in the shell's order (85 classes,
// then every other class that carries a class ID): each area offers the classes it builds, and classes not
// built yet are left out. InitializeEngine calls it before the registry runs the register callbacks.
// The class IDs added are appended to addedOrder when given.

#include "Runtime/Core/Containers/CoreContainers.h"

void ShellRegisterClasses(core::vector<int>* addedOrder = nullptr);
