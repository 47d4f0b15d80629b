// Changes of player form: one form gives way to another (a reaction or an interaction), mounting (the new
// form carries the old one as a layer) and the loss of the outermost carried layer (its form comes back).
// Each despawns the current object and spawns the next through the player manager, which keeps the player
// type; attachments, layers, velocity and power level are handed over explicitly.

#include "Game/Player/CarriedLayer.h"
#include "Game/Player/CircleCollider.h"
#include "Game/Player/Player.h"
#include "Game/Player/PlayerLinks.h"
#include "Game/Player/PlayerSupport.h"
#include "Game/World/Terrain/ObjectPool.h"
#include "Game/World/Terrain/TerrainText.h"

#include <algorithm>

using playersupport::RadiusOf;
using terraintext::IsLive;
using ZorvaEngine::Quaternion;
using ZorvaEngine::Vector3;

namespace
{
// Answers the contact normal while the motor is grounded and world up otherwise, a null motor
// included, so the callers need no check of their own.
Vector3 GroundUp(CircleCollider* motor)
{
    if (motor != nullptr && motor->IsGrounded())
        return motor->GetGroundContact().normal;
    return Vector3(0.0f, 1.0f, 0.0f);
}

// Goes through the player manager's link and answers null when that link is unset. The callers
// have already despawned the old object by then, so a null ends their change at once.
Player* SpawnReplacement(Player* old, ZorvaEngine::GameObject* prefab, Vector3 position, Quaternion rotation)
{
    PlayerLinks& links = GetPlayerLinks();
    return links.spawnReplacement ? links.spawnReplacement(old, prefab, position, rotation) : nullptr;
}
} // namespace

// Moves the new form's motor within the same step as the swap. The callers run this after velocity
// and attachments are handed over, so the step already uses them.
void Player::StepNewMotor(Player* replacement)
{
    if (CircleCollider* newMotor = replacement->motor; newMotor != nullptr)
        newMotor->Step();
}

void Player::ShiftCameraFrom(Player* replacement, Vector3 anchor0)
{
    PlayerLinks& links = GetPlayerLinks();
    if (links.shiftCamera)
        links.shiftCamera(replacement->GetAnchorPosition() - anchor0);
}

Player* Player::ChangeForm(ZorvaEngine::GameObject* prefab, Vector3 position, Quaternion rotation, bool grantPower,
                           Vector3 velocityOverride, CircleCollider* referenceMotor, bool alignToGround, bool announce)
{
    // Anchor, velocity and radius are read before the despawn, because the new form's place, speed
    // and camera shift depend on them.
    const Vector3 anchor0 = GetAnchorPosition();
    const Vector3 v = motor != nullptr ? motor->velocity : Vector3(0.0f, 0.0f, 0.0f);
    const float r = motor != nullptr ? motor->radius : 0.0f;
    Vector3 up = get_transform()->get_up();
    // alignToGround wins over a reference motor. With neither, the given position is used as it
    // is.
    if (alignToGround)
        up = GroundUp(motor);
    else if (referenceMotor != nullptr)
        up = GroundUp(referenceMotor);
    // The grant only lifts level 0 to 1; a player at level 3 stays at 3.
    int32_t level = GetPowerLevel();
    if (level == 0 && grantPower)
        level = 1;
    const std::vector<AttachmentRef*> removed = CollectAttachments();
    ObjectPool::Despawn(get_gameObject());
    // Offsets the centre by the difference of the radii, so the new circle touches the ground
    // where the old one did: from radius 0.5 to 0.8 it moves 0.3 along up.
    if (alignToGround)
        position = position + up * (RadiusOf(prefab) - r);
    else if (referenceMotor != nullptr)
        position = position + up * (RadiusOf(prefab) - referenceMotor->radius);
    Player* replacement = SpawnReplacement(this, prefab, position, rotation);
    if (replacement == nullptr)
        return nullptr;
    // An override is given in the new form's own frame and turned by its rotation. The zero vector
    // means no override, so the old velocity is kept.
    if (replacement->motor != nullptr)
        replacement->motor->velocity = velocityOverride != Vector3(0.0f, 0.0f, 0.0f) ? rotation * velocityOverride : v;
    if (level > 0)
        replacement->RaisePowerUp(level);
    replacement->ReceiveAttachments(removed);
    // Everything from here on works with the player answered here, which need not be the one just
    // spawned.
    replacement = ResolveReplacement(replacement);
    if (announce)
        Announce(replacement, Transformed, this, replacement);
    StepNewMotor(replacement);
    ShiftCameraFrom(replacement, anchor0);
    return replacement;
}

// Tries the offer's mount forms in their order and stops at the first that Mount accepts, so the
// order in the data is a priority. Nothing is tried during an interaction, in the cooldown or with
// the layer limit reached.
Player* Player::TryMount(AttachmentRef* offer, ZorvaEngine::Transform* spawnPoint)
{
    PlayerLinks& links = GetPlayerLinks();
    if (interacting || cooldownTimer > 0.0f || static_cast<int32_t>(carriedLayers.size()) >= maxCarriedLayers)
        return nullptr;
    if (!IsLive(offer) || !links.attachmentData)
        return nullptr;
    const AttachmentData data = links.attachmentData(offer);
    for (int32_t i = 0; data.mountForms != nullptr && i < data.mountForms->GetLength(); ++i)
    {
        ZorvaEngine::GameObject* form = (*data.mountForms)[i];
        Player* prefab = IsLive(form) ? form->GetComponent<Player>() : nullptr;
        Player* replacement = prefab != nullptr ? Mount(prefab, spawnPoint) : nullptr;
        if (replacement == nullptr)
            continue;
        // The sound goes to the new form's emitter, as this object is despawned by now.
        if (SoundEmitterRef* emitter = replacement->GetSoundEmitter();
            IsLive(emitter) && links.emitterPlayClip && data.mountSound != nullptr)
            links.emitterPlayClip(emitter, data.mountSound, true);
        return replacement;
    }
    return nullptr;
}

