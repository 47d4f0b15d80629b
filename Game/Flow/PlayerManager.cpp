/*
 * Keeps track of which player holds which role, in one registry shared by the static methods, with
 * Player::current alongside it for the main player. Spawn takes a copy from the pool, registers it
 * and starts the commentator's lines. Attaching moves a role from the player table to the
 * attachment table, and detaching moves it back, so an attached player has no role of its own. The
 * main role is also mirrored in a separate list, which every change of that role has to update
 * too.
 */
#include "Game/Flow/PlayerManager.h"

#include "Game/Flow/Attachment.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/VoiceCommentator.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/ScriptInterface/Debug.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

// Raised at the end of ReplacePlayer, when the tables and Player::current already show the
// replacement.
GameEvent<Player*, Player*> PlayerManager::PlayerReplaced;

namespace
{
// A role occurs at most once in each table, since every insertion first looks for an existing
// entry. mainPlayers can be longer: registering A and then B as Main leaves B alone in the role
// table but both in the list.
struct Registry
{
    PlayerManager::RoleTable players;
    PlayerManager::AttachedTable attachedRoles;
    std::vector<Player*> mainPlayers;
};

// The registry lies in ordinary C++ memory, so its references have to be reported to the collector
// by hand. A further container of script objects must be marked here too, or its entries could be
// collected while still listed.
void MarkRegistry(scripthost::Tracer& tracer, void* data)
{
    const Registry& registry = *static_cast<const Registry*>(data);
    for (const auto& [role, player] : registry.players)
        tracer.Mark(player);
    for (const auto& [role, attachment] : registry.attachedRoles)
        tracer.Mark(attachment);
    for (Player* player : registry.mainPlayers)
        tracer.Mark(player);
}

// Made by the class's first use, as its static initialiser makes the tables.
Registry& GetRegistry()
{
    // The initialiser of a local static runs once, so the root provider is added a single time. It
    // holds this address, which is why the registry must not be freed or replaced.
    static Registry* registry = []
    {
        auto* made = new Registry(); // outlives static destructors of callers
        scripthost::Heap::AddRootProvider(&MarkRegistry, made);
        return made;
    }();
    return *registry;
}

// Uses the engine's equality, not the pointer's: a non-null pointer to a destroyed object can
// compare equal to null.
bool SameObject(ZorvaEngine::Object* a, ZorvaEngine::Object* b)
{
    return ZorvaEngine::Object::op_Equality(a, b);
}

std::string LogNameOf(ZorvaEngine::Object* object)
{
    // Both tests are needed, for a null pointer and for an object that is already destroyed,
    // because get_name may run on a live object only.
    if (object == nullptr || ZorvaEngine::Object::op_Equality(object, nullptr))
        return "null";
    return flowtext::Utf8(object->get_name());
}

bool IsFirstSpawnPlayer(Player* player)
{
    std::string identifier = player->identifier != nullptr ? flowtext::Utf8(player->identifier) : std::string();
    // Only the player's identifier is lowered, so the constant has to be in lower case to match.
    // The cast to unsigned char matters for UTF-8 bytes above 127, as tolower is undefined for
    // negative values other than EOF.
    for (char& c : identifier)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return identifier == GameConstants::kCommentatorFirstSpawnIdentifier;
}

// The commentator's spawn lines: the first spawn group and, at the first take-off after it, the take-off
// group in its place; the other spawn group for every other player.
void PlaySpawnLines(Player* player)
{
    VoiceCommentator* commentator = VoiceCommentator::Live();
    if (commentator == nullptr)
        return;
    if (!IsFirstSpawnPlayer(player))
    {
        commentator->PlayGroup(commentator->spawnLines);
        return;
    }
    commentator->PlayGroup(commentator->firstSpawnLines);
    // The handler needs its own token to remove itself, but Add returns it only after the lambda
    // has been made. Both therefore share one token object, which is filled in by the assignment.
    auto token = std::make_shared<GameEvent<Player*>::Token>(0);
    *token = Player::TookOff.Add(
        [token](Player*)
        {
            // Removed first, so the handler serves a single take-off, whichever player makes it.
            // Nothing after this line uses the captured token, and the commentator is looked up
            // again because it may have changed since the spawn.
            Player::TookOff.Remove(*token);
            VoiceCommentator* live = VoiceCommentator::Live();
            if (live == nullptr)
                return;
            live->StopGroup(live->firstSpawnLines);
            live->PlayGroup(live->firstTakeOffLines);
        });
}

std::string RoleText(PlayerType type)
{
    return std::to_string(static_cast<int32_t>(type));
}
} // namespace

