/*
 * Keeps handlers in a map keyed by selector name, looked up on each send, and hands the object's
 * observation tokens back to the notification centre.
 */
#include "Classes/PluginBase/SelectorResponder.h"

#include "Platform/Shell/NotificationCenter.h"

SelectorResponder::~SelectorResponder()
{
    removeFromNotificationCenter();
}

bool SelectorResponder::respondsToSelector(std::string_view selector) const
{
    // The map's std::less<> comparator lets a string_view be looked up without building a
    // std::string.
    return m_Handlers.find(selector) != m_Handlers.end();
}

void SelectorResponder::performSelector(std::string_view selector, const std::any& argument)
{
    auto found = m_Handlers.find(selector);
    if (found == m_Handlers.end())
        return;
    // A copy: the handler may replace itself while it runs.
    const Handler handler = found->second;
    handler(argument);
}

bool SelectorResponder::conformsToProtocol(std::string_view protocol) const
{
    (void)protocol;
    return false;
}

void SelectorResponder::removeFromNotificationCenter()
{
    for (int token : m_Observations)
        shell::NotificationCenter::Default().RemoveObserver(token);
    // Emptied so that the destructor's call, after an explicit one, removes no token twice.
    m_Observations.clear();
}

void SelectorResponder::implementSelector(const std::string& selector, Handler handler)
{
    m_Handlers[selector] = std::move(handler);
}
