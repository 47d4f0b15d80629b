// The player registry in the started player: roles, the active player, replacement, attachment of roles
// and removal.

#include "Game/Flow/Attachment.h"
#include "Game/World/Terrain/ObjectPool.h"
#include "Tests/Game/Flow/FlowTestSupport.h"

namespace
{
// Exercises the static player registry with players made on fresh named objects, reading the
// result back through the type and role lookups, the main player list and Player::current. These
// are shared state, so the order of calls within a test decides the outcome: a later Main
// registration takes the role and Player::current from the earlier one, whose entry stays in the
// main list. Attachments park a role for later, and replacement also raises an event.
class PlayerManagerTest : public FlowPlayerTest
{
  protected:
    Player* NewPlayer(const char* name) { return NewBehaviour<Player>(name); }
};
} // namespace

TEST_F(PlayerManagerTest, AnUnregisteredPlayerIsTypeTwoAndNotActive)
{
    // The type lookup both answers NotRegistered and logs the object's name, so the object gets a
    // name the console check can find.
    Player* stranger = NewPlayer("Stranger");
    EXPECT_EQ(PlayerType::NotRegistered, PlayerManager::GetPlayerType(stranger));
    EXPECT_FALSE(PlayerManager::IsActivePlayer(stranger));
    EXPECT_TRUE(ConsoleHas("The player Stranger is not registered")) << ConsoleText();

    Player* skier = NewPlayer("Skier");
    PlayerManager::Register(skier, PlayerType::Main);
    EXPECT_EQ(PlayerType::Main, PlayerManager::GetPlayerType(skier));
    EXPECT_TRUE(PlayerManager::IsActivePlayer(skier));
    EXPECT_EQ(skier, Player::current);
    EXPECT_EQ(skier, PlayerManager::GetPlayer(PlayerType::Main));
    EXPECT_EQ(nullptr, PlayerManager::GetPlayer(PlayerType::Companion));
}

TEST_F(PlayerManagerTest, ASecondMainPlayerBecomesCurrentAndBothStayInMainPlayers)
{
    Player* first = NewPlayer("First");
    Player* second = NewPlayer("Second");
    Player* companion = NewPlayer("Companion");
    PlayerManager::Register(first, PlayerType::Main);
    PlayerManager::Register(companion, PlayerType::Companion);
    // The companion registers before this second main player, yet the Companion list below starts
    // with second, so that list does not follow registration order.
    PlayerManager::Register(second, PlayerType::Main);
    EXPECT_EQ(second, Player::current);
    // The main list keeps registration order and still holds first, although the role lookup now
    // answers second.
    EXPECT_EQ((std::vector<Player*>{first, second}), PlayerManager::GetPlayers(PlayerType::Main));
    EXPECT_EQ(second, PlayerManager::GetPlayer(PlayerType::Main));
    // First is missing here because second took its role; only the present holder of each role is
    // listed.
    EXPECT_EQ((std::vector<Player*>{second, companion}), PlayerManager::GetPlayers(PlayerType::Companion))
        << "any other type: every registered player";
}

TEST_F(PlayerManagerTest, ReplacingAnUnregisteredPlayerStillUpdatesMainPlayersAndCurrent)
{
    Player* old = NewPlayer("Old");
    Player* other = NewPlayer("Other");
    Player* replacement = NewPlayer("New");
    // Old stays in the main list but another object took role 0 from it.
    PlayerManager::Register(old, PlayerType::Main);
    PlayerManager::Register(other, PlayerType::Main);
    // Registering other made it current. Putting old back by hand lets the replacement below
    // inherit Player::current from a player that no longer holds a role.
    Player::current = old;
    std::vector<std::pair<Player*, Player*>> raised;
    // The handler stays subscribed for both replacements in this test, so the count goes from 1
    // here to 2 at the end.
    PlayerManager::PlayerReplaced.Add([&](Player* a, Player* b) { raised.emplace_back(a, b); });
    PlayerManager::ReplacePlayer(old, replacement);
    // No role can move because old holds none, which is what the message reports. The main list,
    // Player::current and the event are handled regardless.
    EXPECT_TRUE(ConsoleHas("cannot replace Old with New")) << ConsoleText();
    EXPECT_EQ(replacement, Player::current);
    // The replacement takes old's slot rather than being appended: {old, other} becomes
    // {replacement, other}.
    EXPECT_EQ((std::vector<Player*>{replacement, other}), PlayerManager::GetMainPlayers());
    EXPECT_EQ(other, PlayerManager::GetPlayer(PlayerType::Main));
    ASSERT_EQ(1u, raised.size());
    EXPECT_EQ(old, raised[0].first);
    EXPECT_EQ(replacement, raised[0].second);

    Player* a = NewPlayer("A");
    Player* b = NewPlayer("B");
    // The ordinary case: a does hold a role, so it moves to b. Player::current is left alone
    // because a was not the current player.
    PlayerManager::Register(a, PlayerType::Companion);
    PlayerManager::ReplacePlayer(a, b);
    EXPECT_EQ(PlayerType::Companion, PlayerManager::GetPlayerType(b));
    EXPECT_EQ(PlayerType::NotRegistered, PlayerManager::GetPlayerType(a));
    EXPECT_EQ(replacement, Player::current);
    EXPECT_EQ(2u, raised.size());
}

