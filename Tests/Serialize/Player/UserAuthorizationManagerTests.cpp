// User-authorisation requests: bits granted from the start, an open request and its operation, the replies,
// the refusal of a second request, and the hidden dialog object made and destroyed by the GUI passes.

#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Core/Scene/ScriptComponentServices.h"
#include "Runtime/Serialize/Player/UserAuthorizationManager.h"
#include "Tests/Serialize/Player/PlayerTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace
{
// Knows the one script class the dialog needs.
class DialogScriptServices : public IScriptComponentServices
{
  public:
    // Keeps the script pointer without owning it; the fixture made the object.
    explicit DialogScriptServices(Object* script) : m_Script(script) {}
    Object* FindScriptByClassName(const char* className) const override
    {
        // The conjunction binds tighter than the conditional, so a cleared flag or any other class
        // name gives null.
        return available && std::string(className) == "UserAuthorizationDialog" ? m_Script : nullptr;
    }
    const ScriptingClass* GetScriptClass(Object* script) const override
    {
        // The address of an int member serves as a unique non-null token for the class. It must
        // only be compared or passed on, never read as a ScriptingClass, and it is valid only as
        // long as this object lives.
        return script == m_Script ? reinterpret_cast<const ScriptingClass*>(&m_ClassRecord) : nullptr;
    }

    // A test clears this to act as if the dialog class did not exist.
    bool available = true;

  private:
    Object* m_Script;
    int m_ClassRecord = 0;
};

// What a completion saw, filled in by the two callbacks below. The operation keeps its address as
// user data, so a record must stay alive until the completion has run and been cleaned up.
struct AuthorizationCompletion
{
    int callbacks = 0;
    int cleanups = 0;
    bool doneWhenCalled = false;
    // Must be set before the completion can fire, because the callback reads it without a null
    // check; WaitOn does this.
    AsyncOperation* operation = nullptr;
    std::function<void()> onCallback;
};

void OnCompleted(Object*, void* userData)
{
    AuthorizationCompletion& record = *static_cast<AuthorizationCompletion*>(userData);
    ++record.callbacks;
    // Read before the optional hook runs, so a new request made from the hook cannot influence the
    // result.
    record.doneWhenCalled = record.operation->IsDone();
    if (record.onCallback)
        record.onCallback();
}

void OnAuthorizationCleanup(void* userData)
{
    // Counted apart from the callbacks, so a test can tell that each ran exactly once.
    ++static_cast<AuthorizationCompletion*>(userData)->cleanups;
}

class UserAuthorizationTest : public PlayerTest
{
  protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        // A material takes the place of the script asset. The services only compare its address,
        // so its type does not matter to them.
        m_Script = MakeAsset<TestMaterial>("UserAuthorizationDialog");
        m_Services = std::make_unique<DialogScriptServices>(m_Script);
        SetScriptComponentServices(m_Services.get());
        // The completion is tied to this object's instance ID, so it has to be alive when the
        // reply arrives.
        m_Waiter = MakeObject("Waiter");
    }
    void TearDown() override
    {
        // The global pointer is cleared before the fixture's members are destroyed, since it
        // points into m_Services.
        SetScriptComponentServices(nullptr);
        PlayerTest::TearDown();
    }

    // Hangs a completion on the operation with a live waiting behaviour.
    void WaitOn(AsyncOperation* operation, AuthorizationCompletion& record)
    {
        record.operation = operation;
        operation->SetCompletion(&OnCompleted, m_Waiter->GetInstanceID(), &record, &OnAuthorizationCleanup);
    }

    int MessageCount(const std::string& text) const
    {
        // Counts whole messages that match exactly, not messages that merely contain the text.
        return static_cast<int>(std::count(messages.begin(), messages.end(), text));
    }

    // Each test has a manager of its own, so bits granted in one test do not carry over to the
    // next.
    UserAuthorizationManager m_Manager;
    Object* m_Script = nullptr;
    std::unique_ptr<DialogScriptServices> m_Services;
    GameObject* m_Waiter = nullptr;
};

constexpr const char* kAlreadyPending = "A RequestUserAuthorization is already pending.";

TEST_F(UserAuthorizationTest, BitsGrantedAtStartupAreDoneAtOnceWithoutADialog)
{
    // Tries the two granted bits one at a time and then together, as 1 | 2 = 3.
    for (int mode : {1, 2, 3})
    {
        SCOPED_TRACE(mode);
        EXPECT_TRUE(m_Manager.HasUserAuthorization(mode));
        AsyncOperation* operation = m_Manager.RequestUserAuthorization(mode);
        ASSERT_NE(operation, nullptr);
        EXPECT_TRUE(operation->IsDone());
        // Progress stays at 0 even though the operation is done, so callers have to ask IsDone
        // instead of waiting for 1.
        EXPECT_EQ(operation->GetProgress(), 0.0f);
        // The caller holds the only reference, as the manager keeps none for a request that is
        // settled at once.
        EXPECT_EQ(operation->GetReferenceCount(), 1);
        EXPECT_FALSE(operation->HasCompletion());
        EXPECT_EQ(m_Manager.GetRequestMode(), 0);
        EXPECT_EQ(m_Manager.GetPendingOperation(), nullptr);
        EXPECT_EQ(m_Manager.GetDialog(), nullptr);
        EXPECT_EQ(m_Manager.GetDialogObject().GetInstanceID(), 0);
        operation->Release();
    }
    EXPECT_EQ(m_Manager.GetGrantedMode(), 3);
    EXPECT_TRUE(messages.empty());
}

