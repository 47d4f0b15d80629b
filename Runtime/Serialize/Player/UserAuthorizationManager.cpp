/*
 * Tracks one request at a time: asking records the wanted bits and creates an operation, GetDialog
 * shows a dialog object while those bits are set, and the reply grants or refuses them and
 * completes the operation. The requested mask drives both the dialog and the operation's IsDone.
 */
#include "Runtime/Serialize/Player/UserAuthorizationManager.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Core/Scene/GameObject.h"

UserAuthorizationManager::~UserAuthorizationManager()
{
    ReleaseAsyncOperation(m_Pending);
    m_Pending = nullptr;
}

AsyncOperation* UserAuthorizationManager::RequestUserAuthorization(int mode)
{
    if (m_Pending != nullptr)
    {
        ReportMessage("A RequestUserAuthorization is already pending.", 0, "", 69, kModeError);
        return new UserAuthorizationManagerErrorOperation();
    }
    // With bits 1 and 2 granted (mask 3), mode 2 ends here, while mode 4 opens a request.
    if (HasUserAuthorization(mode))
        return new UserAuthorizationManagerErrorOperation();

    m_Requested = mode;
    m_Pending = new UserAuthorizationManagerOperation(*this);
    // The creation count belongs to the caller; this second one is the manager's, given up on
    // reply or destruction.
    m_Pending->Retain();
    return m_Pending;
}

void UserAuthorizationManager::ReplyToUserAuthorizationRequest(bool reply, bool /*remember*/)
{
    if (reply)
        m_Granted |= m_Requested;
    // Cleared before the completion call, because the operation counts as done only once this is
    // 0.
    m_Requested = 0;

    // The request is closed before its waiter resumes, so a waiter that asks again at once opens a new
    // request instead of being told that this one is still pending.
    UserAuthorizationManagerOperation* operation = m_Pending;
    m_Pending = nullptr;
    if (operation != nullptr)
    {
        operation->InvokeCompletion();
        operation->Release();
    }
}

Component* UserAuthorizationManager::GetDialog()
{
    GameObject* dialog = m_Dialog.Resolve();
    if (m_Requested == 0)
    {
        if (dialog != nullptr)
            DestroyObjectImmediate(dialog);
        return nullptr;
    }
    if (dialog == nullptr)
    {
        dialog = CreateGameObject("", "Transform", "UserAuthorizationDialog", nullptr);
        m_Dialog = dialog;
        if (dialog != nullptr)
            dialog->SetHideFlags(1);
    }
    return dialog != nullptr ? dialog->FindComponentOfExactClass(kDialogComponentClassID) : nullptr;
}

UserAuthorizationManager& GetUserAuthorizationManager()
{
    static UserAuthorizationManager s_Manager;
    return s_Manager;
}
