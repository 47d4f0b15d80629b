#include "Runtime/Mono/PluginMessageQueue.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/Mono/SendScriptMessage.h"

#include <cstring>

CountedString::CountedString(const char* text)
{
    if (text == nullptr)
        return;
    const size_t length = std::strlen(text);
    m_Length = static_cast<int32_t>(length);
    m_Text.reset(new char[length + 1]);
    std::memcpy(m_Text.get(), text, length + 1);
}

void PluginMessageQueue::Append(const char* objectName, const char* methodName, const char* message)
{
    // The copies are made before the lock is taken, so the lock is held only for the append.
    PluginMessage entry{CountedString(objectName), CountedString(methodName),
                        CountedString(message != nullptr ? message : "")};
    Mutex::AutoLock lock(m_Lock);
    m_Messages.push_back(std::move(entry));
}

size_t PluginMessageQueue::GetPendingCount()
{
    Mutex::AutoLock lock(m_Lock);
    return m_Messages.size();
}

void PluginMessageQueue::Dispatch()
{
    Mutex::AutoLock lock(m_Lock);
    // The size is read again after every message: a message appended during a delivery (on this thread,
    // through the recursive lock) is delivered in this drain. Entries are copied out of the array before the
    // call, since an append may move them.
    for (size_t i = 0; i < m_Messages.size(); ++i)
    {
        const core::string objectName = m_Messages[i].objectName.c_str();
        const core::string methodName = m_Messages[i].methodName.c_str();
        Transform* target = FindActiveTransformWithPath(objectName.c_str());
        if (target == nullptr)
        {
            PrintConsoleLine("SendMessage: object %s not found!\n", objectName.c_str());
            continue;
        }
        ScriptingStringPtr argument =
            CreateScriptingStringFromUtf8Len(m_Messages[i].message.c_str(), m_Messages[i].message.length());
        GameObject* gameObject = target->GetGameObjectPtr();
        if (gameObject == nullptr || !SendScriptMessage(*gameObject, methodName.c_str(), argument))
            PrintConsoleLine("SendMessage: object %s does not have receiver for function %s!\n", objectName.c_str(),
                             methodName.c_str());
    }
    m_Messages.clear();
}

PluginMessageQueue& GetPluginMessageQueue()
{
    // A function-local static: its first construction is thread-safe, and it is never destroyed, so a plugin
    // thread posting during the process's exit still finds it.
    static PluginMessageQueue* queue = new PluginMessageQueue();
    return *queue;
}

void DispatchPluginMessages()
{
    GetPluginMessageQueue().Dispatch();
}

extern "C" void ZorvaSendMessage(const char* objectName, const char* methodName, const char* message)
{
    GetPluginMessageQueue().Append(objectName, methodName, message);
}
