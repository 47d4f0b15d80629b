/*
 * Works in two stages. AddClassRegistration stores callbacks in a vector indexed by class ID;
 * RunClassRegistrations then calls them, and through Object::RegisterClass they fill the class
 * map, the ID array and the name map. From the finished parent links it builds two bit tables,
 * which answer the derivation and is-registered queries. The array and the name map point into the
 * class map's nodes, so the three are filled and torn down together.
 */
#include "Runtime/Core/Objects/ClassRegistry.h"

#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/Object.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace
{
// The registration vector's record lives under "BaseObject", its elements under "Permanent".
using RegistrationVector = core::vector<ClassRegistrationEntry, kMemPermanent>;
// Nodes of the class map under "Permanent"; the name map's keys point into the ClassInfo names, which stay
// put because map nodes never move.
using ClassMap = core::map<int, ClassInfo, std::less<int>, kMemPermanent>;
using NameMap = core::map<const char*, int, CStringLess, kMemBaseObject>;
using BitWords = core::vector<uint32_t, kMemBaseObject>;

RegistrationVector* s_Registrations = nullptr;
ClassMap* s_ClassMap = nullptr;
// The class map's records by class ID (null where it has none), for look-ups that need no map search; kept
// beside the map by RegisterClass, which refuses IDs outside 0 .. kClassCount - 1.
const ClassInfo* s_ClassInfoByID[kClassCount] = {};
NameMap* s_NameMap = nullptr;
BitWords* s_RegisteredBits = nullptr;
BitWords* s_DerivationMatrix = nullptr;
// Row length of the derivation matrix in bits; 0 means that no matrix has been built and makes
// ClassDerivesFrom answer false.
int s_MatrixClassCount = 0;

template <class T> T* NewUnderLabel(MemLabelIdentifier label)
{
    // Alignment is raised to at least 16 bytes. The object is built in labelled memory, so it must
    // be released by DeleteUnderLabel with the same label, not by delete.
    void* memory = AllocateWithLabel(sizeof(T), label, alignof(T) < 16 ? 16 : alignof(T), "", 0);
    return new (memory) T();
}

template <class T> void DeleteUnderLabel(T*& object, MemLabelIdentifier label)
{
    if (object == nullptr)
        return;
    object->~T();
    FreeWithLabel(object, label);
    object = nullptr;
}

bool TestBit(const BitWords* words, size_t bit)
{
    if (words == nullptr || bit / 32 >= words->size())
        return false;
    // Bit 70, for example, is bit 6 of word 2. A missing table or a bit past its end has already
    // been answered with false.
    return ((*words)[bit / 32] >> (bit % 32)) & 1u;
}

void SetBit(BitWords& words, size_t bit)
{
    // No bounds check here, unlike TestBit: the caller must have sized the words first.
    words[bit / 32] |= 1u << (bit % 32);
}

bool IsValidClassID(int classID)
{
    return classID >= 0 && classID < kClassCount;
}

const core::string& EmptyClassName()
{
    static const core::string empty;
    return empty;
}

// Calls one callback slot of every entry in ascending class-ID order. The vector may grow while a callback
// runs (a class may register another), so it is re-read after each call.
void RunEntrySlot(ClassRegistrationFunction ClassRegistrationEntry::*slot)
{
    // Both the pointer and the size are read anew on each pass: the vector is null when no class
    // was added, and a callback's AddClassRegistration can reallocate it. An entry added at an
    // index already passed is not visited in this run.
    for (size_t i = 0; s_Registrations != nullptr && i < s_Registrations->size(); ++i)
    {
        ClassRegistrationFunction function = (*s_Registrations)[i].*slot;
        if (function != nullptr)
            function();
    }
}
} // namespace

void CreateClassRegistryTables()
{
    if (s_ClassMap == nullptr)
        s_ClassMap = NewUnderLabel<ClassMap>(kMemBaseObject);
    if (s_NameMap == nullptr)
        s_NameMap = NewUnderLabel<NameMap>(kMemBaseObject);
    if (s_RegisteredBits == nullptr)
        s_RegisteredBits = NewUnderLabel<BitWords>(kMemBaseObject);
    if (s_DerivationMatrix == nullptr)
        s_DerivationMatrix = NewUnderLabel<BitWords>(kMemBaseObject);
}

