/*
 * Puts attachments on nodes and takes them off again, with the copies coming from a prefab and
 * going back to the object pool. A node remembers both the prefab and the live copy: Attach fills
 * them, and Detach, TakeOff and Clear remove the copy, differing in whether the detach effect
 * plays and whether the prefab is kept. Attach does not ask CanAccept, so a caller that wants the
 * rules of kind applied must ask first. A limited lifetime runs as a delayed call of Detach by
 * name, which each of these methods cancels.
 */
#include "Game/Flow/Attachment.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/HierarchyUtils.h"
#include "Game/Flow/PlayerManager.h"
#include "Game/World/Terrain/ObjectPool.h"
#include "Platform/ScriptHost/HostClass.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

#include <string>

std::string WithoutCopyMarker(std::string name)
{
    const std::string marker = GameConstants::kAttachmentNameMarker;
    // Searches from the start after each erase, so a marker that only forms when the rest closes
    // up goes too: with a marker "ab", "aabb" becomes "ab" and then empty. The marker must not be
    // empty, as find would match at 0 for ever.
    for (size_t at = name.find(marker); at != std::string::npos; at = name.find(marker))
        name.erase(at, marker.size());
    return name;
}

namespace
{

// Has to stay the name under which DeclareScriptMembers lists Detach, since the timer is started
// and cancelled by this text.
constexpr const char* kDetachMethod = "Detach";
constexpr const char* kPlayMethod = "Play";

// Plays the animation on the sprite through its class's Play (name, restart), found by name on the class or
// a base; a behaviour without one plays nothing. Script exceptions pass on as from a direct call.
void PlayOnSprite(ZorvaEngine::MonoBehaviour* sprite, scripthost::ManagedString* animation, bool restart)
{
    for (const scripthost::HostClass* k = sprite->GetClass(); k != nullptr; k = k->parent)
        if (const scripthost::HostMethod* play = k->FindMethod(kPlayMethod, 2))
        {
            // The thunk takes untyped pointers, so the parameter types are checked before the
            // call. The nearest class with a two-parameter Play decides: if its types differ,
            // nothing plays and the bases are not tried.
            if (play->thunk == nullptr || play->parameters[0].code != scripthost::kTypeString ||
                play->parameters[1].code != scripthost::kTypeBoolean)
                return;
            // The string goes in as the object pointer itself, the flag as the address of its
            // value.
            void* arguments[2] = {animation, &restart};
            play->thunk(*play, sprite, arguments);
            return;
        }
}
} // namespace

// AttachNode::Detach calls this on the prefab, so this is the prefab there and not the copy being
// removed. The parent supplies only the place and rotation of the effect. With handsOverPlayer
// set, the player passes to the Player component of the spawned effect.
void Attachment::OnDetached(ZorvaEngine::Transform* parent)
{
    if (!flowtext::IsLive(detachEffect) || !flowtext::IsLive(parent))
        return;
    ZorvaEngine::GameObject* effect = ObjectPool::Spawn(detachEffect, parent->get_position(), parent->get_rotation());
    if (handsOverPlayer && effect != nullptr)
        PlayerManager::DetachPlayer(this, effect->GetComponent<Player>());
}

// The effect alone: unlike OnDetached, it never hands over the player.
void Attachment::SpawnDetachEffect(ZorvaEngine::Transform* at)
{
    if (flowtext::IsLive(detachEffect) && flowtext::IsLive(at))
        ObjectPool::Spawn(detachEffect, at->get_position(), at->get_rotation());
}

// Compares names without the copy marker, so an instance equals the prefab it came from. The kind
// and the other fields play no part.
bool Attachment::Equals(scripthost::ManagedObject* other)
{
    auto* attachment = dynamic_cast<Attachment*>(other);
    if (attachment == nullptr)
        return false;
    return WithoutCopyMarker(flowtext::Utf8(get_name())) == WithoutCopyMarker(flowtext::Utf8(attachment->get_name()));
}

void Attachment::DeclareScriptMembers(scripthost::ClassBuilder<Attachment>& c)
{
    c.Field<&Attachment::attachmentName>("attachmentName")
        .Field<&Attachment::kind>("kind")
        .Field<&Attachment::pickupSound>("pickupSound")
        .Field<&Attachment::voiceSound>("voiceSound")
        .Field<&Attachment::knockOffSound>("knockOffSound")
        .Field<&Attachment::knockOffEffect>("knockOffEffect")
        .Field<&Attachment::detachEffect>("detachEffect")
        .Field<&Attachment::mountForms>("mountForms")
        .Field<&Attachment::mountSound>("mountSound")
        .Field<&Attachment::lifetime>("lifetime")
        .Field<&Attachment::sprite>("sprite")
        .Field<&Attachment::replacesEqualOrHigher>("replacesEqualOrHigher")
        .Field<&Attachment::handsOverPlayer>("handsOverPlayer")
        .Method<&Attachment::OnDetached>("OnDetached")
        .Method<&Attachment::SpawnDetachEffect>("SpawnDetachEffect")
        .Method<&Attachment::Equals>("Equals");
}