TEST_F(UserAuthorizationTest, AnOpenRequestShowsTheDialogUntilAGrantingReply)
{
    AsyncOperation* operation = m_Manager.RequestUserAuthorization(4);
    ASSERT_NE(operation, nullptr);
    AuthorizationCompletion record;
    WaitOn(operation, record);
    EXPECT_FALSE(operation->IsDone());
    EXPECT_EQ(operation->GetProgress(), 0.0f);
    EXPECT_EQ(operation->GetReferenceCount(), 2); // the caller's and the manager's
    EXPECT_EQ(m_Manager.GetPendingOperation(), operation);
    EXPECT_EQ(m_Manager.GetRequestMode(), 4);
    EXPECT_FALSE(m_Manager.HasUserAuthorization(4));
    // Mask 5 is 4 | 1. Bit 1 is granted and bit 4 is not, so a mask counts as authorised only when
    // all its bits are.
    EXPECT_FALSE(m_Manager.HasUserAuthorization(5));

    // The first GUI pass makes the hidden dialog; later passes draw the same one.
    Component* dialog = m_Manager.GetDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetClassID(), UserAuthorizationManager::kDialogComponentClassID);
    GameObject* dialogObject = m_Manager.GetDialogObject().Resolve();
    ASSERT_NE(dialogObject, nullptr);
    EXPECT_EQ(dialog->GetGameObjectPtr(), dialogObject);
    EXPECT_STREQ(dialogObject->GetName(), "");
    EXPECT_EQ(dialogObject->GetHideFlags(), 1u);
    // The transform at index 0 and the dialog component.
    EXPECT_EQ(dialogObject->GetComponentCount(), 2);
    EXPECT_EQ(dialogObject->GetComponentClassIDAtIndex(0), Transform::kClassID);
    EXPECT_EQ(m_Manager.GetDialog(), dialog);
    // Kept as a number, because the object is destroyed further down and its pointer is then
    // useless.
    const int dialogID = dialogObject->GetInstanceID();

    // The reply completes the operation before it returns, so the callback and cleanup counts can
    // be checked straight away.
    m_Manager.ReplyToUserAuthorizationRequest(true, false);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(record.callbacks, 1);
    EXPECT_EQ(record.cleanups, 1);
    EXPECT_TRUE(record.doneWhenCalled);
    // The manager has dropped its reference, which leaves the caller's.
    EXPECT_EQ(operation->GetReferenceCount(), 1);
    EXPECT_EQ(m_Manager.GetPendingOperation(), nullptr);
    EXPECT_EQ(m_Manager.GetRequestMode(), 0);
    EXPECT_TRUE(m_Manager.HasUserAuthorization(4));
    // The new bit is added to the old ones: 3 | 4 = 7.
    EXPECT_TRUE(m_Manager.HasUserAuthorization(7));
    EXPECT_EQ(m_Manager.GetGrantedMode(), 7);

    // The next GUI pass destroys the dialog; a request for the granted bit is then done at once.
    EXPECT_NE(Object::FindLiveObject(dialogID), nullptr);
    EXPECT_EQ(m_Manager.GetDialog(), nullptr);
    EXPECT_EQ(Object::FindLiveObject(dialogID), nullptr);
    AsyncOperation* again = m_Manager.RequestUserAuthorization(4);
    EXPECT_TRUE(again->IsDone());
    EXPECT_EQ(m_Manager.GetPendingOperation(), nullptr);
    again->Release();
    operation->Release();
    EXPECT_TRUE(messages.empty());
}

TEST_F(UserAuthorizationTest, ADenyingReplyCompletesTheRequestWithoutGranting)
{
    AsyncOperation* operation = m_Manager.RequestUserAuthorization(8);
    AuthorizationCompletion record;
    WaitOn(operation, record);
    // The first argument decides the outcome: with false the operation still completes and its
    // waiter is called, but the granted mask stays at 3.
    m_Manager.ReplyToUserAuthorizationRequest(false, true);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(record.callbacks, 1);
    EXPECT_EQ(operation->GetReferenceCount(), 1);
    EXPECT_FALSE(m_Manager.HasUserAuthorization(8));
    EXPECT_EQ(m_Manager.GetGrantedMode(), 3);
    EXPECT_EQ(m_Manager.GetRequestMode(), 0);
    operation->Release();
}

