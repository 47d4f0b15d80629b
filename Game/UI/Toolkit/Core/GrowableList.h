#pragma once
// GrowableList<T>: the toolkit's growable array. Unlike the host's own list, its storage (`items`, a host
// array whose length is the capacity) and its element count (`count`) are public: widgets, panels and draw
// batches fill vertex data through it and hand the storage, trimmed to the exact length by ToExactArray, to
// the engine's mesh without another copy; class-wide working lists are emptied with MakeEmpty, which keeps
// the storage, so a per-frame rebuild allocates nothing once the storage is large enough.
//
// A list is a script object on the host heap (Create); it traces its storage itself, so it may be held in
// any traced place (a registered field, a static field, a handle). T is a value type registered with the
// host (Vector3, Color32, ...) or a pointer to a managed class. Positions count .. capacity - 1 can be read
// and written; outside the capacity the host's index error is raised, without storage its null-reference
// error. Main thread only, no locks.

#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Platform/ScriptHost/ScriptHostValues.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Toolkit
{
namespace detail
{
template <class T>
concept HasValueEquals = requires(const T& a, const T& b)
{
    {
        a.Equals(b)
        } -> std::convertible_to<bool>;
};

// The element type's own equality, called on the stored element with the given one: references use the
// object's Equals when its class has one (engine objects), else identity; the engine's value types compare
// every component exactly (their Equals); other records compare their bytes field by field.
template <class T> bool ElementEquals(const T& stored, const T& given)
{
    if constexpr (std::is_pointer_v<T>)
    {
        using Pointee = std::remove_cv_t<std::remove_pointer_t<T>>;
        if constexpr (requires(Pointee * p, scripthost::ManagedObject * o) { p->Equals(o); })
        {
            if (stored == nullptr)
                return given == nullptr;
            return stored->Equals(
                const_cast<scripthost::ManagedObject*>(static_cast<const scripthost::ManagedObject*>(given)));
        }
        else
            return stored == given;
    }
    else if constexpr (HasValueEquals<T>)
        return stored.Equals(given);
    else
        return std::memcmp(&stored, &given, sizeof(T)) == 0;
}

// The default comparer of RemoveFirst: as ElementEquals, and two empty references are equal while an empty
// and a present one are not.
template <class T> bool DefaultComparerEquals(const T& stored, const T& given)
{
    if constexpr (std::is_pointer_v<T>)
    {
        if (stored == nullptr || given == nullptr)
            return stored == given;
    }
    return ElementEquals(stored, given);
}

[[noreturn]] void RaiseIndexOutOfRange();
[[noreturn]] void RaiseNullStorage();
[[noreturn]] void RaiseNotSupported();
} // namespace detail

template <class T> class GrowableListCursor;

template <class T> class GrowableList : public scripthost::ManagedObject
{
  public:
    using Element = T;
    using Storage = scripthost::ArrayOf<T>;

    Storage* items = nullptr; // the storage; its length is the capacity
    int32_t count = 0;        // elements in use, at positions 0 .. count - 1

    // A new, empty list on the host heap (no storage).
    static GrowableList* Create() { return scripthost::Heap::New<GrowableList>(&scripthost::ClassOf<GrowableList>()); }

    // The host class of the element type (value class, or the class a reference points to).
    static const scripthost::HostClass* ElementClass() { return scripthost::registration::TypeOf<T>().klass; }

    int32_t Capacity() const { return items != nullptr ? items->GetLength() : 0; }

    // Index access: any position of the storage, also at or above count.
    T& operator[](int32_t index)
    {
        if (items == nullptr)
            detail::RaiseNullStorage();
        if (index < 0 || index >= items->GetLength())
            detail::RaiseIndexOutOfRange();
        return (*items)[index];
    }
    T Get(int32_t index) { return (*this)[index]; }
    void Set(int32_t index, const T& value) { (*this)[index] = value; }

    void Append(const T& value)
    {
        if (items == nullptr || count == items->GetLength())
            Grow();
        (*items)[count] = value;
        ++count;
    }

    // Appends n values at once (one growth at most, one copy).
    void AppendRange(const T* values, int32_t n)
    {
        if (n <= 0)
            return;
        if (items == nullptr || count + n > items->GetLength())
        {
            const int32_t needed = count + n;
            int32_t capacity = items == nullptr ? 32 : items->GetLength();
            while (capacity < needed)
                capacity *= 2;
            Storage* grown = scripthost::NewArrayOf<T>(ElementClass(), capacity);
            if (items != nullptr && count > 0)
                std::memcpy(grown->GetData(), items->GetData(), static_cast<size_t>(count) * sizeof(T));
            items = grown;
        }
        std::memcpy(static_cast<T*>(items->GetData()) + count, values, static_cast<size_t>(n) * sizeof(T));
        count += n;
    }

    // Inserts before the element at index; appends (at count) when index >= count. A negative index is
    // refused with the host's index error before anything changes.
    void InsertAt(int32_t index, const T& value)
    {
        if (index < 0)
            detail::RaiseIndexOutOfRange();
        if (items == nullptr || count == items->GetLength())
            Grow();
        if (index < count)
        {
            for (int32_t i = count; i > index; --i)
                (*items)[i] = (*items)[i - 1];
            (*items)[index] = value;
            ++count;
        }
        else
            Append(value);
    }

    bool Includes(const T& value) const
    {
        if (items == nullptr)
            return false;
        for (int32_t i = 0; i < count; ++i)
            if (detail::ElementEquals((*items)[i], value))
                return true;
        return false;
    }

    bool RemoveFirst(const T& value)
    {
        if (items == nullptr)
            return false;
        for (int32_t i = 0; i < count; ++i)
            if (detail::DefaultComparerEquals((*items)[i], value))
            {
                RemoveAt(i);
                return true;
            }
        return false;
    }

    // Nothing for an index at or above count; a negative index is refused with the host's index error
    // before anything changes.
    void RemoveAtIndex(int32_t index)
    {
        if (index < 0)
            detail::RaiseIndexOutOfRange();
        if (items == nullptr || index >= count)
            return;
        RemoveAt(index);
    }

    // The last element, removed; the default value when the list is empty.
    T TakeLast()
    {
        if (items == nullptr || count == 0)
            return T{};
        --count;
        T value = (*items)[count];
        (*items)[count] = T{};
        return value;
    }

    void MakeEmpty() { count = 0; }
    void FreeStorage()
    {
        count = 0;
        items = nullptr;
    }

    // Storage of exactly count slots (copied only when the capacity exceeds count); none when count is 0.
    void ShrinkToFit()
    {
        if (count <= 0)
        {
            items = nullptr;
            return;
        }
        if (count < items->GetLength())
        {
            Storage* fitted = scripthost::NewArrayOf<T>(ElementClass(), count);
            for (int32_t i = 0; i < count; ++i)
                (*fitted)[i] = (*items)[i];
            items = fitted;
        }
    }

    // ShrinkToFit, then the storage itself (no copy): an array of exactly count elements, or null. The list
    // keeps writing into it (index writes, removals, and appends once it is no longer full).
    Storage* ToExactArray()
    {
        ShrinkToFit();
        return items;
    }

    // Stable exchange sort, ascending: passes over the whole list until one swaps nothing. compare(a, b)
    // answers above 0 when a belongs after b; it must never do so for both orders of two elements.
    template <class Compare> void SortWith(Compare&& compare)
    {
        bool swapped = true;
        while (swapped && count > 1)
        {
            swapped = false;
            for (int32_t i = 1; i < count; ++i)
            {
                T& before = (*items)[i - 1];
                T& after = (*items)[i];
                if (compare(before, after) > 0)
                {
                    T held = before;
                    before = after;
                    after = held;
                    swapped = true;
                }
            }
        }
    }

    // A new cursor over the elements in use (it sees every later change to the list).
    GrowableListCursor<T>* Enumerate();

    // Growth step of Append and InsertAt: 32 slots at first, then at least twice the capacity.
    void Grow()
    {
        const int32_t capacity = items == nullptr ? 32 : (items->GetLength() * 2 > 32 ? items->GetLength() * 2 : 32);
        Storage* grown = scripthost::NewArrayOf<T>(ElementClass(), capacity);
        if (items != nullptr && count > 0)
            std::memcpy(grown->GetData(), items->GetData(), static_cast<size_t>(items->GetLength()) * sizeof(T));
        items = grown;
    }

    void TraceExtraReferences(scripthost::Tracer& tracer) override { tracer.Mark(items); }

  private:
    // Steps 1 to 4 of a removal at p: the vacated slots are reset so the storage no longer holds the element.
    void RemoveAt(int32_t p)
    {
        --count;
        (*items)[p] = T{};
        for (int32_t j = p; j < count; ++j)
            (*items)[j] = (*items)[j + 1];
        (*items)[count] = T{};
    }
};

// GrowableList/Cursor: the host's enumerator protocol over a list. Not started, suspended after delivering
// an element, or finished; the list's count and storage are read at every step.
template <class T> class GrowableListCursor : public scripthost::ManagedObject
{
  public:
    enum class State : int32_t
    {
        NotStarted = 0,
        Suspended = 1,
        Finished = 2,
    };

    GrowableList<T>* list = nullptr;
    int32_t index = 0;
    State state = State::NotStarted;
    T current{};

    // Whether a further element was delivered (then Current holds a copy of it).
    bool MoveNext()
    {
        switch (state)
        {
        case State::NotStarted:
            if (list == nullptr || list->items == nullptr)
            {
                state = State::Finished;
                return false;
            }
            index = 0;
            break;
        case State::Suspended:
            ++index;
            break;
        case State::Finished:
            return false;
        }
        if (index < list->count)
        {
            current = (*list->items)[index];
            state = State::Suspended;
            return true;
        }
        state = State::Finished;
        return false;
    }
    const T& Current() const { return current; }
    // The untyped current element: a boxed copy for value types.
    scripthost::ManagedObject* get_Current()
    {
        if constexpr (std::is_pointer_v<T>)
            return current;
        else
            return scripthost::Box(GrowableList<T>::ElementClass(), &current);
    }
    void Dispose() { state = State::Finished; }
    // Not supported: raises the host's not-supported failure, the cursor unchanged.
    [[noreturn]] void Reset() { detail::RaiseNotSupported(); }

    void TraceExtraReferences(scripthost::Tracer& tracer) override
    {
        tracer.Mark(list);
        if constexpr (std::is_pointer_v<T>)
            tracer.Mark(current);
    }
};

template <class T> GrowableListCursor<T>* GrowableList<T>::Enumerate()
{
    auto* cursor = scripthost::Heap::New<GrowableListCursor<T>>(&scripthost::ClassOf<GrowableListCursor<T>>());
    cursor->list = this;
    return cursor;
}

// Declares the closed list class over T in the module ("GrowableList`1[<elementName>]"), with its two public
// fields; lists over undeclared element types work the same, without reflection.
template <class T> void DeclareGrowableListClass(scripthost::ModuleBuilder& m, const char* className)
{
    m.Class<GrowableList<T>>("Toolkit", className, &scripthost::ClassOf<scripthost::ManagedObject>())
        .Flags(scripthost::kClassSealed)
        .template Field<&GrowableList<T>::items>("items")
        .template Field<&GrowableList<T>::count>("count");
}
} // namespace Toolkit
