#pragma once
// Cloning (instantiation): a deep copy of an object. A game object, or a component attached to one, is copied
// with its whole hierarchy below it; any other object alone. Each copy's state travels through the source's
// binary write and the clone's binary read (hierarchy references skipped, transfer flag kCopyObjectData), then every
// reference inside the copied set is redirected from the source to its clone while references to objects
// outside the set stay. The copied root gets "(Clone)" appended to its name; the copies lose their hide flags
// and are awakened as objects created from code, only after the whole copy is built.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Serialize/Transfer/GenerateIDFunctor.h"

#include <cstdint>
#include <utility>

class GameObject;
class Object;
class Transform;

// (old instance ID, new instance ID), sorted by old ID with unique old IDs; under "TempAlloc".
class TempRemapTable
{
  public:
    using Pair = std::pair<int32_t, int32_t>;
    using Container = core::vector<Pair, kMemTempAlloc>;

    // An old ID already present keeps its pair.
    void Insert(int32_t oldID, int32_t newID);
    // The new ID paired with oldID, or oldID itself when it is not in the table.
    int32_t Find(int32_t oldID) const;
    bool Contains(int32_t oldID) const;
    void Reserve(size_t count) { m_Pairs.reserve(count); }
    size_t Size() const { return m_Pairs.size(); }
    const Container& GetPairs() const { return m_Pairs; }

  private:
    Container m_Pairs;
};

// Maps each reference through the table; the meta flags are not used.
class RemapFunctorTempRemapTable : public GenerateIDFunctor
{
  public:
    explicit RemapFunctorTempRemapTable(const TempRemapTable& table) : m_Table(&table) {}
    int32_t GenerateInstanceID(int32_t oldInstanceID, int32_t metaFlags) override
    {
        return m_Table->Find(oldInstanceID);
    }

  private:
    const TempRemapTable* m_Table;
};

// Copies the source (and its hierarchy) into new objects, filled and remapped but not named or awakened.
// Null for a null source, or when some copy could not be produced (then no copy is left behind).
Object* CloneObject(Object& source, TempRemapTable& table);
// Clears the hide flags of every clone of the table and awakens them all with mode 4 through one awake queue.
void AwakeClonedObjects(const TempRemapTable& table);

// The script-facing entry points: clone, name "<name>(Clone)", (place,) awaken.
Object* InstantiateObject(Object& source);
Object* InstantiateObjectAt(Object& source, const Vector3f& position, const Quaternionf& rotation);
