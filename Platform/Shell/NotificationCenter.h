#pragma once
// Named notifications within the process: plug-ins observe the application through them (URL opened,
// notifications received, view rotation). A notification carries a name, the posting object (opaque) and
// user information keyed by text. Observers are called on the posting thread, in the order they were added.

#include <any>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace shell
{
struct Notification
{
    std::string name;
    void* object = nullptr;
    std::map<std::string, std::any> userInfo;
};

class NotificationCenter
{
  public:
    using Observer = std::function<void(const Notification&)>;

    // The process's default centre.
    static NotificationCenter& Default();

    // Observes notifications of that name (an empty name: every notification). Answers a token for
    // RemoveObserver; tokens are never 0.
    int AddObserver(const std::string& name, Observer observer);
    void RemoveObserver(int token);
    void Post(const Notification& notification);
    void Post(const std::string& name, void* object, std::map<std::string, std::any> userInfo = {});

  private:
    struct Entry
    {
        int token;
        std::string name;
        Observer observer;
    };
    std::vector<Entry> m_Observers;
    int m_NextToken = 1;
};
} // namespace shell
