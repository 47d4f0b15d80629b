#pragma once
// One thread-local storage key holding a pointer per thread. The key is made when the object is constructed
// (usually a unit's static) and deleted when it is destroyed; threads that never set it read null.

#include <pthread.h>

class ThreadSpecificValue
{
  public:
    ThreadSpecificValue() { m_Valid = pthread_key_create(&m_Key, nullptr) == 0; }
    ~ThreadSpecificValue()
    {
        if (m_Valid)
            pthread_key_delete(m_Key);
    }
    ThreadSpecificValue(const ThreadSpecificValue&) = delete;
    ThreadSpecificValue& operator=(const ThreadSpecificValue&) = delete;

    void* GetValue() const { return m_Valid ? pthread_getspecific(m_Key) : nullptr; }
    void SetValue(void* value)
    {
        if (m_Valid)
            pthread_setspecific(m_Key, value);
    }

  private:
    pthread_key_t m_Key{};
    bool m_Valid = false;
};