// Returns null when the pool gives no object or the object has no Player component; in both cases
// nothing is registered and no line is played.
Player* PlayerManager::Spawn(ZorvaEngine::GameObject* prefab, ZorvaEngine::Vector3 position,
                             ZorvaEngine::Quaternion rotation, PlayerType type)
{
    ZorvaEngine::GameObject* copy = ObjectPool::Spawn(prefab, position, rotation);
    Player* player = copy != nullptr ? copy->GetComponent<Player>() : nullptr;
    if (player == nullptr)
        return nullptr;
    Register(player, type);
    PlaySpawnLines(player);
    return player;
}

// A role that is already held passes to the new player; the previous holder is neither despawned
// nor reported through PlayerReplaced.
void PlayerManager::Register(Player* player, PlayerType type)
{
    Registry& registry = GetRegistry();
    auto found = std::find_if(registry.players.begin(), registry.players.end(),
                              [type](const auto& entry) { return entry.first == type; });
    if (found != registry.players.end())
        found->second = player;
    else
        registry.players.emplace_back(type, player);
    if (type == PlayerType::Main)
    {
        registry.mainPlayers.push_back(player);
        Player::current = player;
    }
}

// Null also while the role is held by an attachment, since AttachPlayer takes the entry out of
// this table.
Player* PlayerManager::GetPlayer(PlayerType type)
{
    for (const auto& [role, player] : GetRegistry().players)
        if (role == type)
            return player;
    return nullptr;
}

// An attached player counts as NotRegistered until DetachPlayer gives a role back. If a player
// holds several roles, the first one entered is returned.
PlayerType PlayerManager::GetPlayerType(Player* player)
{
    for (const auto& [role, registered] : GetRegistry().players)
        if (SameObject(registered, player))
            return role;
    return PlayerType::NotRegistered;
}

bool PlayerManager::IsActivePlayer(Player* player)
{
    // The error is only a report: the answer still comes from Player::current, which AttachPlayer
    // leaves unchanged.
    if (GetPlayerType(player) == PlayerType::NotRegistered)
        ZorvaEngine::Debug::LogError("The player " + LogNameOf(player) + " is not registered with the player manager");
    return SameObject(player, Player::current);
}

// Main gives the main list, any other type the holders of all roles. The result is a copy, so a
// caller may register or remove players while going through it.
std::vector<Player*> PlayerManager::GetPlayers(PlayerType type)
{
    Registry& registry = GetRegistry();
    if (type == PlayerType::Main)
        return registry.mainPlayers;
    std::vector<Player*> all;
    for (const auto& [role, player] : registry.players)
        all.push_back(player);
    return all;
}

// Without a role for the old player an error is logged, but the main list, Player::current and the
// event are still dealt with.
void PlayerManager::ReplacePlayer(Player* old, Player* replacement)
{
    Registry& registry = GetRegistry();
    auto found = std::find_if(registry.players.begin(), registry.players.end(),
                              [old](const auto& entry) { return SameObject(entry.second, old); });
    if (found != registry.players.end())
        found->second = replacement;
    else
        ZorvaEngine::Debug::LogError("The player manager cannot replace " + LogNameOf(old) + " with " +
                                     LogNameOf(replacement) + ": no role holds " + LogNameOf(old));
    // Taken by reference so that the entry itself is overwritten, which keeps its place in the
    // list.
    for (Player*& player : registry.mainPlayers)
        if (SameObject(player, old))
            player = replacement;
    if (SameObject(Player::current, old))
        Player::current = replacement;
    PlayerReplaced.Raise(old, replacement);
}

