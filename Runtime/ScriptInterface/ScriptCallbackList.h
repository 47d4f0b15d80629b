#pragma once
// Multicast callbacks of the script API (the sample reader and position callbacks of script-made audio
// clips): a callback is either one function with its target object, or an invocation list of such single
// callbacks, kept in order. Callbacks never change once made; combining and removing make new ones, as the
// script host's delegates do, so a holder that publishes a new callback with one pointer store never shows a
// half-changed list to a reader on another thread.

#include "Platform/ScriptHost/ManagedTypes.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

namespace ZorvaEngine
{
class ScriptCallbackList : public scripthost::ManagedObject
{
  public:
    using AnyFunction = void (*)();

    // a followed by b (either may be null; the result is null when both are). Callbacks of different classes
    // raise ArgumentException.
    static ScriptCallbackList* Combine(ScriptCallbackList* a, ScriptCallbackList* b);
    // a without the last occurrence of b's invocation list; null when nothing is left. a itself when b does
    // not occur in it.
    static ScriptCallbackList* Remove(ScriptCallbackList* a, ScriptCallbackList* b);

    // The single callbacks in invocation order (one: this one itself).
    int32_t GetInvocationCount() const;
    ScriptCallbackList* GetInvocation(int32_t index);

    // Registered as fields, so the collector traces them.
    scripthost::ManagedObject* m_Target = nullptr;
    scripthost::ArrayOf<scripthost::ManagedObject*>* m_InvocationList = nullptr; // null for a single callback
    AnyFunction m_Function = nullptr;
    // For callbacks that call a registered method by reflection instead of a function: that method. Part of
    // a single callback's identity, as the function is.
    const scripthost::HostMethod* m_Method = nullptr;

  protected:
    template <class T> static void DeclareCallbackFields(scripthost::ClassBuilder<T>& c)
    {
        c.template Field<&T::m_Target>("m_target", scripthost::kFieldPrivate)
            .template Field<&T::m_InvocationList>("delegates", scripthost::kFieldPrivate);
    }

  private:
    bool SameSingle(const ScriptCallbackList* other) const;
};
} // namespace ZorvaEngine
