#pragma once
// PlayerManager: the static registry of the live player objects by role. Each form of the character is a
// Player object of its own; the registry keeps which object fills which role, which one is the active
// player (Player.current follows role 0), and which roles an attachment holds while the player rides or is
// carried by it. All state is static and lives for the process.
//
// Lookups walk the roles in registration order and stop at the first match; players compare by the engine's
// object equality (a destroyed player equals null). Unknown players or attachments are logged as errors and
// change nothing; no operation throws for a missing role.

#include "Game/Player/GameEvent.h"
#include "Game/Player/Player.h"
#include "Game/World/Terrain/ObjectPool.h"

#include <cstdint>
#include <utility>
#include <vector>

class Attachment;

// PlayerManager/PlayerType: 0 the main (controlled) player, 2 not registered; other values further roles.
enum class PlayerType : int32_t
{
    Main = 0,
    Companion = 1,
    NotRegistered = 2,
};

class PlayerManager : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(PlayerManager, ZorvaEngine::MonoBehaviour, "", "PlayerManager")
  public:
    using RoleTable = std::vector<std::pair<PlayerType, Player*>>;
    using AttachedTable = std::vector<std::pair<PlayerType, Attachment*>>;

    // Raised with (old, new) when a role's object is swapped.
    static GameEvent<Player*, Player*> PlayerReplaced;

    // Spawns the prefab through the object pool and registers its player; null when the copy has none.
    static Player* Spawn(ZorvaEngine::GameObject* prefab, ZorvaEngine::Vector3 position,
                         ZorvaEngine::Quaternion rotation, PlayerType type);
    template <class T>
    static T* SpawnReplacement(Player* old, ZorvaEngine::GameObject* prefab, ZorvaEngine::Vector3 position,
                               ZorvaEngine::Quaternion rotation)
    {
        ZorvaEngine::GameObject* copy = ObjectPool::Spawn(prefab, position, rotation);
        T* form = copy != nullptr ? copy->template GetComponent<T>() : nullptr;
        if (form != nullptr)
            ReplacePlayer(old, form);
        return form;
    }
    static void Register(Player* player, PlayerType type);
    static Player* GetPlayer(PlayerType type);
    // The first role held by the player, else NotRegistered.
    static PlayerType GetPlayerType(Player* player);
    // Logs an error for an unregistered player; whether it is Player.current.
    static bool IsActivePlayer(Player* player);
    // Role 0: the main players in registration order; any other type: every registered player.
    static std::vector<Player*> GetPlayers(PlayerType type);
    static void ReplacePlayer(Player* old, Player* replacement);
    static void AttachPlayer(Player* player, Attachment* attachment);
    static void DetachPlayer(Attachment* attachment, Player* player);
    static void RemovePlayer(PlayerType type);

    static const RoleTable& GetRoles();
    static const AttachedTable& GetAttachedRoles();
    static const std::vector<Player*>& GetMainPlayers();

    // Empties the tables and the event (tests between players).
    static void ResetForTests();

    static void DeclareScriptMembers(scripthost::ClassBuilder<PlayerManager>& c);
};

void DeclarePlayerManagerScriptClasses(scripthost::ModuleBuilder& m);
