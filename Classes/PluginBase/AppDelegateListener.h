#pragma once
// Listener registration: any object observes the application's life-cycle notifications, and with the second
// function also the shell's own notifications and the system's, by implementing handlers with fixed selector
// names (each receives the shell::Notification). Only handlers the object implements are observed, from any
// sender; registering twice observes twice. The observations last until the object removes itself from the
// notification centre (SelectorResponder::removeFromNotificationCenter, or its end).

class SelectorResponder;

// didFinishLaunching:, didBecomeActive:, willResignActive:, didEnterBackground:, willEnterForeground:,
// willTerminate: (the application's notifications).
void ShellRegisterLifeCycleListener(SelectorResponder* object);
// ShellRegisterLifeCycleListener, then didRegisterForRemoteNotificationsWithDeviceToken:,
// didFailToRegisterForRemoteNotificationsWithError:, didReceiveRemoteNotification:,
// didReceiveLocalNotification:, onOpenURL: (the controller's kZorva... notifications) and
// applicationDidReceiveMemoryWarning:, applicationSignificantTimeChange:, applicationWillChangeStatusBarFrame:,
// applicationWillChangeStatusBarOrientation: (the system's).
void ShellRegisterAppDelegateListener(SelectorResponder* object);