bool AttachNode::CanAccept(Attachment* attachment)
{
    // The range is tested before the shift, because shifting by a negative number or by 32 and
    // more is undefined. Each bit of acceptedKinds admits one kind: with the value 5, bits 0 and
    // 2, kind 2 passes and kind 1 is refused.
    if (!flowtext::IsLive(attachment) || attachment->kind < 0 || attachment->kind > 31 ||
        (static_cast<uint32_t>(acceptedKinds) & (1u << attachment->kind)) == 0)
        return false;
    // An occupied node ranks by kind. With kind 2 attached, kind 3 replaces it, while 2 or 1 gets
    // in only through replaceAlways on the node or replacesEqualOrHigher on the newcomer.
    if (!flowtext::IsLive(attached) || replaceAlways || attached->kind < attachment->kind)
        return true;
    return attachment->replacesEqualOrHigher;
}

// A delayed Detach is bound to the node and not to a certain attachment, so one left pending would
// take off whatever is attached later.
void AttachNode::CancelTimedDetach()
{
    CancelInvoke(flowtext::Str(kDetachMethod));
}

void AttachNode::Attach(Attachment* prefab)
{
    // The former attachment leaves through Detach, with its effect. The timer is cancelled again
    // below because Detach is skipped when the former copy is no longer live.
    if (flowtext::IsLive(attached))
        Detach();
    CancelTimedDetach();
    attachedPrefab = prefab;
    attached = HierarchyUtils::InstantiateAttached<Attachment>(prefab, get_transform(), true, true, 1);
    if (attached == nullptr)
        return;
    if (startHidden)
        attached->get_gameObject()->SetActive(false);
    // A lifetime of 0 or less starts no timer, and the attachment stays until it is taken off or
    // replaced.
    if (attached->lifetime > 0.0f)
        Invoke(flowtext::Str(kDetachMethod), attached->lifetime);
    if (!flowtext::IsNullOrEmpty(attachMessage))
        attached->BroadcastMessage(attachMessage, nullptr, ZorvaEngine::DontRequireReceiver);
    if (!flowtext::IsNullOrEmpty(attachAnimation) && flowtext::IsLive(attached->sprite))
        PlayOnSprite(attached->sprite, attachAnimation, true);
}

void AttachNode::Detach()
{
    CancelTimedDetach();
    if (!flowtext::IsLive(attached))
        return;
    // Runs before the copy is despawned, and at the node's transform, so the effect appears where
    // the attachment sits. Once the copy is gone a second call returns above, so the effect is not
    // spawned twice.
    if (flowtext::IsLive(attachedPrefab))
        attachedPrefab->OnDetached(get_transform());
    ObjectPool::DespawnComponent(attached);
    attached = nullptr;
    attachedPrefab = nullptr;
}

// Removes the copy without the detach effect and answers its prefab. The prefab stays remembered,
// so another TakeOff gives the same answer until Attach or Clear changes it.
Attachment* AttachNode::TakeOff()
{
    CancelTimedDetach();
    if (flowtext::IsLive(attached))
    {
        ObjectPool::DespawnComponent(attached);
        attached = nullptr;
    }
    return attachedPrefab;
}

// Removes the copy without the effect and forgets the prefab too, even when the copy is already
// gone.
void AttachNode::Clear()
{
    CancelTimedDetach();
    if (flowtext::IsLive(attached))
        ObjectPool::DespawnComponent(attached);
    attached = nullptr;
    attachedPrefab = nullptr;
}

// The default attachment goes on without asking CanAccept, so it may be of a kind the node would
// refuse later.
void AttachNode::Start()
{
    if (flowtext::IsLive(defaultAttachment))
        Attach(defaultAttachment);
}

void AttachNode::DeclareScriptMembers(scripthost::ClassBuilder<AttachNode>& c)
{
    c.Field<&AttachNode::defaultAttachment>("defaultAttachment")
        .Field<&AttachNode::attachMessage>("attachMessage")
        .Field<&AttachNode::attachAnimation>("attachAnimation")
        .Field<&AttachNode::attachedPrefab>("attachedPrefab")
        .Field<&AttachNode::attached>("attached")
        .Field<&AttachNode::acceptedKinds>("acceptedKinds")
        .Field<&AttachNode::replaceAlways>("replaceAlways")
        .Field<&AttachNode::startHidden>("startHidden")
        .Method<&AttachNode::CanAccept>("CanAccept")
        .Method<&AttachNode::Attach>("Attach")
        .Method<&AttachNode::Detach>("Detach")
        .Method<&AttachNode::TakeOff>("TakeOff")
        .Method<&AttachNode::Clear>("Clear")
        .Method<&AttachNode::GetAttached>("GetAttached")
        .Method<&AttachNode::Start>("Start");
}

void DeclareAttachmentScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<Attachment>();
    m.Class<AttachNode>();
}
