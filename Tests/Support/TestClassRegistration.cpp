/*
 * Starts the object module, hands it the given classes in list order, then runs the registrations,
 * which must come last.
 */
#include "Tests/Support/TestClassRegistration.h"

#include "Runtime/Core/Objects/Object.h"

void InitializeObjectModuleWithClasses(std::initializer_list<TestClassRegistration> classes)
{
    InitializeObjectModule();
    for (const TestClassRegistration& entry : classes)
        AddClassRegistration(entry.classID, entry.registerClass, entry.initialize, nullptr, entry.cleanup);
    RunClassRegistrations();
}
