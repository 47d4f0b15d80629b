// The script utilities in the started player: the delayed call and the enumerator rules, the log hook, the
// attached instantiation and hierarchy paths, and the once-per-version notice on the overlay.

#include "Game/Flow/CoroutineRunner.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/GameEnumerator.h"
#include "Game/Flow/HierarchyUtils.h"
#include "Game/Flow/TweenIn.h"
#include "Game/Flow/TypedArrayInfo.h"
#include "Game/Flow/VersionNotice.h"
#include "Game/UI/Screens/MenuManager.h"
#include "Game/UI/Screens/MessageDialog.h"
#include "Game/UI/Toolkit/Controls/UIButtonFeedback.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Tests/Game/Flow/FlowTestSupport.h"

#include <cmath>

namespace
{
// A body that yields once, then raises in its second step.
class RaisingBody : public GameEnumerator
{
    // Gives the body its own class record with GameEnumerator as parent, which is what ClassOf and
    // Heap::New use below to make one.
    ZORVA_SCRIPT_CLASS(RaisingBody, GameEnumerator, "", "RaisingBody")
  protected:
    // The argument is the state the body is in and the result is the state it moves to: 0 leads to
    // 1, and the next step, entered with 1, raises.
    int32_t Step(int32_t from) override
    {
        if (from == 0)
            return 1;
        // This call does not return, so the path needs no result. The test sees it as a
        // ScriptExceptionThrow coming out of MoveNext.
        scripthost::RaiseCore("System", "InvalidOperationException", "step failed");
    }
};

// Runs each utility inside the started player, where Frame and RunFor move time forward. Delayed
// calls, tweens, dialogs and collected log messages take effect as frames pass, so the tests check
// both the state before a frame and the state after it. Nothing of its own is added to the class
// registration.
class ScriptUtilitiesTest : public FlowPlayerTest
{
  protected:
    void RegisterTestClasses() override {}
};
} // namespace

TEST_F(ScriptUtilitiesTest, CallAfterZeroRunsOnALaterStepAndDelaysCountScaledSeconds)
{
    int calls = 0;
    // Even a zero delay goes through a wait, so the action runs in the next frame and not inside
    // CallAfter.
    CoroutineRunner::CallAfter([&] { ++calls; }, 0.0f);
    EXPECT_EQ(0, calls) << "not at once";
    Frame();
    EXPECT_EQ(1, calls);
    Frame();
    EXPECT_EQ(1, calls) << "once";

    int later = 0;
    CoroutineRunner::CallAfter([&] { ++later; }, 1.0f);
    // The checks fall at 0.8 and 1.2 seconds, 0.2 on either side of the delay, so the length of a
    // single frame does not decide the result.
    RunFor(0.8);
    EXPECT_EQ(0, later);
    RunFor(0.4);
    EXPECT_EQ(1, later);

    CoroutineRunner* runner = CoroutineRunner::get_Instance();
    ASSERT_TRUE(IsLive(runner));
    EXPECT_EQ(GameConstants::kCoroutineRunnerObjectName, NameOf(runner->get_gameObject()));
    EXPECT_EQ(GameConstants::kCoroutineRunnerHideFlags, runner->get_gameObject()->get_hideFlags());
    EXPECT_EQ(runner, CoroutineRunner::get_Instance());
    // Destroying at once leaves a dead runner behind, so the next get_Instance has to test whether
    // its object is alive, not merely whether one was ever made.
    ZorvaEngine::Object::DestroyImmediate(runner->get_gameObject());
    CoroutineRunner* again = CoroutineRunner::get_Instance();
    EXPECT_TRUE(IsLive(again)) << "a destroyed host is made again";
}

