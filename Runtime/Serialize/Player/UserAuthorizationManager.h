#pragma once
// UserAuthorizationManager: scripts ask the user to authorise a capability (a bit of a small mask) before
// they use it. The manager keeps the granted bits, at most one open request with the asynchronous operation
// its caller waits on, and a hidden game object that carries the script dialog "UserAuthorizationDialog"
// while a request is open; the immediate-mode GUI asks GetDialog on every GUI pass and draws what it gets.
// On this device both known capabilities (bits 1 and 2) are granted from the start, so requests for them are
// done at once.
//
// It lives with the player rather than in the core: its requests are AsyncOperations, which the core does
// not know. Main thread only.

#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Serialize/Player/AsyncOperation.h"

class Component;
class GameObject;

class UserAuthorizationManager
{
  public:
    // The open request's operation: done once the manager's requested mask is 0 (answered).
    class UserAuthorizationManagerOperation : public AsyncOperation
    {
      public:
        explicit UserAuthorizationManagerOperation(const UserAuthorizationManager& manager) : m_Manager(manager) {}
        ~UserAuthorizationManagerOperation() override = default;
        bool IsDone() override { return m_Manager.GetRequestMode() == 0; }
        float GetProgress() override { return 0.0f; }

      private:
        // The manager that made it (the process's one outside tests); it outlives its operations' use.
        const UserAuthorizationManager& m_Manager;
    };

    // The answer to a request that opens nothing (already granted, or another request is open): done at once.
    class UserAuthorizationManagerErrorOperation : public AsyncOperation
    {
      public:
        ~UserAuthorizationManagerErrorOperation() override = default;
        bool IsDone() override { return true; }
        float GetProgress() override { return 0.0f; }
    };

    // Bits 1 and 2, granted from the start on this device.
    static constexpr int kGrantedAtStartup = 3;
    // The script component (class 114) that the dialog is.
    static constexpr int kDialogComponentClassID = 114;

    UserAuthorizationManager() = default;
    // Drops the manager's reference to an open request's operation (the dialog object is the scene's).
    ~UserAuthorizationManager();
    UserAuthorizationManager(const UserAuthorizationManager&) = delete;
    UserAuthorizationManager& operator=(const UserAuthorizationManager&) = delete;

    // Asks for every bit of mode. Returns an operation with a reference for the caller (made with a count of 1,
    // no completion callback). While a request is open this reports "A RequestUserAuthorization is already
    // pending." and answers an operation that is already done, leaving the open request as it is.
    AsyncOperation* RequestUserAuthorization(int mode);
    // Every bit of mode is granted.
    bool HasUserAuthorization(int mode) const { return (m_Granted & mode) == mode; }
    // The open request's mask, 0 when none is open.
    int GetRequestMode() const { return m_Requested; }
    int GetGrantedMode() const { return m_Granted; }
    // The dialog's answer: with reply the requested bits are granted; either way the request is closed and
    // its operation completed and let go. remember is not used.
    void ReplyToUserAuthorizationRequest(bool reply, bool remember);
    // The dialog behaviour to draw this GUI pass, or null: made (hidden) while a request is open, destroyed
    // on the first pass after it closed.
    Component* GetDialog();

    // The open request's operation, null when none is open (the manager holds one reference to it).
    const AsyncOperation* GetPendingOperation() const { return m_Pending; }
    // The dialog's game object reference; 0 before one has been made.
    const PPtr<GameObject>& GetDialogObject() const { return m_Dialog; }

  private:
    int m_Granted = kGrantedAtStartup;
    int m_Requested = 0;
    UserAuthorizationManagerOperation* m_Pending = nullptr;
    PPtr<GameObject> m_Dialog;
};

// The process's manager.
UserAuthorizationManager& GetUserAuthorizationManager();
