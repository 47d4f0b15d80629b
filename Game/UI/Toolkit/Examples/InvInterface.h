#pragma once
// The inventory demonstration's interface: slots that show an item (icon, quality-coloured background, name)
// and let the player pick it up, carry it on the pointer and drop it into another slot; a storage that lays
// out a grid of slot clones; the drag icon that follows the pointer while an item is carried; and the text of
// an item's tooltip. Slots answer the input camera's notifications. Main thread only.

#include "Game/UI/Toolkit/Examples/InvLoadout.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

namespace ZorvaEngine
{
class AudioClip;
class Camera;
} // namespace ZorvaEngine

namespace Toolkit
{
class UISpriteAtlas;
class UISpriteWidget;
class UITextWidget;
class UIWidget;

// Follows the pointer with the carried item's icon (its own default sprite when nothing is carried).
class UIDragIcon : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UIDragIcon, ZorvaEngine::MonoBehaviour, "Toolkit", "UIDragIcon")
  public:
    static constexpr int32_t kIconDrawOrder = 100;

    ZorvaEngine::Camera* uiCamera = nullptr; // found by the object's layer at Start when missing
    ZorvaEngine::Transform* cachedTransform = nullptr;
    UISpriteWidget* iconSprite = nullptr;
    UISpriteAtlas* defaultAtlas = nullptr;
    scripthost::ManagedString* defaultSpriteName = nullptr;

    static UIDragIcon* current;

    static void Show(UISpriteAtlas* atlas, scripthost::ManagedString* spriteName);
    static void Reset();
    void Follow();

    void Awake();
    void OnDestroy();
    void Start();
    void Update();
    static void DeclareScriptMembers(scripthost::ClassBuilder<UIDragIcon>& c);
};

class UIInvSlot : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UIInvSlot, ZorvaEngine::MonoBehaviour, "Toolkit", "UIInvSlot")
  public:
    UISpriteWidget* icon = nullptr;
    UIWidget* background = nullptr;
    UITextWidget* label = nullptr;
    ZorvaEngine::AudioClip* pickSound = nullptr;
    ZorvaEngine::AudioClip* placeSound = nullptr;
    ZorvaEngine::AudioClip* refuseSound = nullptr;
    InvItemInstance* shownItem = nullptr;
    scripthost::ManagedString* labelFallbackText = nullptr; // the label's first text, shown without an item

    // The item carried by the pointer, one for every slot.
    static InvItemInstance* heldItem;

    // Puts the item (may be null) in the slot's place and answers what comes back (the same item when refused).
    virtual InvItemInstance* Exchange(InvItemInstance* item) = 0;
    virtual InvItemInstance* GetItem() = 0;

    static void RefreshDragIcon();
    void BuildTooltip(bool show);
    // The tooltip text of the item; null when there is none to show.
    static scripthost::ManagedString* TooltipText(InvItemInstance* item);
    void RefreshDisplay();

    void OnActivated();
    void OnDragDelta(ZorvaEngine::Vector2 delta);
    void OnDropReceived(ZorvaEngine::GameObject* dropped);
    void OnTooltipChanged(bool show);
    void Update();
    static void DeclareScriptMembers(scripthost::ClassBuilder<UIInvSlot>& c);
};

class UIInvLoadoutSlot : public UIInvSlot
{
    ZORVA_SCRIPT_CLASS(UIInvLoadoutSlot, UIInvSlot, "Toolkit", "UIInvLoadoutSlot")
  public:
    InvLoadout* loadout = nullptr;
    InvItemDefinition::SlotKind slot = InvItemDefinition::SlotKind::None;

    InvItemInstance* Exchange(InvItemInstance* item) override;
    InvItemInstance* GetItem() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<UIInvLoadoutSlot>& c);
};

class UIInvStorage;

class UIInvStorageSlot : public UIInvSlot
{
    ZORVA_SCRIPT_CLASS(UIInvStorageSlot, UIInvSlot, "Toolkit", "UIInvStorageSlot")
  public:
    UIInvStorage* storage = nullptr;
    int32_t index = 0;

    InvItemInstance* Exchange(InvItemInstance* item) override;
    InvItemInstance* GetItem() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<UIInvStorageSlot>& c);
};

// A grid of slot clones over a list of `capacity` places (rows × columns cells of cellSize units, margin
// around them).
class UIInvStorage : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UIInvStorage, ZorvaEngine::MonoBehaviour, "Toolkit", "UIInvStorage")
  public:
    ZorvaEngine::GameObject* slotTemplate = nullptr;
    UIWidget* background = nullptr;
    int32_t capacity = 8;
    int32_t rows = 4;
    int32_t columns = 4;
    int32_t cellSize = 128;
    int32_t margin = 10;
    scripthost::ManagedList* items = nullptr; // List<InvItemInstance>

    scripthost::ManagedList* GetItems();
    InvItemInstance* GetAt(int32_t slotIndex);
    InvItemInstance* PutAt(int32_t slotIndex, InvItemInstance* item);

    void Start();
    static void DeclareScriptMembers(scripthost::ClassBuilder<UIInvStorage>& c);
};

void DeclareInventoryInterfaceClasses(scripthost::ModuleBuilder& m);
} // namespace Toolkit
