#pragma once
// SelectorResponder: an object that answers optional handlers by name, the way plug-in objects meet the
// shell: a handler is a selector name ("onFrameResolved", "onOrientationChange:"; a trailing colon takes one
// argument), an object implements the handlers it registers and the shell sends one only when the object
// responds to it. Arguments travel as std::any (empty for none).
//
// The notification observations made for the object (ShellRegisterLifeCycleListener and the like) are kept
// with it; it removes itself from the notification centre with removeFromNotificationCenter, and at the
// latest when it ends, so no observation outlives it. Main thread only.

#include <any>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class SelectorResponder
{
  public:
    using Handler = std::function<void(const std::any& argument)>;

    SelectorResponder() = default;
    virtual ~SelectorResponder();
    SelectorResponder(const SelectorResponder&) = delete;
    SelectorResponder& operator=(const SelectorResponder&) = delete;

    bool respondsToSelector(std::string_view selector) const;
    // Runs the handler; does nothing when the object has none.
    void performSelector(std::string_view selector, const std::any& argument = {});
    // Whether the object's class adopts the named protocol ("RenderPluginDelegate").
    virtual bool conformsToProtocol(std::string_view protocol) const;

    // Notification observations held for the object.
    void keepNotificationObservation(int token) { m_Observations.push_back(token); }
    size_t getNotificationObservationCount() const { return m_Observations.size(); }
    void removeFromNotificationCenter();

  protected:
    // Implements (or replaces) the handler of the selector.
    void implementSelector(const std::string& selector, Handler handler);

  private:
    std::map<std::string, Handler, std::less<>> m_Handlers;
    std::vector<int> m_Observations;
};
