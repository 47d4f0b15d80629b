#pragma once
// A counting semaphore (initial count 0, waiters woken in arrival order) over an unnamed POSIX semaphore.
// Every failing system call is reported (mode 1, "Failed to %s a semaphore (errno:%d)\n") and the operation
// returns; the caller goes on.

#include <semaphore.h>

class Semaphore
{
  public:
    // Creates the semaphore; the destructor destroys it.
    Semaphore();
    ~Semaphore();

    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // Create after Destroy makes a fresh semaphore with count 0; Create on a live one destroys it first.
    void Create();
    void Destroy();
    // Wakes one waiter or raises the count.
    void Signal();
    // Blocks until signalled.
    void WaitForSignal();

  private:
    sem_t m_Semaphore;
    bool m_Created = false;
};
