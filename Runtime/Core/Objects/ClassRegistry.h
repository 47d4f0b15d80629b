#pragma once
// The class registry: per class ID, the callbacks that register, initialise and clean up the class, and per
// registered class a ClassInfo record (parent, name, factory, abstract flag), a name-to-ID map and the
// derivation bit matrix that answers "does class A derive from class B" with one bit test.
//
// Life cycle: classes add their callbacks with AddClassRegistration before engine initialisation;
// RunClassRegistrations calls every register callback in ascending class-ID order and then builds the
// matrix; RunClassInitializers / RunClassPostInitializers run the start-up work; RunClassCleanups the
// shutdown work. After RunClassRegistrations the registry is read-only and may be read from any thread.
//
// The Object-side entry points (Object::RegisterClass, Object::FindClassInfo, ...) are declared on Object
// (Runtime/Core/Objects/Object.h) and implemented in ClassRegistry.cpp.

#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Memory/MemoryLabels.h"

#include <cstdint>

class Object;

// How an object is being created. Part of every factory call and of Object::Produce.
enum ObjectCreationMode : int
{
    kCreateObjectDefault = 0,           // enter the instance-ID map under its mutex
    kCreateObjectFromNonMainThread = 1, // stay out of the map; the loader registers the object later
    kCreateObjectDefaultNoLock = 2,     // enter the map without locking: the caller holds the mutex or is alone
};

// Class IDs are persistent (they are stored in data files); the bit structures are sized for exactly this
// many, so every class ID is below it.
constexpr int kClassCount = 236;

using ObjectFactory = Object* (*)(MemLabelIdentifier label, ObjectCreationMode mode);
using ClassRegistrationFunction = void (*)();

struct ClassInfo
{
    ClassInfo* parent = nullptr;     // the parent class's record; null for the root (Object)
    ObjectFactory factory = nullptr; // null for Object; abstract classes have a factory that returns null
    int32_t classID = 0;
    core::string name;    // as stored in data files and used in messages ("Transform")
    int32_t byteSize = 0; // size of the class's object record
    bool isAbstract = false;
};

// One registration entry: register makes the class known with Object::RegisterClass; the other three may be
// null.
struct ClassRegistrationEntry
{
    ClassRegistrationFunction registerClass = nullptr;
    ClassRegistrationFunction initialize = nullptr;
    ClassRegistrationFunction postInitialize = nullptr;
    ClassRegistrationFunction cleanup = nullptr;
};

// Stores the four callbacks for a class ID. A second entry for one ID reports
// "ClassID: %d is already registered. ClassID's have to be unique" and then replaces the first.
// IDs outside 0..kClassCount-1 cannot be held by the registry's bit structures and are refused with a report.
void AddClassRegistration(int classID, ClassRegistrationFunction registerClass, ClassRegistrationFunction initialize,
                          ClassRegistrationFunction postInitialize, ClassRegistrationFunction cleanup);

// The entry of a class ID, or null (no entry, or before the first AddClassRegistration).
const ClassRegistrationEntry* GetClassRegistrationEntry(int classID);

void RunClassRegistrations();
void RunClassInitializers();
void RunClassPostInitializers();
void RunClassCleanups();

// The class ID of a registered name (case-sensitive), or -1.
int FindClassIDByName(const char* name);

// Creates the class map, the name map and the bit vectors (the object module's runtime initialiser does this
// at start-up; registering a class creates them on demand as well) and destroys them at clean-up.
void CreateClassRegistryTables();
void DestroyClassRegistryTables();