TEST_F(ScriptUtilitiesTest, EnumeratorRulesResetRaisesAndAnExceptionFinishesTheBody)
{
    // The body is stepped by hand here, without a runner, so each MoveNext can be checked
    // separately.
    auto* body = scripthost::Heap::New<CoroutineRunnerCallAfter>(&scripthost::ClassOf<CoroutineRunnerCallAfter>());
    // Stepping the body allocates further managed objects, so the local pointer is registered as a
    // root to keep the body from being collected.
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&body));
    int calls = 0;
    body->action = [&] { ++calls; };
    // The first step only yields the wait. The action runs in the second step, which also ends the
    // body and so returns false.
    EXPECT_TRUE(body->MoveNext());
    EXPECT_NE(nullptr, dynamic_cast<ZorvaEngine::WaitForSeconds*>(body->get_Current()));
    EXPECT_FALSE(body->MoveNext());
    EXPECT_EQ(1, calls);
    EXPECT_FALSE(body->MoveNext()) << "a finished body does nothing";
    EXPECT_EQ(1, calls);
    EXPECT_THROW(body->Reset(), scripthost::ScriptExceptionThrow);
    // EXPECT_THROW sees only the C++ carrier type, so Reset is called again to read the script
    // exception's class name from it.
    try
    {
        body->Reset();
    }
    catch (const scripthost::ScriptExceptionThrow& thrown)
    {
        EXPECT_EQ("NotSupportedException", thrown.exception->GetClass()->name);
    }

    auto* disposed = scripthost::Heap::New<CoroutineRunnerCallAfter>(&scripthost::ClassOf<CoroutineRunnerCallAfter>());
    disposed->action = [&] { ++calls; };
    // Disposed before its first step, the body counts as finished: MoveNext returns false and the
    // action never runs, so the count stays at 1.
    disposed->Dispose();
    EXPECT_FALSE(disposed->MoveNext());
    EXPECT_EQ(1, calls);

    // A raise in a step leaves the body finished.
    auto* raising = scripthost::Heap::New<RaisingBody>(&scripthost::ClassOf<RaisingBody>());
    scripthost::RootScope keepRaising(reinterpret_cast<scripthost::ManagedObject* const*>(&raising));
    EXPECT_TRUE(raising->MoveNext());
    EXPECT_EQ(1, raising->GetState());
    // The body was in state 1, so this step raises. It must end as finished and not stay at 1, or
    // the next MoveNext would raise again instead of returning false.
    EXPECT_THROW(raising->MoveNext(), scripthost::ScriptExceptionThrow);
    EXPECT_EQ(GameEnumerator::kFinished, raising->GetState());
    EXPECT_FALSE(raising->MoveNext());
}

TEST_F(ScriptUtilitiesTest, LogHookKeepsTheLatestThousandWarningsAndErrors)
{
    const std::vector<std::string>& messages = LogHook::GetMessages();
    EXPECT_TRUE(messages.empty());
    ZorvaEngine::Debug::Log("plain line");
    // A frame passes before the messages are read, here and after the warnings and the error
    // below.
    Frame();
    EXPECT_TRUE(LogHook::GetMessages().empty()) << "type 3 never enters";
    // 1001 warnings and one error make 1002 messages. With room for 1000, warnings 0 and 1 fall
    // out and "warning 2" becomes the oldest.
    for (int i = 0; i < 1001; ++i)
        ZorvaEngine::Debug::LogWarning("warning " + std::to_string(i));
    Frame();
    ZorvaEngine::Debug::LogError("the last error");
    Frame();
    ASSERT_EQ(1000u, LogHook::GetMessages().size());
    EXPECT_EQ("warning 2", LogHook::GetMessages().front()) << "the two oldest were dropped";
    EXPECT_EQ("the last error", LogHook::GetMessages().back());
    EXPECT_GT(LogHook::GetLastTime().ticks, 0);
}

