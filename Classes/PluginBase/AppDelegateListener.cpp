/*
 * Connects an object's selector handlers to the notification centre through tables that pair a
 * selector with a notification name. Both public functions pass their table to
 * ObserveImplementedHandlers, which adds one observer per handler the object has and gives the
 * object the token. Handlers must be in place before registration, because they are looked up at
 * that moment only.
 */
#include "Classes/PluginBase/AppDelegateListener.h"

#include "Classes/PluginBase/SelectorResponder.h"
#include "Classes/ZorvaAppController.h"
#include "Platform/Shell/ApplicationNotifications.h"
#include "Platform/Shell/NotificationCenter.h"

#include <string>

namespace
{
struct ListenerHandler
{
    const char* selector;
    const char* notification;
};

// A null object registers nothing.
void ObserveImplementedHandlers(SelectorResponder* object, const ListenerHandler* handlers, size_t count)
{
    if (object == nullptr)
        return;
    for (size_t i = 0; i < count; ++i)
    {
        // An object that has only didBecomeActive: and onOpenURL: gets two observers from the full
        // registration, one from each table.
        if (!object->respondsToSelector(handlers[i].selector))
            continue;
        // The observer owns a copy of the name, so it does not depend on the table, which is a
        // local array in the second function.
        const std::string selector = handlers[i].selector;
        const int token = shell::NotificationCenter::Default().AddObserver(
            handlers[i].notification, [object, selector](const shell::Notification& notification)
            { object->performSelector(selector, notification); });
        // The observer captures a plain pointer and does not keep the object alive. Handing over
        // the token lets the object end the observation, which must happen no later than its own
        // end.
        object->keepNotificationObservation(token);
    }
}
} // namespace

void ShellRegisterLifeCycleListener(SelectorResponder* object)
{
    static const ListenerHandler kHandlers[] = {
        {"didFinishLaunching:", shell::kApplicationDidFinishLaunchingNotification},
        {"didBecomeActive:", shell::kApplicationDidBecomeActiveNotification},
        {"willResignActive:", shell::kApplicationWillResignActiveNotification},
        {"didEnterBackground:", shell::kApplicationDidEnterBackgroundNotification},
        {"willEnterForeground:", shell::kApplicationWillEnterForegroundNotification},
        {"willTerminate:", shell::kApplicationWillTerminateNotification},
    };
    ObserveImplementedHandlers(object, kHandlers, sizeof(kHandlers) / sizeof(kHandlers[0]));
}

void ShellRegisterAppDelegateListener(SelectorResponder* object)
{
    // Callers of this function need no separate life-cycle registration; a second one would
    // deliver those notifications twice.
    ShellRegisterLifeCycleListener(object);
    const ListenerHandler handlers[] = {
        {"didRegisterForRemoteNotificationsWithDeviceToken:", kZorvaDidRegisterForRemoteNotificationsWithDeviceToken},
        {"didFailToRegisterForRemoteNotificationsWithError:", kZorvaDidFailToRegisterForRemoteNotificationsWithError},
        {"didReceiveRemoteNotification:", kZorvaDidReceiveRemoteNotification},
        {"didReceiveLocalNotification:", kZorvaDidReceiveLocalNotification},
        {"onOpenURL:", kZorvaOnOpenURL},
        {"applicationDidReceiveMemoryWarning:", shell::kApplicationDidReceiveMemoryWarningNotification},
        {"applicationSignificantTimeChange:", shell::kApplicationSignificantTimeChangeNotification},
        {"applicationWillChangeStatusBarFrame:", shell::kApplicationWillChangeStatusBarFrameNotification},
        {"applicationWillChangeStatusBarOrientation:", shell::kApplicationWillChangeStatusBarOrientationNotification},
    };
    ObserveImplementedHandlers(object, handlers, sizeof(handlers) / sizeof(handlers[0]));
}
