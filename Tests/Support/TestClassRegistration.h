#pragma once
// Starting the object module with a chosen set of classes, as the engine's start-up registers them: for the
// tests, fuzz targets and benchmarks, which register only the few classes their data holds.

#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/Object.h"

#include <initializer_list>

struct TestClassRegistration
{
    int classID;
    ClassRegistrationFunction registerClass;
    ClassRegistrationFunction initialize = nullptr;
    ClassRegistrationFunction cleanup = nullptr;
};

// The registration of a class with only its register callback.
template <class T> TestClassRegistration ClassRegistrationOf()
{
    return TestClassRegistration{T::kClassID, &T::RegisterClass};
}

// Adds the classes' registrations in the order given (run them with RunClassRegistrations).
inline void AddTestClassRegistrations(std::initializer_list<TestClassRegistration> classes)
{
    for (const TestClassRegistration& entry : classes)
        AddClassRegistration(entry.classID, entry.registerClass, entry.initialize, nullptr, entry.cleanup);
}

// Initialises the object module, adds the classes' registrations in the order given and runs them.
inline void InitializeObjectModuleWithClasses(std::initializer_list<TestClassRegistration> classes)
{
    InitializeObjectModule();
    AddTestClassRegistrations(classes);
    RunClassRegistrations();
}