TEST_F(ScriptUtilitiesTest, InstantiateAttachedPlacesTheCopyInTheParentsFrame)
{
    ZorvaEngine::GameObject* prefab = NewObject("Hat");
    // The prefab's own position is used as an offset in the parent's frame. The parent's 90 degree
    // turn about z carries (1, 0, 0) to (0, 1, 0), and adding the parent's (5, 0, 0) gives (5, 1,
    // 0).
    prefab->get_transform()->set_localPosition(ZorvaEngine::Vector3(1.0f, 0.0f, 0.0f));
    ZorvaEngine::GameObject* parent = NewObject("Head");
    parent->get_transform()->set_position(ZorvaEngine::Vector3(5.0f, 0.0f, 0.0f));
    parent->get_transform()->set_rotation(ZorvaEngine::Quaternion::Euler(0.0f, 0.0f, 90.0f));

    ZorvaEngine::GameObject* copy = HierarchyUtils::InstantiateAttached(prefab, parent->get_transform(), true);
    ASSERT_TRUE(IsLive(copy));
    const ZorvaEngine::Vector3 position = copy->get_transform()->get_position();
    EXPECT_NEAR(5.0f, position.x, 1e-5f);
    EXPECT_NEAR(1.0f, position.y, 1e-5f);
    EXPECT_EQ(parent->get_transform(), copy->get_transform()->get_parent());
    // The prefab has no rotation of its own, so the copy shows just the parent's 90 degrees.
    EXPECT_NEAR(90.0f, copy->get_transform()->get_eulerAngles().z, 1e-3f);

    // With false the copy is still made but gets no parent. A null prefab gives null instead of
    // raising.
    ZorvaEngine::GameObject* loose = HierarchyUtils::InstantiateAttached(prefab, parent->get_transform(), false);
    ASSERT_TRUE(IsLive(loose));
    EXPECT_EQ(nullptr, loose->get_transform()->get_parent());
    EXPECT_EQ(nullptr, HierarchyUtils::InstantiateAttached(nullptr, parent->get_transform(), true));

    EXPECT_EQ("Head", flowtext::Utf8(HierarchyUtils::GetPath(parent->get_transform())));
    // The path runs from the root down, and the copy carries the "(Clone)" suffix that
    // instantiation adds to the name.
    EXPECT_EQ("Head/Hat(Clone)", flowtext::Utf8(HierarchyUtils::GetPath(copy->get_transform())));
    EXPECT_EQ(parent->get_transform(), HierarchyUtils::GetRoot(copy->get_transform()));
    // The id differs from call to call, so only its length can be checked.
    EXPECT_EQ(40u, flowtext::Utf8(HierarchyUtils::get_RandomId()).size());
}

TEST_F(ScriptUtilitiesTest, VersionNoticeShowsOnceOnTheOverlayAndItsButtonPopsIt)
{
    // Level 0's menu manager with its alert dialog prefab and dialog root.
    MenuManager* menu = MenuManager::Live();
    ASSERT_NE(nullptr, menu);
    VersionNotice* notice = NewBehaviour<VersionNotice>("Notice");
    notice->config = scripthost::Heap::New<VersionNoticeConfig>(&scripthost::ClassOf<VersionNoticeConfig>());
    // The config says 3 while the profile stores 2 below; a stored version lower than the config's
    // is what makes the notice appear.
    notice->config->contentVersion = 3;
    FileStorageService* storage = NewBehaviour<FileStorageService>("Storage");
    // The storage gets a folder under the test's data and becomes the active service before
    // anything is saved, so the profile documents are written there.
    storage->SetLocalFolder(m_Data + "/VersionNoticeDocuments");
    StorageService::Instance = storage;
    GameStateStore::SetLocalProfile(std::make_unique<Tumblecrest::Profile>("NoticeTest"));
    GameStateStore::SetInt(GameConstants::kContentVersionKey, 2);
    GameStateStore::SaveAll();
    // Pending changes are cleared first. If none are pending after Check, then Check must have
    // saved the new version itself.
    ASSERT_FALSE(GameStateStore::LocalProfile()->HasPendingChanges());

    notice->Check();
    EXPECT_EQ(3, GameStateStore::GetInt(GameConstants::kContentVersionKey));
    // Saved at once: nothing pending, and the document reads back with the new version.
    EXPECT_FALSE(GameStateStore::LocalProfile()->HasPendingChanges());
    // Loads a second profile by name instead of asking the live one, which shows that the new
    // version reached the stored document.
    std::unique_ptr<Tumblecrest::Profile> saved = Tumblecrest::Profile::Load("NoticeTest", true);
    ASSERT_NE(nullptr, saved);
    EXPECT_EQ(3, saved->GetInt(GameConstants::kContentVersionKey));
    MessageDialog* shown = menu->GetOpenDialog();
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ(shown, notice->GetShownPanel());
    EXPECT_EQ(GameConstants::kVersionNoticeObjectName, NameOf(shown->get_gameObject()));
    EXPECT_EQ(menu->DialogRoot(), shown->get_transform()->get_parent());
    // Level 0's language manager holds the default table.
    EXPECT_EQ("New in this version", flowtext::Utf8(shown->titleLabel->GetText()));
    EXPECT_EQ("OK", flowtext::Utf8(shown->firstCaption->GetText()));
    EXPECT_TRUE(ConsoleHas("Stored content version 2 is lower than the current content version 3"));

    // The button has no action of its own: it closes the overlay once the fade-in is over.
    RunFor(0.6);
    shown->firstButton->OnActivated();
    // The dialog leaves the overlay at once, but its object lives on for a while; it is gone only
    // after the further half second below.
    EXPECT_EQ(nullptr, menu->overlayLayer->Top());
    RunFor(0.5);
    EXPECT_FALSE(IsLive(shown));

    // The same version again: nothing.
    notice->Check();
    EXPECT_EQ(nullptr, menu->GetOpenDialog());
    // Version 4 is above the stored 3, so the notice appears again on the same component: the
    // stored number decides, not a flag that it was shown once.
    notice->config->contentVersion = 4;
    notice->Check();
    ASSERT_NE(nullptr, menu->GetOpenDialog());
}

