/*
 * Answers questions about registered classes: ancestry, members by name, the asset collection mark
 * and a module's class list hash. Lookups are linear scans that return the first match or null,
 * and they take no lock because the tables stay unchanged after registration. The flags word is
 * the exception, since marking may happen while other threads read it, and so the mark goes
 * through atomic operations.
 */
#include "Platform/ScriptHost/HostClass.h"

#include <atomic>
#include <cstring>

namespace scripthost
{
void HostClass::MarkForAssetCollection() const
{
    // Registered classes are owned, not const, by the host: the const view only keeps callers from their
    // other fields.
    std::atomic_ref<uint32_t> word(const_cast<uint32_t&>(flags));
    // Testing first spares repeated marks a write to a shared word. The fetch_or leaves the other
    // flags intact, and relaxed order is enough because no other data is published through this
    // bit.
    if ((word.load(std::memory_order_relaxed) & kClassAssetCollection) == 0)
        word.fetch_or(kClassAssetCollection, std::memory_order_relaxed);
}

bool HostClass::IsMarkedForAssetCollection() const
{
    // Loads atomically because another thread may be setting the bit at the same moment.
    return (std::atomic_ref<uint32_t>(const_cast<uint32_t&>(flags)).load(std::memory_order_relaxed) &
            kClassAssetCollection) != 0;
}

bool HostClass::IsSubclassOf(const HostClass* base, bool withInterfaces) const
{
    if (base == nullptr)
        return false;
    for (const HostClass* klass = this; klass != nullptr; klass = klass->parent)
    {
        if (klass == base)
            return true;
        if (withInterfaces)
            for (const HostClass* implemented : klass->interfaces)
                if (implemented == base || implemented->IsSubclassOf(base, true))
                    return true;
    }
    return false;
}

const HostField* HostClass::FindField(const char* fieldName) const
{
    // Searches this class's own fields. The result points into the vector, so it stays valid only
    // while no field is added.
    for (const HostField& field : fields)
        if (field.name == fieldName)
            return &field;
    return nullptr;
}

const HostProperty* HostClass::FindProperty(const char* propertyName) const
{
    for (const HostProperty& property : properties)
        if (property.name == propertyName)
            return &property;
    return nullptr;
}

namespace
{
bool SameType(const HostType& a, const HostType& b)
{
    // Comparing class pointers is enough because each class has a single record.
    return a.code == b.code && a.klass == b.klass && a.byReference == b.byReference;
}

// The nearest instance property of that name on the class or a base.
const HostProperty* FindInstanceProperty(const HostClass* klass, const char* propertyName)
{
    // A static property of the name does not end the search; it goes on to the bases.
    for (; klass != nullptr; klass = klass->parent)
        if (const HostProperty* property = klass->FindProperty(propertyName))
            if (!property->isStatic)
                return property;
    return nullptr;
}
} // namespace

const HostProperty* HostClass::FindPublicReadableProperty(const char* propertyName, const HostType& type) const
{
    // The nearest instance property decides alone: if its getter is not public or its type
    // differs, the result is null even when a base has a fitting one.
    const HostProperty* property = FindInstanceProperty(this, propertyName);
    return property != nullptr && property->HasPublicGetter() && SameType(property->type, type) ? property : nullptr;
}

const HostProperty* HostClass::FindPublicWritableProperty(const char* propertyName, const HostType& type) const
{
    const HostProperty* property = FindInstanceProperty(this, propertyName);
    return property != nullptr && property->HasPublicSetter() && SameType(property->type, type) ? property : nullptr;
}

const HostMethod* HostClass::FindMethod(const char* methodName, int paramCount) const
{
    // Overloads with equal parameter counts are not told apart; the one declared first wins, as it
    // does for a negative paramCount.
    for (const HostMethod* method : methods)
        if (method->name == methodName && (paramCount < 0 || method->GetParameterCount() == paramCount))
            return method;
    return nullptr;
}

uint64_t HostModule::GetClassListHash() const
{
    // FNV-1a over "Namespace.Name\n" of every class in registration order.
    uint64_t hash = 14695981039346656037ull;
    // Order counts, so moving a class within its module changes the hash just as renaming it does.
    for (const HostClass* klass : classes)
    {
        const std::string line = klass->GetFullName() + "\n";
        // Reading the characters as unsigned keeps bytes from 0x80 up from being sign-extended
        // into the upper bits of the hash where char is signed.
        for (const unsigned char c : line)
        {
            hash ^= c;
            hash *= 1099511628211ull;
        }
    }
    return hash;
}

const HostClass* HostModule::FindClass(const char* nameSpace, const char* className) const
{
    // A class without a namespace is found by passing an empty string, not null.
    for (const HostClass* klass : classes)
        if (klass->name == className && klass->nameSpace == nameSpace)
            return klass;
    return nullptr;
}
} // namespace scripthost
