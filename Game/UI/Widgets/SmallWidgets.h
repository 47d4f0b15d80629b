#pragma once
// Small independent behaviours of the front end and the in-run display, each a few lines of logic:
// - ListenerVolumeFade: fades the master volume of all sound from 1 to 0 after a delay, on the real-time
//   clock (so also while the game is paused); its work begins when it is enabled and ends, restoring the
//   volume to 1, when it is disabled.
// - ButtonSoundPlayer: on a toolkit button, plays one of its sounds on one kind of notification.
// - CurrencyShortfallBadge: the shop item panel's badge of the currency the player lacks, with a layout
//   variant for one language chosen once at start.
// - DistanceLabel: the run's distance, in whole metres, through a localised format.
// - UpgradeGauge: the player's upgrade charge as a share of its capacity on the object's progress slider.
// The run's coin label and the set-complete banner need the transition groups and live with the screens.
// Main thread only.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

class Item;
class Sound;

namespace Toolkit
{
class UISpriteWidget;
class UITextWidget;
class UIValueSlider;
} // namespace Toolkit

class ListenerVolumeFade : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(ListenerVolumeFade, ZorvaEngine::MonoBehaviour, "", "ListenerVolumeFade")
  public:
    // ---- Serialized, in order ----
    float delay = 0.5f;        // seconds of real time before the fade
    float fadeDuration = 1.0f; // seconds
    float elapsed = 0.0f;
    float lastRealtime = 0.0f;

    void Begin();
    void Update();
    void RestoreVolume();
    void OnEnable() { Begin(); }
    void OnDisable() { RestoreVolume(); }
    static void DeclareScriptMembers(scripthost::ClassBuilder<ListenerVolumeFade>& c);
};

class ButtonSoundPlayer : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(ButtonSoundPlayer, ZorvaEngine::MonoBehaviour, "", "ButtonSoundPlayer")
  public:
    // ButtonSoundPlayer/Trigger: the notification that plays.
    enum class Trigger : int32_t
    {
        Click = 0,
        HoverEnter = 1,
        HoverExit = 2,
        Press = 3,
        Release = 4,
    };

    // ---- Serialized, in order ----
    scripthost::ArrayOf<Sound*>* sounds = nullptr;
    Trigger trigger = Trigger::Click;

    // The toolkit's notifications (hover, press, click); each plays only while the component is enabled.
    void OnHoverChanged(bool isOver);
    void OnPressChanged(bool isPressed);
    void OnActivated();
    static void DeclareScriptMembers(scripthost::ClassBuilder<ButtonSoundPlayer>& c);

  private:
    void PlayIf(bool condition);
};

class CurrencyShortfallBadge : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(CurrencyShortfallBadge, ZorvaEngine::MonoBehaviour, "", "CurrencyShortfallBadge")
  public:
    // The table whose language takes the second layout.
    static constexpr const char* kLanguageVariantTable = "Arabic";

    // ---- Serialized, in order ----
    scripthost::ArrayOf<Toolkit::UISpriteWidget*>* currencySprites = nullptr;
    ZorvaEngine::GameObject* defaultVariant = nullptr;
    ZorvaEngine::GameObject* languageVariant = nullptr;

    // Every sprite shows the icon of the item's price currency.
    void Show(Item* item);
    void Start();
    static void DeclareScriptMembers(scripthost::ClassBuilder<CurrencyShortfallBadge>& c);
};

class DistanceLabel : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(DistanceLabel, ZorvaEngine::MonoBehaviour, "", "DistanceLabel")
  public:
    // A format with one placeholder, "{0}", for the whole metres.
    static constexpr const char* kDistanceFormatKey = "DISTANCE_FORMAT";

    Toolkit::UITextWidget* label = nullptr;

    void Awake();
    void Update();
    static void DeclareScriptMembers(scripthost::ClassBuilder<DistanceLabel>& c);
};

class UpgradeGauge : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UpgradeGauge, ZorvaEngine::MonoBehaviour, "", "UpgradeGauge")
  public:
    Toolkit::UIValueSlider* slider = nullptr;

    void Awake();
    void Update();
    static void DeclareScriptMembers(scripthost::ClassBuilder<UpgradeGauge>& c);
};

void DeclareSmallWidgetScriptClasses(scripthost::ModuleBuilder& m);