void DestroyClassRegistryTables()
{
    // The name map goes first because its keys are the character pointers of names stored in the
    // class map.
    DeleteUnderLabel(s_NameMap, kMemBaseObject);
    DeleteUnderLabel(s_ClassMap, kMemBaseObject);
    // These pointers lead into the map nodes just freed; clearing them makes FindClassInfo return
    // null instead of a dangling record.
    for (const ClassInfo*& info : s_ClassInfoByID)
        info = nullptr;
    DeleteUnderLabel(s_RegisteredBits, kMemBaseObject);
    DeleteUnderLabel(s_DerivationMatrix, kMemBaseObject);
    DeleteUnderLabel(s_Registrations, kMemBaseObject);
    s_MatrixClassCount = 0;
}

void AddClassRegistration(int classID, ClassRegistrationFunction registerClass, ClassRegistrationFunction initialize,
                          ClassRegistrationFunction postInitialize, ClassRegistrationFunction cleanup)
{
    if (!IsValidClassID(classID))
    {
        char message[128];
        std::snprintf(message, sizeof(message), "ClassID: %d is out of range. ClassID's have to be below %d", classID,
                      kClassCount);
        ReportMessage(message, 0, "", 0, kModeFatal);
        return;
    }
    if (s_Registrations == nullptr)
        s_Registrations = NewUnderLabel<RegistrationVector>(kMemBaseObject);
    // Grows just far enough for this ID, so adding class 4 first gives five entries, with 0 to 3
    // empty. Growth can move the entries, so a pointer from GetClassRegistrationEntry must not be
    // kept across another registration.
    if (s_Registrations->size() < static_cast<size_t>(classID) + 1)
        s_Registrations->resize(static_cast<size_t>(classID) + 1);

    ClassRegistrationEntry& entry = (*s_Registrations)[classID];
    if (entry.registerClass != nullptr || entry.initialize != nullptr || entry.postInitialize != nullptr ||
        entry.cleanup != nullptr)
    {
        char message[128];
        std::snprintf(message, sizeof(message), "ClassID: %d is already registered. ClassID's have to be unique",
                      classID);
        ReportMessage(message, 0, "", 0, kModeFatal);
    }
    entry.registerClass = registerClass;
    entry.initialize = initialize;
    entry.postInitialize = postInitialize;
    entry.cleanup = cleanup;
}

const ClassRegistrationEntry* GetClassRegistrationEntry(int classID)
{
    if (s_Registrations == nullptr || classID < 0 || static_cast<size_t>(classID) >= s_Registrations->size())
        return nullptr;
    return &(*s_Registrations)[classID];
}

void RunClassRegistrations()
{
    // Needed even though RegisterClass creates the tables on demand: with no callbacks to run, the
    // bit vectors assigned below would still be null.
    CreateClassRegistryTables();
    RunEntrySlot(&ClassRegistrationEntry::registerClass);

    s_MatrixClassCount = kClassCount;
    const size_t matrixBits = static_cast<size_t>(kClassCount) * kClassCount;
    // 236 * 236 = 55696 bits, rounded up to 1741 words. Assigning also clears the bits of an
    // earlier run.
    s_DerivationMatrix->assign((matrixBits + 31) / 32, 0u);
    s_RegisteredBits->assign((kClassCount + 31) / 32, 0u);

    for (int i = 0; i < kClassCount; ++i)
    {
        const ClassInfo* info = Object::FindClassInfo(i);
        if (info == nullptr)
            continue;
        SetBit(*s_RegisteredBits, i);
        // Walking the parent chain once per class sets the same bits as testing every registered j.
        for (const ClassInfo* ancestor = info; ancestor != nullptr; ancestor = ancestor->parent)
        {
            // Row i holds the ancestors of class i, itself included, so a class derives from
            // itself. If class 2 is an ancestor of class 4, bit 4 * 236 + 2 = 946 is set, which is
            // bit 18 of word 29.
            if (IsValidClassID(ancestor->classID) && Object::FindClassInfo(ancestor->classID) == ancestor)
                SetBit(*s_DerivationMatrix, static_cast<size_t>(i) * kClassCount + ancestor->classID);
        }
    }
}

void RunClassInitializers()
{
    RunEntrySlot(&ClassRegistrationEntry::initialize);
}

