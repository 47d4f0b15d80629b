#include "Game/Tween/PluginKit/MainThreadDispatcher.h"

#include <iterator>
#include <utility>

void MainThreadDispatcher::Enqueue(Action action)
{
    std::lock_guard<std::mutex> lock(m_PendingLock);
    m_Pending.push_back(std::move(action));
}

size_t MainThreadDispatcher::GetPendingCount()
{
    std::lock_guard<std::mutex> lock(m_PendingLock);
    return m_Pending.size();
}

void MainThreadDispatcher::Update()
{
    {
        std::lock_guard<std::mutex> lock(m_PendingLock);
        m_Running.insert(m_Running.end(), std::make_move_iterator(m_Pending.begin()),
                         std::make_move_iterator(m_Pending.end()));
        m_Pending.clear();
    }
    // By index against the current count. An action that raises leaves the update (the behaviour's
    // invocation logs the exception): the actions that ran, the raising one included, are dropped and the
    // rest wait for the next update, so no action runs twice.
    size_t index = 0;
    try
    {
        for (; index < m_Running.size(); ++index)
            if (m_Running[index])
                m_Running[index]();
    }
    catch (...)
    {
        m_Running.erase(m_Running.begin(), m_Running.begin() + static_cast<std::ptrdiff_t>(index + 1));
        throw;
    }
    m_Running.clear();
}

void MainThreadDispatcher::DisableWhenIdle()
{
    std::lock_guard<std::mutex> lock(m_PendingLock);
    if (m_Pending.empty())
        set_enabled(false);
}

void MainThreadDispatcher::DeclareScriptMembers(scripthost::ClassBuilder<MainThreadDispatcher>& c)
{
    using D = MainThreadDispatcher;
    c.Method<&D::Update>("Update")
        .Method<&D::DisableWhenIdle>("DisableWhenIdle")
        .Method<&D::OnApplicationQuit>("OnApplicationQuit");
}
