// The player's static events with recording listeners: the announcing rule, removal during a raise, the
// players HazardHit names after a form change, and a throwing handler.

#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Tests/Game/Player/PlayerTestSupport.h"

namespace
{
class PlayerEventTest : public SlopePlayerTest
{
  protected:
    // Builds a contact by hand, so a test can call OnGroundContact directly without stepping the
    // motor. EmptyContact supplies the fields that are not set here; the contact lies at the
    // player's own position with an upward normal.
    static ContactInfo GroundContactAt(Player* player)
    {
        ContactInfo contact = CircleCollider::EmptyContact();
        contact.distance = 0.0f;
        contact.normal = Vector3(0.0f, 1.0f, 0.0f);
        contact.point = player->get_transform()->get_position();
        return contact;
    }
};
} // namespace

// Makes the same calls on a companion and compares them with Player::current. Contact and
// attachment announcements are held back for the companion, while AttachmentLost reaches its
// listener whoever the player is.
TEST_F(PlayerEventTest, APlayerThatIsNotTheActiveOneRaisesNoGatedEventsButAttachmentLostArrives)
{
    PlayerSkier* prefab = NewForm("Skier");
    Player* active = Spawn(prefab, OnGround(0.0f));
    Player* other = Spawn(prefab, OnGround(5.0f), PlayerType::Companion);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(Player::current, active);
    // The accepted kinds are a bit mask: 1 << 1 sets the bit for kind 1, which is the hat's kind.
    AttachNode* node = NewNode(other, "Head", 1 << 1);
    other->attachNodes = Nodes({node});
    Attachment* hat = NewAttachment("Hat", 1);

    int contacts = 0, added = 0, lost = 0;
    // The events are static and the listeners capture locals by reference, so the tokens are
    // removed before those locals go out of scope.
    auto t1 = Player::GroundContact.Add([&](Player*, ContactInfo) { ++contacts; });
    auto t2 = Player::AttachmentAdded.Add([&](Player*, AttachmentRef*) { ++added; });
    auto t3 = Player::AttachmentLost.Add([&](Player*) { ++lost; });

    other->OnGroundContact(GroundContactAt(other));
    // The attach itself has to succeed. Otherwise a count of zero additions would prove nothing
    // and the drop below would have nothing to lose.
    ASSERT_NE(other->TryAttach(hat, false), nullptr);
    other->DropAllAttachments();
    EXPECT_EQ(0, contacts);
    EXPECT_EQ(0, added);
    EXPECT_EQ(1, lost);

    // The active one announces them.
    active->OnGroundContact(GroundContactAt(active));
    EXPECT_EQ(1, contacts);
    Player::GroundContact.Remove(t1);
    Player::AttachmentAdded.Remove(t2);
    Player::AttachmentLost.Remove(t3);
}

TEST_F(PlayerEventTest, AListenerRemovedDuringARaiseStillGetsThatRaise)
{
    Player* player = Spawn(NewForm("Skier"), OnGround(0.0f));
    ASSERT_NE(player, nullptr);
    std::vector<std::string> calls;
    // Declared before the first listener, which captures it by reference and reads the real token
    // at the raise, after the second Add has filled it in.
    GameEvent<Player*, ContactInfo>::Token second = 0;
    auto first = Player::GroundContact.Add(
        [&](Player*, ContactInfo)
        {
            calls.push_back("first");
            Player::GroundContact.Remove(second);
        });
    second = Player::GroundContact.Add([&](Player*, ContactInfo) { calls.push_back("second"); });
    // In this raise the first listener removes the second, yet both run. In the next raise the
    // second is gone, and removing its token again changes nothing.
    player->OnGroundContact(GroundContactAt(player));
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), calls);
    calls.clear();
    player->OnGroundContact(GroundContactAt(player));
    EXPECT_EQ((std::vector<std::string>{"first"}), calls);
    Player::GroundContact.Remove(first);
}

TEST_F(PlayerEventTest, HazardHitNamesTwoPlayersWhenTheReactionReplacedTheForm)
{
    PlayerSkier* frozen = NewForm("Frozen");
    // The frozen form has to exist before this prefab, because the configuration stores its game
    // object.
    PlayerSkier* prefab = NewForm("Skier", [&](PlayerSkier& p) { p.frozenFormPrefab = frozen->get_gameObject(); });
    Player* player = Spawn(prefab, OnGround(0.0f));
    ASSERT_NE(player, nullptr);
    // A protected skier resists the freeze.
    player->protectionTimer = 0.0f;
    Player* hit = nullptr;
    Player* now = nullptr;
    // The first argument is the player that was hit and the second is the one standing after the
    // reaction; here they differ because the freeze put a new form in place.
    auto token = Player::HazardHit.Add(
        [&](Player* a, Player* b, HazardRef*)
        {
            hit = a;
            now = b;
        });
    auto* hazard = NewBehaviour<Hazard>("Ice");
    hazard->kind = flowtext::Str("freeze");
    player->HitByHazard(hazard);
    EXPECT_EQ(hit, player);
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, player);
    EXPECT_EQ(now, Player::current);
    // rfind from position 0 is a prefix test, so a suffix on the spawned copy's name does not
    // matter.
    EXPECT_EQ(NameOf(now->get_gameObject()).rfind("Frozen", 0), 0u);
    EXPECT_FALSE(hazard->get_gameObject()->get_activeSelf());
    Player::HazardHit.Remove(token);
}

TEST_F(PlayerEventTest, AThrowingHandlerEndsThatRaiseIsReportedOnceAndTheFrameGoesOn)
{
    PlayerSkier* prefab = NewForm("Skier");
    // The centre starts 1 above its resting height of 0.5. At a gravity of -10 that fall takes
    // about 0.45 s, well inside the 1.2 s of the 60 frames, which leaves time for further
    // contacts.
    Player* player = Spawn(prefab, OnGround(0.0f, 1.5f));
    ASSERT_NE(player, nullptr);
    player->motor->gravity = -10.0f;
    int raises = 0, later = 0;
    auto thrower = Player::GroundContact.Add(
        [&](Player*, ContactInfo)
        {
            if (++raises == 1)
                scripthost::RaiseCore("System", "InvalidOperationException", "the contact listener failed");
        });
    // Added after the thrower, so it runs after it and misses just the raise that threw: 30 raises
    // would give 29 counts here.
    auto counter = Player::GroundContact.Add([&](Player*, ContactInfo) { ++later; });
    for (int frame = 0; frame < 60; ++frame)
        Frame(0.02);
    EXPECT_GT(raises, 1) << "later contacts are raised again";
    EXPECT_EQ(raises - 1, later) << "the throwing raise ends before the later handler";
    EXPECT_EQ(1u, ConsoleCount("the contact listener failed"));
    EXPECT_TRUE(player->motor->IsGrounded()) << "the motor goes on stepping";
    Player::GroundContact.Remove(thrower);
    Player::GroundContact.Remove(counter);
}