// For a main player P and an attachment A, the role table loses Main, the attachment table gains
// Main with A, and P leaves the main list. DetachPlayer(A, P) reverses all three.
void PlayerManager::AttachPlayer(Player* player, Attachment* attachment)
{
    Registry& registry = GetRegistry();
    auto found = std::find_if(registry.players.begin(), registry.players.end(),
                              [player](const auto& entry) { return SameObject(entry.second, player); });
    if (found == registry.players.end())
    {
        ZorvaEngine::Debug::LogError("The player manager cannot attach " + LogNameOf(player) + " to " +
                                     LogNameOf(attachment) + ": no role holds the player");
        return;
    }
    // Copied, because the erase below invalidates the iterator and the role is still needed after
    // it.
    const PlayerType role = found->first;
    ZorvaEngine::Debug::Log("Player " + LogNameOf(player) + " attached to " + LogNameOf(attachment) + " in role " +
                            RoleText(role));
    auto attached = std::find_if(registry.attachedRoles.begin(), registry.attachedRoles.end(),
                                 [role](const auto& entry) { return entry.first == role; });
    if (attached != registry.attachedRoles.end())
        attached->second = attachment;
    else
        registry.attachedRoles.emplace_back(role, attachment);
    registry.players.erase(found);
    if (role == PlayerType::Main)
    {
        auto main = std::find_if(registry.mainPlayers.begin(), registry.mainPlayers.end(),
                                 [player](Player* entry) { return SameObject(entry, player); });
        if (main != registry.mainPlayers.end())
            registry.mainPlayers.erase(main);
    }
}

// The parameters come in the opposite order to AttachPlayer. The role goes to the player passed
// in, who need not be the one that was attached, and Player::current is not set here.
void PlayerManager::DetachPlayer(Attachment* attachment, Player* player)
{
    Registry& registry = GetRegistry();
    auto found = std::find_if(registry.attachedRoles.begin(), registry.attachedRoles.end(),
                              [attachment](const auto& entry) { return SameObject(entry.second, attachment); });
    if (found == registry.attachedRoles.end())
    {
        ZorvaEngine::Debug::LogError("The player manager cannot detach " + LogNameOf(player) + " from " +
                                     LogNameOf(attachment) + ": no role is held by the attachment");
        return;
    }
    const PlayerType role = found->first;
    ZorvaEngine::Debug::Log("Player " + LogNameOf(player) + " detached from " + LogNameOf(attachment) + " in role " +
                            RoleText(role));
    auto held = std::find_if(registry.players.begin(), registry.players.end(),
                             [role](const auto& entry) { return entry.first == role; });
    if (held != registry.players.end())
        held->second = player;
    else
        registry.players.emplace_back(role, player);
    registry.attachedRoles.erase(found);
    // The player joins at the end of the list, whatever place it had before it was attached.
    if (role == PlayerType::Main)
        registry.mainPlayers.push_back(player);
}

// Does nothing for a role without a player, which includes one that is held by an attachment.
void PlayerManager::RemovePlayer(PlayerType type)
{
    Registry& registry = GetRegistry();
    auto found = std::find_if(registry.players.begin(), registry.players.end(),
                              [type](const auto& entry) { return entry.first == type; });
    if (found == registry.players.end())
        return;
    // Kept in a local, as the table entry is gone by the time the main list is searched.
    Player* player = found->second;
    ObjectPool::DespawnComponent(player);
    registry.players.erase(found);
    if (type == PlayerType::Main)
    {
        // Compares plain pointers, so the match does not depend on the state in which the despawn
        // left the object.
        auto main = std::find_if(registry.mainPlayers.begin(), registry.mainPlayers.end(),
                                 [player](Player* entry) { return entry == player; });
        if (main != registry.mainPlayers.end())
            registry.mainPlayers.erase(main);
        Player::current = nullptr;
    }
}

// This getter and the two after it return references to the live containers. Registering,
// attaching, detaching or removing a player can invalidate iterators into them, so finish the walk
// before making such a call.
const PlayerManager::RoleTable& PlayerManager::GetRoles()
{
    return GetRegistry().players;
}

const PlayerManager::AttachedTable& PlayerManager::GetAttachedRoles()
{
    return GetRegistry().attachedRoles;
}

const std::vector<Player*>& PlayerManager::GetMainPlayers()
{
    return GetRegistry().mainPlayers;
}

void PlayerManager::ResetForTests()
{
    Registry& registry = GetRegistry();
    // Empties the containers but keeps the registry object, whose address the root provider still
    // uses.
    registry.players.clear();
    registry.attachedRoles.clear();
    registry.mainPlayers.clear();
    PlayerReplaced.Clear();
    Player::current = nullptr;
}

void PlayerManager::DeclareScriptMembers(scripthost::ClassBuilder<PlayerManager>&) {}

void DeclarePlayerManagerScriptClasses(scripthost::ModuleBuilder& m)
{
    // The enum is used without a qualifier in C++, but scripts see it nested in PlayerManager.
    m.Enum<PlayerType>("", "PlayerManager/PlayerType", &scripthost::ClassOf<scripthost::corlib::Enum>());
    m.Class<PlayerManager>();
}
