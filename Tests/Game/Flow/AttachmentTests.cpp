// Attach nodes and attachments in the started player: which kinds a node accepts, the timed detach with
// its effect, taking off and moving an attachment, and attachment equality.

#include "Game/Flow/Attachment.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Tests/Game/Flow/FlowTestSupport.h"

namespace
{
class AttachmentTest : public FlowPlayerTest
{
  protected:
    // Builds an attachment that the tests pass to Attach as the prefab. The kind is a bit index
    // into a node's acceptedKinds: kind 5 needs the mask bit 1 << 5, and a mask of -1 has every
    // bit set.
    Attachment* NewAttachment(const char* name, int32_t kind, bool replacesEqualOrHigher = false)
    {
        Attachment* attachment = NewBehaviour<Attachment>(name);
        attachment->kind = kind;
        attachment->replacesEqualOrHigher = replacesEqualOrHigher;
        return attachment;
    }
    // The pool's copies of the prefab that are in play (pooled copies carry the prefab's name).
    static int CopiesInPlay(ZorvaEngine::GameObject* prefab)
    {
        // The search covers the whole scene and matches by name, so an effect needs a name no
        // other object in its test uses. The prefab is itself an active scene object and is left
        // out by the pointer comparison. A null result from the search counts as zero.
        ZorvaEngine::ManagedArray* all =
            ZorvaEngine::Object::FindObjectsOfType(ZorvaEngine::TypeOf<ZorvaEngine::Transform>());
        int count = 0;
        for (int32_t i = 0; all != nullptr && i < all->GetLength(); ++i)
            if (auto* t = dynamic_cast<ZorvaEngine::Transform*>(all->At<scripthost::ManagedObject*>(i));
                t != nullptr && t->get_gameObject() != prefab && NameOf(t) == NameOf(prefab) &&
                t->get_gameObject()->get_activeInHierarchy())
                ++count;
        return count;
    }
};
} // namespace

TEST_F(AttachmentTest, AcceptedKindsAndReplacementRanks)
{
    AttachNode* node = NewBehaviour<AttachNode>("Node");
    struct Case
    {
        int32_t acceptedKinds;
        int32_t currentKind; // -1: nothing attached
        int32_t newKind;
        bool replaceAlways;
        bool replacesEqualOrHigher;
        bool accepted;
    };
    // With nothing attached the mask alone decides, and an empty mask refuses even when both
    // replace flags are set. Over a current attachment a higher kind wins: 5 replaces 2, while 2
    // over 5 or 5 over 5 needs one of the flags. The last row puts kind 31 on the sign bit, so the
    // mask is negative there.
    const Case cases[] = {
        {0, -1, 0, false, false, false},     {0, -1, 5, true, true, false},
        {1 << 5, -1, 5, false, false, true}, {1 << 5, -1, 4, false, false, false},
        {-1, 2, 5, false, false, true},      {-1, 5, 2, false, false, false},
        {-1, 5, 2, false, true, true},       {-1, 5, 5, false, false, false},
        {-1, 5, 2, true, false, true},       {static_cast<int32_t>(1u << 31), -1, 31, false, false, true},
    };
    for (const Case& c : cases)
    {
        node->acceptedKinds = c.acceptedKinds;
        node->replaceAlways = c.replaceAlways;
        // Sets the field directly instead of going through Attach, so each row tests CanAccept
        // alone. The node is shared by the rows, and the nullptr clears what the row before left
        // on it.
        node->attached = c.currentKind >= 0 ? NewAttachment("Current", c.currentKind) : nullptr;
        Attachment* offered = NewAttachment("Offered", c.newKind, c.replacesEqualOrHigher);
        EXPECT_EQ(c.accepted, node->CanAccept(offered))
            << "mask " << c.acceptedKinds << " current " << c.currentKind << " new " << c.newKind;
    }
}