TEST_F(ScriptUtilitiesTest, TweenInSlidesFromItsOffsetIntoPlace)
{
    ZorvaEngine::GameObject* object = NewObject("Panel");
    object->get_transform()->set_position(ZorvaEngine::Vector3(2.0f, 0.0f, 0.0f));
    TweenIn* tweenIn = object->AddComponent<TweenIn>();
    ASSERT_TRUE(IsLive(tweenIn));
    tweenIn->offset = ZorvaEngine::Vector3(0.0f, 4.0f, 0.0f);
    tweenIn->duration = 1.0f;
    Frame(0.05); // Start runs: the from-tween jumps to the offset
    const float startY = object->get_transform()->get_position().y;
    // The offset is 4, but part of the tween may already have played in this first frame, so the
    // check asks for more than 3 and not for exactly 4.
    EXPECT_GT(startY, 3.0f);
    // 1.5 seconds is longer than the one-second tween, so the object must be back where it stood
    // before Start, at (2, 0).
    RunFor(1.5);
    EXPECT_NEAR(0.0f, object->get_transform()->get_position().y, 1e-4f);
    EXPECT_NEAR(2.0f, object->get_transform()->get_position().x, 1e-4f);
}

TEST_F(ScriptUtilitiesTest, TypedArrayInfoNeedsOneKnownKind)
{
    // The array is declared with the general ManagedObject element type so that it can hold mixed
    // kinds and null; Describe has to work out the kind from the elements. The same info object is
    // passed each time, so each call must overwrite the last result.
    auto describe = [](std::initializer_list<ZorvaEngine::Object*> elements, TypedArrayInfo& info)
    {
        auto* array = scripthost::NewArrayOf<scripthost::ManagedObject*>(
            &scripthost::ClassOf<scripthost::ManagedObject>(), static_cast<int32_t>(elements.size()));
        int32_t i = 0;
        for (ZorvaEngine::Object* element : elements)
            (*array)[i++] = element;
        return info.Describe(array);
    };
    ZorvaEngine::GameObject* a = NewObject("A");
    ZorvaEngine::GameObject* b = NewObject("B");
    TypedArrayInfo info;
    ASSERT_TRUE(describe({a, b}, info));
    // Code 0 stands for game objects and 1 for transforms.
    EXPECT_EQ(0, info.GetTypeCode());
    ASSERT_EQ(2u, info.GetTexts().size());
    EXPECT_EQ("A (ZorvaEngine.GameObject)", info.GetTexts()[0]);
    EXPECT_TRUE(describe({a->get_transform(), b->get_transform()}, info));
    EXPECT_EQ(1, info.GetTypeCode());

    EXPECT_FALSE(describe({a, b->get_transform()}, info));
    EXPECT_TRUE(ConsoleHas("mixes elements of different types"));
    // The previous call left the code at 1; a failed one must reset it to -1.
    EXPECT_EQ(-1, info.GetTypeCode());
    CoroutineRunner* runner = CoroutineRunner::get_Instance();
    // The runner is neither a game object nor a transform. It is accepted under code 1, with a
    // console message to say so.
    EXPECT_TRUE(describe({runner}, info)) << "a plain component counts as a transform";
    EXPECT_EQ(1, info.GetTypeCode());
    EXPECT_TRUE(ConsoleHas("is treated as a transform"));
    EXPECT_FALSE(describe({nullptr}, info));
    EXPECT_TRUE(ConsoleHas("Unsupported array element type null"));
}
