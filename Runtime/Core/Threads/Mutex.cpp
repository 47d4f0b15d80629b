#include "Runtime/Core/Threads/Mutex.h"

Mutex::Mutex()
{
    pthread_mutex_init(&m_Mutex, nullptr);
}

Mutex::~Mutex()
{
    pthread_mutex_destroy(&m_Mutex);
}

void Mutex::Lock()
{
    const uintptr_t self = CurrentThreadTag();
    if (m_Owner.load(std::memory_order_relaxed) == self)
    {
        ++m_Reentries;
        return;
    }
    pthread_mutex_lock(&m_Mutex);
    m_Owner.store(self, std::memory_order_relaxed);
}

void Mutex::Unlock()
{
    if (m_Reentries != 0)
    {
        --m_Reentries;
        return;
    }
    m_Owner.store(0, std::memory_order_relaxed);
    pthread_mutex_unlock(&m_Mutex);
}

bool Mutex::TryLock()
{
    const uintptr_t self = CurrentThreadTag();
    if (m_Owner.load(std::memory_order_relaxed) == self)
    {
        ++m_Reentries;
        return true;
    }
    if (pthread_mutex_trylock(&m_Mutex) != 0)
        return false;
    m_Owner.store(self, std::memory_order_relaxed);
    return true;
}

bool Mutex::IsLocked()
{
    if (TryLock())
    {
        Unlock();
        return false;
    }
    return true;
}
