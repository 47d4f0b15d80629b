// Attachments on the player: knocking the top one off, relocating one to another accepting node, and the
// interaction rules with a world trigger.

#include "Game/Player/PlayerConstants.h"
#include "Game/World/PlayerInteractionTrigger.h"
#include "Tests/Game/Player/PlayerTestSupport.h"

namespace
{
// Uses the slope fixture as it is. The tests spawn a form, then write its timers, velocity and
// nodes directly, so that each refusal or knock has a single known cause. One follows attachments
// from being put on, through a move to another node, to being knocked off; the other changes one
// condition of an interaction at a time.
class PlayerAttachmentTest : public SlopePlayerTest
{
};
} // namespace

TEST_F(PlayerAttachmentTest, LosingTheTopAttachmentKnocksItOffWithRecoveryAndABounce)
{
    PlayerSkier* prefab = NewForm("Skier", [](PlayerSkier& p) { p.recoveryTime = 1.5f; });
    Player* player = Spawn(prefab, OnGround(0.0f, 3.0f));
    ASSERT_NE(player, nullptr);
    // Both nodes accept kind 1, the kind of the hat and the crown, so either attachment could sit
    // on either node.
    AttachNode* head = NewNode(player, "Head", 1 << 1);
    AttachNode* hand = NewNode(player, "Hand", 1 << 1);
    player->attachNodes = Nodes({head, hand});
    // The attachment that is never knocked off (a skier riding on another form).
    Attachment* crown = NewAttachment(PlayerConstants::kUnlosableAttachmentName, 1);
    // Lets the crown push out an attachment of its own kind, which is what forces the hat to look
    // for another node.
    crown->replacesEqualOrHigher = true;
    crown->knockOffEffect = NewObject("Crown Shards");
    Attachment* hat = NewAttachment("Hat", 1);
    hat->knockOffEffect = NewObject("Hat Puff");
    ASSERT_NE(player->TryAttach(hat, false), nullptr);
    ASSERT_NE(player->TryAttach(crown, false), nullptr);
    // The crown takes the head; the hat moves to the free hand without its detach effect.
    ASSERT_TRUE(IsLive(hand->GetAttached()));
    EXPECT_EQ("Hat", flowtext::Utf8(hand->GetAttached()->attachmentName));
    EXPECT_EQ(PlayerConstants::kUnlosableAttachmentName, flowtext::Utf8(head->GetAttached()->attachmentName));
    EXPECT_TRUE(player->HasAttachmentNamed(flowtext::Str("Hat")));
    EXPECT_TRUE(player->HasAttachNodeNamed(hand->get_gameObject()));
    int lost = 0;
    auto token = Player::AttachmentLost.Add([&](Player*) { ++lost; });
    // With no speed beforehand, the vertical speed after the knock is the bounce alone. With the
    // protection at zero, the 1.5 checked below can only come from recoveryTime.
    player->motor->velocity = Vector3(0.0f, 0.0f, 0.0f);
    player->protectionTimer = 0.0f;

    // The crown is never knocked off: the hat goes, wherever it sits.
    EXPECT_TRUE(player->LoseTopAttachment());
    EXPECT_EQ(1, lost);
    EXPECT_FALSE(player->HasAttachmentNamed(flowtext::Str("Hat")));
    EXPECT_TRUE(player->HasAttachmentNamed(flowtext::Str(PlayerConstants::kUnlosableAttachmentName)));
    EXPECT_FLOAT_EQ(1.5f, player->cooldownTimer);
    EXPECT_FLOAT_EQ(1.5f, player->protectionTimer);
    EXPECT_FLOAT_EQ(player->knockOffBounce, player->motor->velocity.y);
    // The crown is still on, yet the call reports false: an attachment that cannot be lost does
    // not count as one to lose.
    EXPECT_FALSE(player->LoseTopAttachment()) << "nothing else to lose";
    // The hand is free again and accepts the hat's kind, so only the cooldown can be the reason
    // for the refusal.
    EXPECT_EQ(nullptr, player->TryAttach(hat, false)) << "the cooldown refuses attachments";
    Player::AttachmentLost.Remove(token);
}

TEST_F(PlayerAttachmentTest, InteractionNeedsAMatchingTagAnAcceptingTriggerAndNoProtection)
{
    PlayerSkier* prefab = NewForm("Skier", [](PlayerSkier& p)
                                  { p.interactionTags = ArrayOf<scripthost::ManagedString>({flowtext::Str("ride")}); });
    Player* player = Spawn(prefab, OnGround(0.0f));
    ASSERT_NE(player, nullptr);
    auto* trigger = NewBehaviour<PlayerInteractionTrigger>("Sled");
    // Takes the trigger's own cooldown out of the way, leaving tag and protection to decide the
    // cases.
    trigger->interaction->cooldown = 0.0f;
    Frame(0.02);
    struct Case
    {
        const char* label;
        float protection;
        bool whileProtected;
        bool expected;
    };
    // The second case fails on the tag alone and the third on the protection alone. The fourth
    // equals the third except that the trigger allows protected players, which turns the answer
    // around.
    const Case cases[] = {{"ride", 0.0f, false, true},
                          {"swim", 0.0f, false, false},
                          {"ride", 0.5f, false, false},
                          {"ride", 0.5f, true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        trigger->label = flowtext::Str(c.label);
        trigger->interaction->availableWhileProtected = c.whileProtected;
        player->protectionTimer = c.protection;
        EXPECT_EQ(c.expected, player->CanInteract(trigger, false));
    }
    player->protectionTimer = 0.0f;
    trigger->label = flowtext::Str("ride");
    trigger->interaction->cooldown = 100.0f;
    EXPECT_FALSE(player->CanInteract(trigger, true)) << "within the trigger's cooldown";
    trigger->interaction->cooldown = 0.0f;
    // Tag, protection and cooldown all allow the interaction again, so the refusal comes from the
    // one already running.
    player->interacting = true;
    EXPECT_FALSE(player->CanInteract(trigger, true));
}
