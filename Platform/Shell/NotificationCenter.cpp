/*
 * Delivers named notifications synchronously to a list of observers kept in the order they were
 * added. Each registration gets its own token, which identifies it for removal and lets Post check
 * that it still stands. The convenience Post builds a Notification and hands it to the main one.
 */
#include "Platform/Shell/NotificationCenter.h"

#include <algorithm>

namespace shell
{
NotificationCenter& NotificationCenter::Default()
{
    static NotificationCenter center;
    return center;
}

// Tokens count up from 1 and aren't reused on removal. Adding the same observer twice gives two
// tokens and two calls per notification.
int NotificationCenter::AddObserver(const std::string& name, Observer observer)
{
    const int token = m_NextToken++;
    m_Observers.push_back(Entry{token, name, std::move(observer)});
    return token;
}

void NotificationCenter::RemoveObserver(int token)
{
    m_Observers.erase(std::remove_if(m_Observers.begin(), m_Observers.end(),
                                     [token](const Entry& entry) { return entry.token == token; }),
                      m_Observers.end());
}

void NotificationCenter::Post(const Notification& notification)
{
    // Observers may add or remove observers while being told: call a snapshot, passing over an observer
    // removed meanwhile (its owner may be gone).
    const std::vector<Entry> observers = m_Observers;
    // An observer added during this loop isn't in the snapshot, so it first hears the next
    // notification.
    for (const Entry& entry : observers)
    {
        if (!entry.name.empty() && entry.name != notification.name)
            continue;
        const bool stillObserving =
            std::any_of(m_Observers.begin(), m_Observers.end(),
                        [&entry](const Entry& current) { return current.token == entry.token; });
        if (stillObserving)
            entry.observer(notification);
    }
}

void NotificationCenter::Post(const std::string& name, void* object, std::map<std::string, std::any> userInfo)
{
    Notification notification;
    notification.name = name;
    notification.object = object;
    notification.userInfo = std::move(userInfo);
    Post(notification);
}
} // namespace shell