void RunClassPostInitializers()
{
    RunEntrySlot(&ClassRegistrationEntry::postInitialize);
}

void RunClassCleanups()
{
    RunEntrySlot(&ClassRegistrationEntry::cleanup);
    // Only the callbacks are dropped; the class records, names and matrix stay readable until
    // DestroyClassRegistryTables.
    DeleteUnderLabel(s_Registrations, kMemBaseObject);
}

int FindClassIDByName(const char* name)
{
    if (s_NameMap == nullptr || name == nullptr)
        return -1;
    NameMap::const_iterator found = s_NameMap->find(name);
    return found == s_NameMap->end() ? -1 : found->second;
}

void Object::RegisterClass(int classID, int parentClassID, const char* name, int byteSize, ObjectFactory factory,
                           bool isAbstract)
{
    if (!IsValidClassID(classID))
    {
        char message[128];
        std::snprintf(message, sizeof(message), "ClassID: %d is out of range. ClassID's have to be below %d", classID,
                      kClassCount);
        ReportMessage(message, 0, "", 0, kModeFatal);
        return;
    }
    CreateClassRegistryTables();
    // The first registration of an ID wins and later ones are ignored without a report, so a
    // callback may register a class that another callback has already registered.
    if (s_ClassMap->find(classID) != s_ClassMap->end())
        return;

    // The parent must be registered before its child: a parent not found here leaves a null link
    // that is not filled in later. Callbacks run by ascending ID, so a parent with a higher ID has
    // to be registered from within the child's callback. Searching before the insertion below also
    // means that a class naming itself as parent gets null, not a loop that would trap the
    // ancestor walk.
    ClassMap::iterator parent = s_ClassMap->find(parentClassID);
    ClassInfo& info = (*s_ClassMap)[classID];
    info.parent = parent == s_ClassMap->end() ? nullptr : &parent->second;
    info.factory = factory;
    info.classID = classID;
    info.name = name != nullptr ? name : "";
    info.byteSize = byteSize;
    info.isAbstract = isAbstract;
    s_ClassInfoByID[classID] = &info;
    // The key is the record's own character buffer, so this must follow the assignment of
    // info.name, and the name must not change afterwards. A name already in the map keeps its
    // first ID.
    s_NameMap->insert(NameMap::value_type(info.name.c_str(), classID));
}

const ClassInfo* Object::FindClassInfo(int classID)
{
    return IsValidClassID(classID) ? s_ClassInfoByID[classID] : nullptr;
}

const core::string& Object::GetClassNameByID(int classID)
{
    const ClassInfo* info = FindClassInfo(classID);
    return info != nullptr ? info->name : EmptyClassName();
}

int Object::FindClassIDByNameString(const core::string& name)
{
    return FindClassIDByName(name.c_str());
}

int Object::GetParentClassID(int classID)
{
    const ClassInfo* info = FindClassInfo(classID);
    // 0 stands for an unknown class as well as for one without a parent, so callers cannot tell
    // these cases apart by the result.
    if (info == nullptr || info->parent == nullptr)
        return 0;
    return info->parent->classID;
}

bool Object::ClassDerivesFrom(int classID, int baseClassID)
{
    if (!IsValidClassID(classID) || !IsValidClassID(baseClassID) || s_MatrixClassCount == 0)
        return false;
    // Reads the matrix as RunClassRegistrations left it; a class registered after that has a
    // ClassInfo but no bits, and gives false here and in IsClassRegistered.
    return TestBit(s_DerivationMatrix, static_cast<size_t>(classID) * s_MatrixClassCount + baseClassID);
}

bool Object::IsClassRegistered(int classID)
{
    return IsValidClassID(classID) && TestBit(s_RegisteredBits, classID);
}

void Object::FindDerivedClassIDs(int baseClassID, core::vector<int>* output, bool onlyConcrete)
{
    if (s_ClassMap == nullptr || output == nullptr)
        return;
    // IDs are appended in the map's ascending order, after whatever output already holds. The base
    // class itself is among them unless onlyConcrete drops it as abstract, and before the matrix
    // is built nothing is added.
    for (const ClassMap::value_type& entry : *s_ClassMap)
    {
        if (!ClassDerivesFrom(entry.first, baseClassID))
            continue;
        if (onlyConcrete && entry.second.isAbstract)
            continue;
        output->push_back(entry.first);
    }
}
