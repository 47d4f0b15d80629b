#pragma once
// The two lists in which engine classes are registered with the class registry.
//
//   kShellClassRegistrationList       the 85 engine classes that the application shell registers, in the
//                                     shell's order.
//   kAdditionalClassRegistrationList  every other class that is given a class ID (in the registry's table
//                                     or elsewhere: SpriteRenderer 212, Sprite 213, ...), ascending, so
//                                     that nothing refers to an unregistered ID once its class exists.
//
// A class that is built offers its callbacks with ProvideClassRegistration (each area does this from one
// function of its own that the shell calls, e.g. ProvideCoreObjectClassRegistrations); classes not built yet
// are simply not provided. AddProvidedClassRegistrations then calls AddClassRegistration for every provided
// class, first in the shell list's order, then in the additional list's.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Objects/ClassRegistry.h"

struct ClassRegistrationListEntry
{
    int classID;
    const char* name;
};

constexpr int kShellClassRegistrationCount = 85;
constexpr int kAdditionalClassRegistrationCount = 54;

extern const ClassRegistrationListEntry kShellClassRegistrationList[kShellClassRegistrationCount];
extern const ClassRegistrationListEntry kAdditionalClassRegistrationList[kAdditionalClassRegistrationCount];

// Records the callbacks of a built class. A class that is on neither list is not registered.
void ProvideClassRegistration(int classID, ClassRegistrationFunction registerClass,
                              ClassRegistrationFunction initialize, ClassRegistrationFunction postInitialize,
                              ClassRegistrationFunction cleanup);
bool IsClassRegistrationProvided(int classID);
void ClearProvidedClassRegistrations();

// AddClassRegistration for each provided class in list order (shell list, then the additional list); the
// IDs added are appended to addedOrder when given.
void AddProvidedClassRegistrations(core::vector<int>* addedOrder = nullptr);

// The object model's own classes: EditorExtension and NamedObject (Object joins as their parent).
void ProvideCoreObjectClassRegistrations();