TEST_F(AttachmentTest, ALifetimeDetachesWithTheEffectAndReattachingRestartsTheTimer)
{
    ZorvaEngine::GameObject* effect = NewObject("Pop");
    Attachment* balloon = NewAttachment("Balloon", 1);
    balloon->lifetime = 3.0f;
    balloon->detachEffect = effect;
    AttachNode* node = NewBehaviour<AttachNode>("Hand");
    node->acceptedKinds = -1;
    Frame();

    node->Attach(balloon);
    ASSERT_TRUE(IsLive(node->GetAttached()));
    EXPECT_EQ(node->get_transform(), node->GetAttached()->get_transform()->get_parent());
    // 2.9 s stays short of the 3 s lifetime; the 0.3 s further down bring it to 3.2 s, past the
    // detach.
    RunFor(2.9);
    EXPECT_TRUE(IsLive(node->GetAttached()));
    EXPECT_EQ(0, CopiesInPlay(effect));
    RunFor(0.3);
    EXPECT_EQ(nullptr, node->attached);
    EXPECT_EQ(nullptr, node->attachedPrefab);
    EXPECT_EQ(1, CopiesInPlay(effect)) << "the effect is spawned at the node";

    node->Attach(balloon);
    RunFor(2.0);
    // Counted from the second Attach, the first timer was due at 3.0 s and the restarted one is
    // due at 5.0 s. The checks fall at about 3.5 s, where a leftover timer would already have
    // detached the new copy, and at 5.2 s. Effect copies stay in play, so the count adds up: 1, 2,
    // 3.
    node->Attach(balloon); // detaches the first with its effect, and its timer with it
    EXPECT_EQ(2, CopiesInPlay(effect));
    RunFor(1.5);
    EXPECT_TRUE(IsLive(node->GetAttached())) << "the first timer was cancelled";
    EXPECT_EQ(2, CopiesInPlay(effect));
    RunFor(1.7);
    EXPECT_EQ(nullptr, node->attached);
    EXPECT_EQ(3, CopiesInPlay(effect));
}

TEST_F(AttachmentTest, TakeOffMovesAnAttachmentWithoutItsEffectAndClearForgetsIt)
{
    ZorvaEngine::GameObject* effect = NewObject("Smoke");
    Attachment* hat = NewAttachment("Hat", 0);
    hat->detachEffect = effect;
    AttachNode* head = NewBehaviour<AttachNode>("Head");
    AttachNode* hand = NewBehaviour<AttachNode>("Hand");
    // Mask 1 is the bit of kind 0, the kind of the hat.
    head->acceptedKinds = hand->acceptedKinds = 1;
    head->attachMessage = flowtext::Str("OnAttachedForTest");

    head->Attach(hat);
    // Kept in a local because TakeOff sets head->attached to null, and the pooled copy is still
    // checked after that.
    Attachment* worn = head->GetAttached();
    ASSERT_TRUE(IsLive(worn));
    Attachment* prefab = head->TakeOff();
    EXPECT_EQ(hat, prefab);
    EXPECT_EQ(hat, head->attachedPrefab) << "the prefab stays set";
    EXPECT_EQ(nullptr, head->attached) << "nothing attached tests the instance";
    hand->Attach(prefab);
    EXPECT_TRUE(IsLive(hand->GetAttached()));
    Frame();
    EXPECT_FALSE(worn->get_gameObject()->get_activeSelf()) << "back in the pool";
    EXPECT_EQ(0, CopiesInPlay(effect));

    // Clear drops the instance and the prefab without spawning the effect, whereas TakeOff leaves
    // the prefab set on the node.
    hand->Clear();
    EXPECT_EQ(nullptr, hand->attached);
    EXPECT_EQ(nullptr, hand->attachedPrefab);
    Frame();
    EXPECT_EQ(0, CopiesInPlay(effect));
    // The head still has its attachedPrefab from before, with a detachEffect on it, so a Detach
    // that tested the prefab instead of the instance would spawn smoke here.
    head->Detach(); // nothing attached: nothing happens
    EXPECT_EQ(0, CopiesInPlay(effect));
}

TEST_F(AttachmentTest, AttachmentsCompareByNameWithoutTheCopyMarker)
{
    Attachment* hat = NewAttachment("Hat", 0);
    AttachNode* node = NewBehaviour<AttachNode>("Head");
    node->acceptedKinds = 1;
    node->Attach(hat);
    Attachment* worn = node->GetAttached();
    ASSERT_TRUE(IsLive(worn));
    EXPECT_TRUE(hat->Equals(worn));
    // Instantiate adds "(Clone)" to the name, unlike the pool's copies, which keep the prefab's
    // name. Equality has to hold for both, and in both directions for the clone.
    auto* copy = dynamic_cast<Attachment*>(ZorvaEngine::Object::Instantiate(hat));
    ASSERT_TRUE(IsLive(copy));
    EXPECT_EQ("Hat(Clone)", NameOf(copy));
    EXPECT_TRUE(hat->Equals(copy));
    EXPECT_TRUE(copy->Equals(hat));
    // The scarf has the same kind as the hat, so the name alone makes the difference.
    EXPECT_FALSE(hat->Equals(NewAttachment("Scarf", 0)));
    EXPECT_FALSE(hat->Equals(node));
    EXPECT_FALSE(hat->Equals(nullptr));
}
