#pragma once
// The rename registry: which old field names and old type names of data written by older engine versions
// correspond to today's. Classes register their field renames when they register themselves; the persistent
// manager registers the built-in type-name conversions when it is created and clears the whole registry when
// it is destroyed.
//
// No reader consults the registry: object data is read by the layout of the current code and serialized
// files carry no type trees. It is kept so the registrations stay where they belong and can be listed.
//
// Keys are compared as NUL-terminated texts, byte-wise; the registry keeps the callers' text pointers, which
// must be constants (string literals).

#include "Runtime/Core/Containers/CoreContainers.h"

#include <cstring>
#include <utility>

struct SerializationTextLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

struct SerializationTextPairLess
{
    bool operator()(const std::pair<const char*, const char*>& a, const std::pair<const char*, const char*>& b) const
    {
        const int first = std::strcmp(a.first, b.first);
        if (first != 0)
            return first < 0;
        return std::strcmp(a.second, b.second) < 0;
    }
};

struct SerializationConversions
{
    using OldNames = std::set<const char*, SerializationTextLess, stl_allocator<const char*, kMemSerialization>>;
    // (class name, current field name) -> old field names
    using FieldRenames =
        std::map<std::pair<const char*, const char*>, OldNames, SerializationTextPairLess,
                 stl_allocator<std::pair<const std::pair<const char*, const char*>, OldNames>, kMemSerialization>>;
    // old type name -> current type name; one old name may map to several current names
    using TypeNameConversions =
        std::multimap<const char*, const char*, SerializationTextLess,
                      stl_allocator<std::pair<const char* const, const char*>, kMemSerialization>>;

    FieldRenames fieldRenames;
    TypeNameConversions typeNameConversions;
};

// Start-up and clean-up halves of the registry (the runtime initialiser's pair). Registering before start-up
// creates it on demand.
void CreateSerializationConversions();
void DestroySerializationConversions();

// Adds oldName to the set of (className, currentName); adding the same old name twice keeps one.
void RegisterRenamedSerializedField(const char* className, const char* oldName, const char* currentName);
// Adds the pair; pairs are not merged.
void RegisterTypeNameConversion(const char* oldTypeName, const char* currentTypeName);
// The engine's built-in type-name conversions (the persistent manager's constructor calls this).
void RegisterBuiltinTypeNameConversions();
// Empties both tables, the classes' field renames included (the persistent manager's destructor).
void ClearSerializationConversions();

// The registry as it stands (created on demand), for listing and tests.
const SerializationConversions& GetSerializationConversions();
