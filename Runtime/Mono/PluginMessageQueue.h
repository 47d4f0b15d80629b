#pragma once
// The native plugins' way back into scripts: ZorvaSendMessage (game-object name, method name, text) queues
// a message from any thread; once per frame the player loop drains the queue on the main thread and calls
// the named method with the text on every script behaviour of the named game object.
//
// Threads: an append holds the queue's lock only while it copies; the drain holds it for the whole drain,
// script calls included, so a plugin thread that posts meanwhile waits for the drain's end. The lock is
// recursive: a delivered method that makes a plugin post on the main thread appends to the array being
// drained, and that message is delivered in the same drain.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Threads/Mutex.h"

#include <cstdint>
#include <memory>

// A text owned by the message: its byte length and a zero-terminated copy. A null source is stored as
// length 0 and no text, and read as "".
class CountedString
{
  public:
    CountedString() = default;
    explicit CountedString(const char* text);
    CountedString(CountedString&&) noexcept = default;
    CountedString& operator=(CountedString&&) noexcept = default;

    const char* c_str() const { return m_Text != nullptr ? m_Text.get() : ""; }
    int32_t length() const { return m_Length; }

  private:
    int32_t m_Length = 0;
    std::unique_ptr<char[]> m_Text;
};

struct PluginMessage
{
    CountedString objectName;
    CountedString methodName;
    CountedString message;
};

class PluginMessageQueue
{
  public:
    // Copies the texts before it answers; callable from any thread.
    void Append(const char* objectName, const char* methodName, const char* message);
    // The drain (main thread): every message in arrival order, then the array is emptied.
    void Dispatch();

    Mutex& GetLock() { return m_Lock; }
    // Messages waiting for the next drain (tests).
    size_t GetPendingCount();

  private:
    Mutex m_Lock;
    core::vector<PluginMessage> m_Messages;
};

// The process's queue, made on first use (two threads making the first call at once still get one queue)
// and never destroyed.
PluginMessageQueue& GetPluginMessageQueue();
// The player loop's step: drains the process's queue.
void DispatchPluginMessages();

// The plain entry point of native plugin code. A null text is taken as "".
extern "C" void ZorvaSendMessage(const char* objectName, const char* methodName, const char* message);