TEST_F(UserAuthorizationTest, ASecondRequestWhileOneIsOpenIsRefusedAndDoneAtOnce)
{
    AsyncOperation* open = m_Manager.RequestUserAuthorization(4);
    // Refused before the granted bits are looked at: also a request for a granted bit.
    for (int mode : {16, 4, 1})
    {
        SCOPED_TRACE(mode);
        AsyncOperation* refused = m_Manager.RequestUserAuthorization(mode);
        ASSERT_NE(refused, nullptr);
        EXPECT_NE(refused, open);
        EXPECT_TRUE(refused->IsDone());
        EXPECT_EQ(refused->GetReferenceCount(), 1);
        refused->Release();
        // A refusal must leave the open request as it was, both its mask and its operation.
        EXPECT_EQ(m_Manager.GetRequestMode(), 4);
        EXPECT_EQ(m_Manager.GetPendingOperation(), open);
    }
    // One message for each of the three refused requests.
    EXPECT_EQ(MessageCount(kAlreadyPending), 3);
    EXPECT_FALSE(open->IsDone());
    // Answers the open request, so that the manager gives up its reference before the caller's
    // goes.
    m_Manager.ReplyToUserAuthorizationRequest(true, false);
    open->Release();
}

TEST_F(UserAuthorizationTest, AReplyWithNothingOpenOnlyClearsTheRequestedMask)
{
    // With no request open, even a granting reply has no bits to add, so the mask stays at 3.
    m_Manager.ReplyToUserAuthorizationRequest(true, false);
    m_Manager.ReplyToUserAuthorizationRequest(false, false);
    EXPECT_EQ(m_Manager.GetGrantedMode(), 3);
    EXPECT_EQ(m_Manager.GetRequestMode(), 0);
    EXPECT_EQ(m_Manager.GetPendingOperation(), nullptr);
    EXPECT_TRUE(messages.empty());
}

TEST_F(UserAuthorizationTest, AWaiterThatAsksAgainOnCompletionOpensANewRequest)
{
    AsyncOperation* first = m_Manager.RequestUserAuthorization(4);
    AuthorizationCompletion record;
    AsyncOperation* second = nullptr;
    // The lambda captures by reference and runs inside the reply below, so both locals must be
    // declared before it and still be in scope then.
    record.onCallback = [&]() { second = m_Manager.RequestUserAuthorization(8); };
    WaitOn(first, record);
    // The manager has to clear its pending state before it calls the waiter. Otherwise the request
    // made inside the callback would be refused with the pending message and would come back
    // already done.
    m_Manager.ReplyToUserAuthorizationRequest(true, false);

    ASSERT_NE(second, nullptr);
    EXPECT_EQ(MessageCount(kAlreadyPending), 0);
    EXPECT_EQ(m_Manager.GetPendingOperation(), second);
    EXPECT_EQ(m_Manager.GetRequestMode(), 8);
    EXPECT_FALSE(second->IsDone());
    // The old operation has lost the manager's reference, although a new request is open by now.
    EXPECT_EQ(first->GetReferenceCount(), 1);
    m_Manager.ReplyToUserAuthorizationRequest(false, false);
    EXPECT_TRUE(second->IsDone());
    second->Release();
    first->Release();
}

TEST_F(UserAuthorizationTest, WithoutTheDialogScriptNoDialogIsDrawn)
{
    m_Services->available = false;
    AsyncOperation* operation = m_Manager.RequestUserAuthorization(4);
    // The first pass makes the object, fails to add the component and reports it once.
    EXPECT_EQ(m_Manager.GetDialog(), nullptr);
    EXPECT_EQ(MessageCount("Can't add component because class 'UserAuthorizationDialog' doesn't exist!"), 1);
    // The object is kept, so later passes do not make (and report) it again.
    EXPECT_EQ(m_Manager.GetDialog(), nullptr);
    EXPECT_EQ(MessageCount("Can't add component because class 'UserAuthorizationDialog' doesn't exist!"), 1);
    m_Manager.ReplyToUserAuthorizationRequest(true, false);
    // The reply closes the request, so this pass removes the kept object even though it never
    // carried a dialog.
    EXPECT_EQ(m_Manager.GetDialog(), nullptr);
    EXPECT_EQ(m_Manager.GetDialogObject().Resolve(), nullptr);
    operation->Release();
}

TEST_F(UserAuthorizationTest, TheProcessHasOneManagerGrantingTheStartupBits)
{
    // Both calls must return the same address.
    EXPECT_EQ(&GetUserAuthorizationManager(), &GetUserAuthorizationManager());
    EXPECT_TRUE(GetUserAuthorizationManager().HasUserAuthorization(UserAuthorizationManager::kGrantedAtStartup));
}
} // namespace
