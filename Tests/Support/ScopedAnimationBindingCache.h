#pragma once
// The generic animation binding cache for a test that runs outside a started runtime: made when none exists
// (so classes initialised afterwards register their bindings into it) and destroyed again only by the scope
// that made it.

#include "Runtime/Animation/Binding/GenericAnimationBindingCache.h"

class ScopedAnimationBindingCache
{
  public:
    ScopedAnimationBindingCache() : m_Made(GetGenericAnimationBindingCache() == nullptr)
    {
        CreateGenericAnimationBindingCache();
    }
    ~ScopedAnimationBindingCache()
    {
        if (m_Made)
            DestroyGenericAnimationBindingCache();
    }
    ScopedAnimationBindingCache(const ScopedAnimationBindingCache&) = delete;
    ScopedAnimationBindingCache& operator=(const ScopedAnimationBindingCache&) = delete;

    GenericAnimationBindingCache& Get() const { return *GetGenericAnimationBindingCache(); }

  private:
    bool m_Made;
};