TEST_F(PlayerManagerTest, AttachMovesTheRoleToTheAttachmentAndDetachRestoresIt)
{
    Player* skier = NewPlayer("Skier");
    Player* rider = NewPlayer("Rider");
    Attachment* sled = NewBehaviour<Attachment>("Sled");
    PlayerManager::Register(skier, PlayerType::Main);
    // Attaching parks the role as a pair of Main and sled. Until it is detached, nobody answers
    // for Main and the main list is empty.
    PlayerManager::AttachPlayer(skier, sled);
    ASSERT_EQ(1u, PlayerManager::GetAttachedRoles().size());
    EXPECT_EQ(PlayerType::Main, PlayerManager::GetAttachedRoles()[0].first);
    EXPECT_EQ(sled, PlayerManager::GetAttachedRoles()[0].second);
    EXPECT_EQ(nullptr, PlayerManager::GetPlayer(PlayerType::Main));
    EXPECT_TRUE(PlayerManager::GetMainPlayers().empty());

    // The parked role goes to the player passed in, who need not be the one that was attached:
    // skier went in and rider comes out.
    PlayerManager::DetachPlayer(sled, rider);
    EXPECT_TRUE(PlayerManager::GetAttachedRoles().empty());
    EXPECT_EQ(rider, PlayerManager::GetPlayer(PlayerType::Main));
    EXPECT_EQ((std::vector<Player*>{rider}), PlayerManager::GetMainPlayers());

    // Unknown players and attachments change nothing.
    PlayerManager::AttachPlayer(skier, sled);
    EXPECT_TRUE(ConsoleHas("cannot attach Skier to Sled")) << ConsoleText();
    // The first detach already used up sled's parked role, so there is nothing to hand to skier
    // and rider keeps Main.
    PlayerManager::DetachPlayer(sled, skier);
    EXPECT_TRUE(ConsoleHas("cannot detach Skier from Sled")) << ConsoleText();
    EXPECT_EQ(rider, PlayerManager::GetPlayer(PlayerType::Main));
}

TEST_F(PlayerManagerTest, RemovePlayerReleasesTheObjectAndAnUnknownRoleDoesNothing)
{
    // No companion has been registered, so this call has to cope with an empty role.
    PlayerManager::RemovePlayer(PlayerType::Companion);
    ZorvaEngine::GameObject* prefab = NewObject("SkierPrefab");
    prefab->AddComponent<Player>();
    // Spawn copies the prefab and registers the copy in one step, so the returned component sits
    // on a new object and is already current.
    Player* spawned = PlayerManager::Spawn(prefab, ZorvaEngine::Vector3(1.0f, 2.0f, 0.0f),
                                           ZorvaEngine::Quaternion::get_identity(), PlayerType::Main);
    ASSERT_TRUE(IsLive(spawned));
    EXPECT_NE(prefab, spawned->get_gameObject());
    EXPECT_EQ(spawned, Player::current);
    EXPECT_NEAR(2.0f, spawned->get_transform()->get_position().y, 1e-6f);
    PlayerManager::RemovePlayer(PlayerType::Main);
    EXPECT_EQ(nullptr, Player::current);
    EXPECT_TRUE(PlayerManager::GetMainPlayers().empty());
    // Removal switches the object off instead of destroying it, which is why spawned can still be
    // read here.
    EXPECT_FALSE(spawned->get_gameObject()->get_activeSelf()) << "despawned through the pool";
    Frame();
    // The pool counts by prefab, not by copy: the single copy has gone from in use to free, giving
    // 0 and 1.
    EXPECT_EQ(0, ObjectPool::instance->CountInUse(prefab));
    EXPECT_EQ(1, ObjectPool::GetPool(prefab)->CountFree());
}
