#pragma once
// Day tiles: the row of the collection screen that shows the daily collection's sequence of days, one tile per
// day set of the daily reward (each day's reward item). A tile is set up once per showing with the day's set,
// its day number counted from 1 and whether the day is next and whether it is done.
//
// DayTile shows the set's picture and the day label (the last day's with a suffix). RewardDayTile adds the
// next and done markers and, for a currency pack, its amount. SpinningDayTile shows the set's name, tints
// itself when the day is next, turns its spinner all the time (faster on the current day) and pulses another
// part on the current day: a punch of 0.1 on each axis over 1.0 s, then 1.0 s of rest, repeated. A set-up
// stops the tile's running pulse before it starts another, and a tile that goes away stops its pulse with it.
// Main thread only.

#include "Game/UI/Widgets/WidgetPicture.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

class GoTweenChain;
class ItemStandIn;
class TweenConfig;

namespace Toolkit
{
class UITextWidget;
class UITextureWidget;
class UIWidget;
} // namespace Toolkit

class DayTile : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(DayTile, ZorvaEngine::MonoBehaviour, "", "DayTile")
  public:
    // ---- Serialized, in order ----
    Toolkit::UITextureWidget* picture = nullptr;
    Toolkit::UITextWidget* dayLabel = nullptr;

    // The set's picture (its icon name, through the asset cache: the earlier picture is given back) and the
    // day label, formatted with the day; the last day of the daily reward's sequence gets the suffix.
    virtual void Setup(ItemStandIn* set, int32_t day, bool isNext, bool isDone);
    virtual void OnDestroy();

    ZorvaEngine::Texture* GetLoadedPicture() const { return loadedPicture.Get(); }

    static void DeclareScriptMembers(scripthost::ClassBuilder<DayTile>& c);

  private:
    WidgetPicture loadedPicture;
};

class RewardDayTile : public DayTile
{
    ZORVA_SCRIPT_CLASS(RewardDayTile, DayTile, "", "RewardDayTile")
  public:
    // ---- Serialized, in order (after the base's) ----
    ZorvaEngine::GameObject* nextMarker = nullptr;
    ZorvaEngine::GameObject* doneMarker = nullptr;
    Toolkit::UITextWidget* amountLabel = nullptr;
    // On only for a currency pack.
    ZorvaEngine::GameObject* amountGroup = nullptr;

    void Setup(ItemStandIn* set, int32_t day, bool isNext, bool isDone) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<RewardDayTile>& c);
};

class SpinningDayTile : public DayTile
{
    ZORVA_SCRIPT_CLASS(SpinningDayTile, DayTile, "", "SpinningDayTile")
  public:
    static constexpr float kPulseSeconds = 1.0f;
    static constexpr float kRestSeconds = 1.0f;
    static constexpr float kPulseScale = 0.1f;

    // ---- Serialized, in order (after the base's) ----
    Toolkit::UITextWidget* nameLabel = nullptr;
    ZorvaEngine::Transform* spinner = nullptr;
    ZorvaEngine::Transform* pulseTarget = nullptr;
    Toolkit::UIWidget* tint = nullptr;
    // A relative uniform scale of kPulseScale with the punch ease (it ends where it began).
    TweenConfig* pulseConfig = nullptr;
    // Degrees per second, and on the current day.
    float spinSpeed = 0.0f;
    float currentSpinSpeed = 0.0f;
    ZorvaEngine::Color normalColour{1.0f, 1.0f, 1.0f, 1.0f};
    ZorvaEngine::Color nextColour{1.0f, 1.0f, 1.0f, 1.0f};
    bool isCurrent = false;
    // The running pulse, or null.
    GoTweenChain* pulse = nullptr;

    SpinningDayTile();
    void Setup(ItemStandIn* set, int32_t day, bool isNext, bool isDone) override;
    // Turns the spinner about its own forward axis by the speed times the frame's duration.
    void Update();
    void OnDestroy() override;

    static void DeclareScriptMembers(scripthost::ClassBuilder<SpinningDayTile>& c);

  private:
    void StopPulse();
};

void DeclareDayTileScriptClasses(scripthost::ModuleBuilder& m);
