/*
 * Combines, removes and walks callback lists without ever writing to an operand. Combine and
 * Remove flatten both operands into vectors of single callbacks, and MakeFromEntries turns the
 * resulting vector back into a callback. Results can therefore share single callbacks with their
 * inputs.
 */
#include "Runtime/ScriptInterface/ScriptCallbackList.h"

#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"

#include <vector>

namespace ZorvaEngine
{
namespace
{
using Entries = std::vector<ScriptCallbackList*>;

void AppendEntries(ScriptCallbackList* callback, Entries& out)
{
    for (int32_t i = 0; i < callback->GetInvocationCount(); ++i)
        out.push_back(callback->GetInvocation(i));
}

ScriptCallbackList* MakeFromEntries(const scripthost::HostClass* klass, const Entries& entries)
{
    if (entries.empty())
        return nullptr;
    // A lone entry is returned as the existing object, so a list made here has at least two
    // entries.
    if (entries.size() == 1)
        return entries.front();
    auto* result = static_cast<ScriptCallbackList*>(scripthost::Heap::NewObject(klass));
    auto* list = scripthost::NewArrayOf<scripthost::ManagedObject*>(&scripthost::ClassOf<scripthost::ManagedObject>(),
                                                                    static_cast<int32_t>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i)
        (*list)[static_cast<int32_t>(i)] = entries[i];
    result->m_InvocationList = list;
    return result;
}
} // namespace

int32_t ScriptCallbackList::GetInvocationCount() const
{
    return m_InvocationList != nullptr ? m_InvocationList->GetLength() : 1;
}

ScriptCallbackList* ScriptCallbackList::GetInvocation(int32_t index)
{
    if (m_InvocationList == nullptr)
        return this;
    return static_cast<ScriptCallbackList*>((*m_InvocationList)[index]);
}

// Ignores m_InvocationList, so it suits only single callbacks such as those AppendEntries yields.
bool ScriptCallbackList::SameSingle(const ScriptCallbackList* other) const
{
    return m_Function == other->m_Function && m_Method == other->m_Method && m_Target == other->m_Target &&
           GetClass() == other->GetClass();
}

ScriptCallbackList* ScriptCallbackList::Combine(ScriptCallbackList* a, ScriptCallbackList* b)
{
    if (a == nullptr)
        return b;
    if (b == nullptr)
        return a;
    // The combined object is created with a's class, so b must have that class too.
    if (a->GetClass() != b->GetClass())
        scripthost::RaiseNew<scripthost::ArgumentException>("Delegates must be of the same type.");
    Entries entries;
    AppendEntries(a, entries);
    AppendEntries(b, entries);
    return MakeFromEntries(a->GetClass(), entries);
}

ScriptCallbackList* ScriptCallbackList::Remove(ScriptCallbackList* a, ScriptCallbackList* b)
{
    if (a == nullptr || b == nullptr)
        return a;
    Entries source, removed;
    AppendEntries(a, source);
    AppendEntries(b, removed);
    if (removed.size() > source.size())
        return a;
    // Runs from the last possible position down to 0. With 3 source entries and 1 to remove, start
    // begins at 3 and the test lowers it to 2 before the first pass; the loop ends after position
    // 0, before the unsigned counter's wrapped value is used.
    for (size_t start = source.size() - removed.size() + 1; start-- > 0;)
    {
        bool match = true;
        for (size_t i = 0; i < removed.size() && match; ++i)
            match = source[start + i]->SameSingle(removed[i]);
        if (match)
        {
            source.erase(source.begin() + static_cast<std::ptrdiff_t>(start),
                         source.begin() + static_cast<std::ptrdiff_t>(start + removed.size()));
            // Removing [B, C] from [A, B, C] returns A itself, not a list of one.
            return MakeFromEntries(a->GetClass(), source);
        }
    }
    return a;
}
} // namespace ZorvaEngine
