#include "Runtime/Core/Threads/Semaphore.h"

#include "Runtime/Core/Logging/LogAssert.h"

#include <cerrno>
#include <cstdio>

namespace
{
// The report lines are the ones the engine's console output has always carried for these failures.
constexpr int kCreateLine = 36;
constexpr int kDestroyLine = 46;
constexpr int kWaitLine = 56;
constexpr int kSignalLine = 66;

void ReportSemaphoreFailure(const char* verb, int error, int line)
{
    char message[128];
    snprintf(message, sizeof(message), "Failed to %s a semaphore (errno:%d)\n", verb, error);
    ReportMessage(message, 0, "", line, kModeError);
}
} // namespace

Semaphore::Semaphore()
{
    Create();
}

Semaphore::~Semaphore()
{
    Destroy();
}

void Semaphore::Create()
{
    if (m_Created)
        Destroy();
    if (sem_init(&m_Semaphore, 0, 0) != 0)
    {
        ReportSemaphoreFailure("open", errno, kCreateLine);
        return;
    }
    m_Created = true;
}

void Semaphore::Destroy()
{
    // Destroying a semaphore that was never made (or is already gone) is undefined for POSIX semaphores, so
    // it is skipped rather than handed to the system.
    if (!m_Created)
        return;
    m_Created = false;
    if (sem_destroy(&m_Semaphore) != 0)
        ReportSemaphoreFailure("close", errno, kDestroyLine);
}

void Semaphore::Signal()
{
    if (!m_Created)
    {
        ReportSemaphoreFailure("post to", EINVAL, kSignalLine);
        return;
    }
    if (sem_post(&m_Semaphore) != 0)
        ReportSemaphoreFailure("post to", errno, kSignalLine);
}

void Semaphore::WaitForSignal()
{
    if (!m_Created)
    {
        ReportSemaphoreFailure("wait on", EINVAL, kWaitLine);
        return;
    }
    // A signal handler interrupting the wait is not a wake-up: returning then would let a Benaphore or a job
    // group believe it had been signalled. So EINTR waits again; every other failure is reported.
    for (;;)
    {
        if (sem_wait(&m_Semaphore) == 0)
            return;
        if (errno != EINTR)
        {
            ReportSemaphoreFailure("wait on", errno, kWaitLine);
            return;
        }
    }
}
