#pragma once
// Three small behaviours answering the input camera's notifications on their own object: UINoticeRelay passes
// chosen notifications on to another object, UISpriteSwapButton shows one of four sprites by usability, hover
// and press, and UIClickSound plays a clip on a chosen pointer event. They hold scene references and plain
// settings only.

#include "Runtime/ScriptInterface/AudioAPI.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

namespace Toolkit
{
class UISpriteWidget;

class UINoticeRelay : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UINoticeRelay, ZorvaEngine::MonoBehaviour, "Toolkit", "UINoticeRelay")
  public:
    ZorvaEngine::GameObject* relayTarget = nullptr;
    bool relayHover = false;
    bool relayPress = false;
    bool relayActivated = false;
    bool relayDoubleActivated = false;
    bool relaySelection = false;
    bool relayDrag = false;
    bool relayDrop = false;
    bool relayText = false;
    bool relayExtra = false;
    bool relayWheel = false;

    void OnHoverChanged(bool over);
    void OnPressChanged(bool pressed);
    void OnActivated();
    void OnDoubleActivated();
    void OnSelectionChanged(bool selected);
    void OnDragDelta(ZorvaEngine::Vector2 delta);
    void OnDropReceived(ZorvaEngine::GameObject* dragged);
    void OnTextEntered(scripthost::ManagedString* text);
    void OnExtraNotice();
    void OnWheelScrolled(float delta);

    static void DeclareScriptMembers(scripthost::ClassBuilder<UINoticeRelay>& c);

  private:
    void Relay(bool flag, const char* notice, scripthost::ManagedObject* argument, bool hasArgument);
};

class UISpriteSwapButton : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UISpriteSwapButton, ZorvaEngine::MonoBehaviour, "Toolkit", "UISpriteSwapButton")
  public:
    UISpriteWidget* targetSprite = nullptr;
    scripthost::ManagedString* idleSpriteName = nullptr;
    scripthost::ManagedString* hoverSpriteName = nullptr;
    scripthost::ManagedString* pressedSpriteName = nullptr;
    scripthost::ManagedString* disabledSpriteName = nullptr;

    // Usability is the enabled flag of the object's collider and nothing else: false without a collider.
    bool GetIsUsable();
    void SetIsUsable(bool value);
    void StartUp();
    void RefreshSprite();

    void Start() { StartUp(); }
    void OnHoverChanged(bool over);
    void OnPressChanged(bool pressed);

    static void DeclareScriptMembers(scripthost::ClassBuilder<UISpriteSwapButton>& c);

  private:
    void Show(scripthost::ManagedString* spriteName);
};

class UIClickSound : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UIClickSound, ZorvaEngine::MonoBehaviour, "Toolkit", "UIClickSound")
  public:
    // UIClickSound/Trigger.
    enum class Trigger : int32_t
    {
        Activated = 0,
        HoverEnter = 1,
        HoverLeave = 2,
        Press = 3,
        Release = 4,
    };

    ZorvaEngine::AudioClip* clip = nullptr;
    Trigger soundTrigger = Trigger::Activated;
    float volume = 1.0f;
    float pitch = 1.0f;

    void OnHoverChanged(bool over);
    void OnPressChanged(bool pressed);
    void OnActivated();

    static void DeclareScriptMembers(scripthost::ClassBuilder<UIClickSound>& c);

  private:
    void PlayWhen(bool matches);
};

void DeclarePointerResponderClasses(scripthost::ModuleBuilder& m);
} // namespace Toolkit