// The prefab, spawn point and mountable list are checked before anything is taken off this form,
// so a refusal here leaves it as it was.
Player* Player::Mount(Player* prefab, ZorvaEngine::Transform* spawnPoint)
{
    if (!IsLive(layerPrefab) || !IsLive(prefab) || !IsLive(spawnPoint) || mountableForms == nullptr)
        return nullptr;
    bool mountable = false;
    for (int32_t i = 0; i < mountableForms->GetLength() && !mountable; ++i)
        mountable = ZorvaEngine::Object::op_Equality((*mountableForms)[i], prefab);
    if (!mountable)
        return nullptr;
    const Vector3 anchor0 = GetAnchorPosition();
    const Vector3 v = motor != nullptr ? motor->velocity : Vector3(0.0f, 0.0f, 0.0f);
    const int32_t level = GetPowerLevel();
    const std::vector<AttachmentRef*> removed = CollectAttachments();
    const std::vector<CarriedLayer*> layers = TakeCarriedLayers();
    // The old form's pose is kept for its carried layer, which appears where the old form stood,
    // while the new form appears at the spawn point.
    ZorvaEngine::Transform* own = get_transform();
    const Vector3 ownPosition = own->get_position();
    const Quaternion ownRotation = own->get_rotation();
    ObjectPool::Despawn(get_gameObject());
    Player* replacement =
        SpawnReplacement(this, prefab->get_gameObject(), spawnPoint->get_position(), spawnPoint->get_rotation());
    if (replacement == nullptr)
        return nullptr;
    // The new form now carries the old one.
    if (CarriedLayer* carried = ObjectPool::SpawnComponent(layerPrefab, ownPosition, ownRotation))
        replacement->carriedLayers.push_back(carried);
    if (replacement->motor != nullptr)
        replacement->motor->velocity = v;
    if (level > 0)
        replacement->RaisePowerUp(level);
    const int32_t slots = TrailSlots();
    // The trail is handed over only to a form that has room for one; trailCount runs down to 0 on
    // the way, which empties this form's trail.
    if (replacement->TrailSlots() > 0 && trailCount > 0)
    {
        // The oldest point of the ring, wrapped when negative: with 8 slots, head 2 and 5 points
        // it is -2, so 6, and the loop visits 6, 7, 0, 1, 2.
        int32_t i = trailHead - trailCount + 1;
        if (i < 0)
            i += slots;
        for (; trailCount > 0; --trailCount)
        {
            replacement->AddTrailPoint((*trail)[i]);
            i = i + 1 >= slots ? 0 : i + 1;
        }
    }
    replacement->ReceiveAttachments(removed);
    // The older layers follow after the form just left, which was put in first; LoseCarriedLayer
    // gives back the front one.
    replacement->AddCarriedLayers(layers);
    StepNewMotor(replacement);
    ShiftCameraFrom(replacement, anchor0);
    // Announced last, so listeners meet a form that already has its attachments, layers and speed.
    Announce(replacement, Mounted, replacement);
    return replacement;
}

// Brings back the form named by the front layer's playerPrefab, at that layer's own pose. Without
// a live layer or prefab it answers null and changes nothing.
Player* Player::LoseCarriedLayer()
{
    if (carriedLayers.empty() || !IsLive(carriedLayers.front()) || !IsLive(carriedLayers.front()->playerPrefab))
        return nullptr;
    const Vector3 anchor0 = GetAnchorPosition();
    const Vector3 v = motor != nullptr ? motor->velocity : Vector3(0.0f, 0.0f, 0.0f);
    const std::vector<AttachmentRef*> removed = CollectAttachments();
    std::vector<CarriedLayer*> layers = TakeCarriedLayers();
    CarriedLayer* lost = layers.front();
    layers.erase(layers.begin());
    // Pose and prefab are read before the layer itself goes back to the pool.
    const Vector3 place = lost->get_transform()->get_position();
    const Quaternion turn = lost->get_transform()->get_rotation();
    ZorvaEngine::GameObject* form = lost->playerPrefab->get_gameObject();
    ObjectPool::Despawn(get_gameObject());
    ObjectPool::Despawn(lost->get_gameObject());
    // The remaining layers either go back to the pool here, last one first, or are handed to the
    // restored form below.
    if (discardLayersOnRestore)
        for (auto it = layers.rbegin(); it != layers.rend(); ++it)
            if (IsLive(*it))
                ObjectPool::DespawnComponent(*it);
    Player* replacement = SpawnReplacement(this, form, place, turn);
    // Comes before the null check, so it also runs when no form could be spawned.
    OnRestoredFromLayer();
    if (replacement == nullptr)
        return nullptr;
    if (replacement->motor != nullptr)
        replacement->motor->velocity = v;
    replacement->ReceiveAttachments(removed);
    if (!discardLayersOnRestore)
        replacement->AddCarriedLayers(layers);
    // The protection keeps the landing rules from crashing the restored form at once, and the
    // cooldown makes TryMount refuse for the same time.
    replacement->protectionTimer = recoveryTime;
    replacement->cooldownTimer = recoveryTime;
    StepNewMotor(replacement);
    ShiftCameraFrom(replacement, anchor0);
    return replacement;
}
