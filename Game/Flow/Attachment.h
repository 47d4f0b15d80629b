#pragma once
// Attachments: things that hang on a character (hats, props, a ridden creature, power-up visuals) are
// Attachment prefabs placed on AttachNodes, the named mount points of the player prefabs. A node accepts
// attachments by kind, decides whether a new one may replace the current one, makes the instance under
// itself through the object pool, detaches it again after its lifetime and then spawns its detach effect
// (for a ridden creature a new player object that the player manager takes over).

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <string>

// The name with every copy marker removed (a copy's name carries one), as names are compared.
std::string WithoutCopyMarker(std::string name);

class Attachment : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(Attachment, ZorvaEngine::MonoBehaviour, "", "Attachment")
  public:
    // What the player behaviours read (the sounds become sound definitions when those land).
    scripthost::ManagedString* attachmentName = nullptr;
    // 0..31: the bit of a node's accepted kinds, and the replacement rank.
    int32_t kind = 0;
    ZorvaEngine::Object* pickupSound = nullptr;
    ZorvaEngine::Object* voiceSound = nullptr;
    ZorvaEngine::Object* knockOffSound = nullptr;
    ZorvaEngine::GameObject* knockOffEffect = nullptr;
    // Spawned at the node when the attachment is detached.
    ZorvaEngine::GameObject* detachEffect = nullptr;
    scripthost::ArrayOf<ZorvaEngine::GameObject*>* mountForms = nullptr;
    ZorvaEngine::Object* mountSound = nullptr;
    // Seconds; detached automatically after this time when above 0 (-1: unlimited).
    float lifetime = -1.0f;
    // Receives the node's attach animation: the attachment's animated quad sprite. That class belongs to the
    // slope world, which sits above the game flow, so the node calls its Play by name.
    ZorvaEngine::MonoBehaviour* sprite = nullptr;
    // May replace a current attachment of equal or higher rank.
    bool replacesEqualOrHigher = false;
    // The detach effect carries a player that the player manager takes over.
    bool handsOverPlayer = false;

    // Spawns the detach effect at the parent's position and rotation and, with handsOverPlayer, hands the
    // effect's player and this attachment to the player manager.
    void OnDetached(ZorvaEngine::Transform* parent);
    // Spawns the detach effect through the object pool at the transform's position and rotation, when set.
    void SpawnDetachEffect(ZorvaEngine::Transform* at);
    // Equal when the object names, with the copy marker removed from each, are equal; false for anything
    // that is not an attachment. A prefab and its copies therefore compare equal.
    bool Equals(scripthost::ManagedObject* other);

    static void DeclareScriptMembers(scripthost::ClassBuilder<Attachment>& c);
};

class AttachNode : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(AttachNode, ZorvaEngine::MonoBehaviour, "", "AttachNode")
  public:
    // Attached at start when set.
    Attachment* defaultAttachment = nullptr;
    // Broadcast to the new instance and its children (no receiver required) when not empty.
    scripthost::ManagedString* attachMessage = nullptr;
    // Played on the new instance's sprite when not empty.
    scripthost::ManagedString* attachAnimation = nullptr;
    // What is attached now, and its live instance.
    Attachment* attachedPrefab = nullptr;
    Attachment* attached = nullptr;
    // Bit k set: kind k may be attached.
    int32_t acceptedKinds = 0;
    // Any accepted attachment replaces the current one.
    bool replaceAlways = false;
    // The new instance's game object is deactivated at once.
    bool startHidden = false;

    bool CanAccept(Attachment* attachment);
    // Detaches a current instance (with its effect), then makes the new one.
    void Attach(Attachment* prefab);
    void Detach();
    // Back to the pool without the detach effect; answers the prefab, which stays set.
    Attachment* TakeOff();
    // Back to the pool without the detach effect; both references cleared.
    void Clear();
    Attachment* GetAttached() { return attached; }
    void Start();

    static void DeclareScriptMembers(scripthost::ClassBuilder<AttachNode>& c);

  private:
    void CancelTimedDetach();
};

void DeclareAttachmentScriptClasses(scripthost::ModuleBuilder& m);
