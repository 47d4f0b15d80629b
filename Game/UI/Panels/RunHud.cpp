/*
 * Turns run state into warning, hint, item and frame rate elements, with each behaviour working on
 * its own. HazardWarning measures the distance to the hazard every frame and keeps its own record
 * of whether it is shown. HintPanel shows one entry and moves on through a timed call to its
 * ShowNext. ConsumableButton follows the manager's state notifications between OnEnable and
 * OnDisable, and uses its frame update for the gauge.
 */
#include "Game/UI/Panels/RunHud.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/LanguageManager.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Flow/Sound.h"
#include "Game/Player/Player.h"
#include "Game/UI/Screens/Transitions.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/World/Consumables.h"
#include "Game/World/Terrain/PursuingHazard.h"
#include "Game/World/Terrain/SequencePlacer.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"
#include "Runtime/ScriptInterface/TextAPI.h"

#include <cstdio>

using ZorvaEngine::Mathf;
using ZorvaEngine::Vector3;

namespace
{
void ShowGroup(TransitionGroup* group)
{
    if (flowtext::IsLive(group))
        group->Show();
}

void HideGroup(TransitionGroup* group)
{
    if (flowtext::IsLive(group))
        group->Hide();
}

bool IsGroupShown(TransitionGroup* group)
{
    return flowtext::IsLive(group) && group->IsShown();
}

int32_t GameState(SlopeGameManager* manager)
{
    return manager != nullptr ? static_cast<int32_t>(manager->get_gameState()) : 0;
}
} // namespace

// ---- HazardWarning

void HazardWarning::Hide()
{
    HideGroup(indicator);
    shown = false;
    // Holds the next showing back for showCooldown seconds, so the warning does not flicker.
    cooldown = showCooldown;
}

void HazardWarning::Reset()
{
    get_transform()->set_localScale(Vector3(farScale, farScale, farScale));
    // Starts at the edge of the showing range instead of a value left from before; startCooldown
    // then has to run out before the branch that sets shown can run.
    smoothedDistance = showDistance;
    cooldown = startCooldown;
}

void HazardWarning::RequestReset()
{
    resetPending = true;
}

void HazardWarning::Refresh()
{
    if (shown)
        ShowGroup(indicator);
    else
        HideGroup(indicator);
}

// Moves a share of the remaining gap each frame: at scaleRate 5 and a delta of 0.02, one tenth, so
// the scale eases toward the target rather than jumping.
void HazardWarning::ScaleToward(float target, float delta)
{
    const Vector3 goal(target, target, target);
    get_transform()->set_localScale(Vector3::Lerp(get_transform()->get_localScale(), goal, scaleRate * delta));
}

void HazardWarning::Update()
{
    // Done ahead of the early returns below, so a reset asked for while time stands still is not
    // held up.
    if (resetPending)
    {
        Reset();
        resetPending = false;
    }
    const float delta = ZorvaEngine::Time::get_deltaTime();
    if (delta == 0.0f || SequencePlacer::IsActive())
        return;
    // Runs down even with no live hazard, but not while time stands still or the sequence placer
    // is active.
    if (cooldown > 0.0f)
        cooldown -= delta;
    PursuingHazard* hazard = PursuingHazard::Live();
    if (hazard == nullptr)
        return;

    // With no live player the last measured position serves, or the start position before state 3.
    // From state 5 on, or under the pause screen, the warning hides and nothing is measured.
    Vector3 p = lastPosition;
    if (flowtext::IsLive(Player::current))
        p = Player::current->get_transform()->get_position();
    else
    {
        SlopeGameManager* manager = SlopeGameManager::Live();
        const int32_t state = GameState(manager);
        if (state >= 5 || (manager != nullptr && manager->IsPauseScreenShowing()))
        {
            if (shown)
                Hide();
            return;
        }
        if (state < 3 && manager != nullptr)
            p = manager->startPosition;
    }

    const float d = Vector3::Distance(p, hazard->get_transform()->get_position());
    // Softens sudden changes of distance: at distanceRate 2 and a delta of 0.02, going from 75
    // toward 50 gives 74.
    smoothedDistance = Mathf::Lerp(smoothedDistance, d, distanceRate * delta);
    // Shown at showDistance but hidden only beyond hideDistance: with 75 and 100, a value of 90
    // leaves things as they are. Showing also restarts cooldown, which the hiding by distance
    // waits for.
    if (smoothedDistance <= showDistance)
    {
        if (!shown && cooldown <= 0.0f)
        {
            ShowGroup(indicator);
            shown = true;
            cooldown = showCooldown;
        }
        if (smoothedDistance <= nearDistance)
        {
            if (!nearZone)
            {
                pulseTime = 0.0f;
                nearZone = true;
                ShowGroup(indicator);
            }
            else
                pulseTime += delta;
            // The sine is moved from -1..1 to 0..1, so the target swings between the two pulse
            // scales. Pulse time 0 gives 0.5, which is 3.75 for scales of 3.5 and 4.0.
            const float s =
                Mathf::Lerp(pulseMinScale, pulseMaxScale, Mathf::Sin(pulseTime * pulseFrequency) * 0.5f + 0.5f);
            ScaleToward(s, delta);
            if (flowtext::IsLive(icon))
                icon->set_localEulerAngles(Vector3(0.0f, 0.0f, ZorvaEngine::Random::Range(-shakeAngle, shakeAngle)));
        }
        else
        {
            nearZone = false;
            // 0 at nearDistance and 1 at showDistance: a smoothed distance of 50 between 25 and 75
            // gives 0.5, so the target is 2.25, midway between closeScale 3.0 and farScale 1.5.
            const float t = Mathf::Clamp01((smoothedDistance - nearDistance) / (showDistance - nearDistance));
            ScaleToward(Mathf::Lerp(closeScale, farScale, t), delta);
            // Undoes the tilt left by the last shake.
            if (flowtext::IsLive(icon))
                icon->set_localRotation(ZorvaEngine::Quaternion::get_identity());
        }
    }
    else if (smoothedDistance > hideDistance && shown && cooldown <= 0.0f)
        Hide();
    lastPosition = p;
}

void HazardWarning::DeclareScriptMembers(scripthost::ClassBuilder<HazardWarning>& c)
{
    c.Field<&HazardWarning::indicator>("indicator")
        .Field<&HazardWarning::icon>("icon")
        .Field<&HazardWarning::hideDistance>("hideDistance")
        .Field<&HazardWarning::showDistance>("showDistance")
        .Field<&HazardWarning::nearDistance>("nearDistance")
        .Field<&HazardWarning::farScale>("farScale")
        .Field<&HazardWarning::closeScale>("closeScale")
        .Field<&HazardWarning::pulseMinScale>("pulseMinScale")
        .Field<&HazardWarning::pulseMaxScale>("pulseMaxScale")
        .Field<&HazardWarning::pulseFrequency>("pulseFrequency")
        .Field<&HazardWarning::shakeAngle>("shakeAngle")
        .Field<&HazardWarning::scaleRate>("scaleRate")
        .Field<&HazardWarning::distanceRate>("distanceRate")
        .Field<&HazardWarning::showCooldown>("showCooldown")
        .Field<&HazardWarning::startCooldown>("startCooldown")
        .Method<&HazardWarning::Update>("Update")
        .Method<&HazardWarning::OnEnable>("OnEnable")
        .Method<&HazardWarning::Hide>("Hide")
        .Method<&HazardWarning::Reset>("Reset")
        .Method<&HazardWarning::RequestReset>("RequestReset")
        .Method<&HazardWarning::Refresh>("Refresh");
}

// ---- HintPanel

std::string HintPanel::IconSpriteName(int32_t kind)
{
    // Kind 3 gives hint_icon_jump; a kind outside 0 to 7 gives the bare prefix.
    std::string name = kIconPrefix;
    if (kind >= 0 && kind < 8)
        name += kIconSuffixes[kind];
    return name;
}

void HintPanel::SetIcon(HintIcon kind)
{
    if (flowtext::IsLive(iconSprite))
        iconSprite->SetSpriteName(flowtext::Str(IconSpriteName(kind)));
}

void HintPanel::Show(HintEntry* entry)
{
    if (entry == nullptr)
        return;
    ShowGroup(panel);
    if (current != nullptr)
    {
        queue.push_back(entry);
        return;
    }
    if (flowtext::IsNullOrEmpty(entry->key))
    {
        if (flowtext::IsLive(labelObject))
            labelObject->SetActive(false);
    }
    else
    {
        if (flowtext::IsLive(label))
            label->SetText(flowtext::Str(LanguageManager::Text(flowtext::Utf8(entry->key))));
        if (flowtext::IsLive(labelObject))
            labelObject->SetActive(true);
    }
    SoundManager* sound = SoundManager::Live();
    // The sprite and the kind's sound change only when the kind differs from currentIcon, so a
    // second jump hint in a row adds no icon sound. The entry's own sounds are played either way.
    if (entry->icon != currentIcon)
    {
        SetIcon(entry->icon);
        const int32_t kind = entry->icon;
        if (sound != nullptr && iconSounds != nullptr && kind >= 0 && kind < iconSounds->GetLength())
            sound->Play((*iconSounds)[kind]);
        currentIcon = entry->icon;
    }
    if (sound != nullptr)
        sound->PlayRandom(entry->sounds);
    current = entry;
    // Leaves one timed call pending, as a leftover one would end this entry early. Three entries
    // sent together at displayTime 3 show at about 0, 3 and 6 seconds, and the panel hides at 9.
    CancelInvoke(flowtext::Str(kShowNextMethod));
    Invoke(flowtext::Str(kShowNextMethod), displayTime);
}

void HintPanel::ShowNext()
{
    // Must be cleared before Show, which would otherwise put the next entry back in the queue.
    current = nullptr;
    if (!queue.empty())
    {
        HintEntry* next = queue.front();
        queue.erase(queue.begin());
        Show(next);
        return;
    }
    HideGroup(panel);
}

void HintPanel::TraceExtraReferences(scripthost::Tracer& tracer)
{
    // The queue is not a declared field, so the waiting entries are marked here; current is
    // declared below.
    ZorvaEngine::MonoBehaviour::TraceExtraReferences(tracer);
    for (HintEntry* entry : queue)
        tracer.Mark(entry);
}

void HintPanel::DeclareScriptMembers(scripthost::ClassBuilder<HintPanel>& c)
{
    c.Field<&HintPanel::panel>("panel")
        .Field<&HintPanel::iconSprite>("iconSprite")
        .Field<&HintPanel::label>("label")
        .Field<&HintPanel::iconSounds>("iconSounds")
        .Field<&HintPanel::labelObject>("labelObject")
        .Field<&HintPanel::current>("current", scripthost::kFieldNotSerialized)
        .Field<&HintPanel::displayTime>("displayTime")
        .Field<&HintPanel::currentIcon>("currentIcon", scripthost::kFieldNotSerialized)
        .Method<&HintPanel::Show>("Show")
        .Method<&HintPanel::SetIcon>("SetIcon")
        .Method<&HintPanel::ShowNext>(kShowNextMethod);
}

// ---- ConsumableButton

void ConsumableButton::OnEnable()
{
    SlopeGameManager* manager = SlopeGameManager::Live();
    if (manager != nullptr)
    {
        m_Manager = manager;
        m_Token = manager->StateChanged.Add([this](SlopeGameManager::State state)
                                            { OnStateChanged(static_cast<int32_t>(state)); });
    }
    RefreshQuantity();
    OnStateChanged(GameState(manager));
    StartGauge();
}

void ConsumableButton::OnDisable()
{
    // The token belongs to the manager it came from, which is why that one is kept instead of
    // asking Live again.
    if (auto* manager = dynamic_cast<SlopeGameManager*>(m_Manager); flowtext::IsLive(manager))
        manager->StateChanged.Remove(m_Token);
    m_Manager = nullptr;
}

void ConsumableButton::OnStateChanged(int32_t state)
{
    // Quantity counts here only at a state change or on enabling; UseConsumable itself hides the
    // button when the last one is spent. The shown checks avoid repeating a transition.
    const bool offered = state == visibleState && flowtext::IsLive(consumable) && consumable->GetQuantity() > 0;
    if (offered)
    {
        if (!IsGroupShown(element))
            ShowGroup(element);
    }
    else if (IsGroupShown(element))
        HideGroup(element);
}

void ConsumableButton::OnActivated()
{
    if (flowtext::IsLive(consumable) && consumable->CanUse())
        UseConsumable();
}

// Expects a live consumable, as OnActivated has checked. The result of Use is kept so that the
// gauge can follow it.
void ConsumableButton::UseConsumable()
{
    liveCopy = consumable->Use();
    RefreshQuantity();
    if (consumable->GetQuantity() > 0)
        StartGauge();
    else if (IsGroupShown(element))
        HideGroup(element);
}

void ConsumableButton::RefreshQuantity()
{
    if (flowtext::IsLive(quantityLabel) && flowtext::IsLive(consumable))
        quantityLabel->SetText(flowtext::Str(std::to_string(consumable->GetQuantity())));
}

void ConsumableButton::StartGauge()
{
    m_GaugeRunning = true;
    GaugeStep();
}

void ConsumableButton::Update()
{
    if (m_GaugeRunning)
        GaugeStep();
}

void ConsumableButton::GaugeStep()
{
    if (!flowtext::IsLive(gauge))
    {
        m_GaugeRunning = false;
        return;
    }
    // While the copy lives it alone sets the gauge and the stepping goes on, even at a full
    // reading. Once it is gone, the consumable's readiness takes over until the gauge reads
    // exactly 1.
    if (flowtext::IsLive(liveCopy))
    {
        gauge->SetFillFraction(liveCopy->GetReadiness());
        return;
    }
    if (flowtext::IsLive(consumable))
        gauge->SetFillFraction(consumable->GetReadiness());
    if (!flowtext::IsLive(consumable) || gauge->GetFillFraction() == 1.0f)
        m_GaugeRunning = false;
}

void ConsumableButton::DeclareScriptMembers(scripthost::ClassBuilder<ConsumableButton>& c)
{
    c.Field<&ConsumableButton::consumable>("consumable")
        .Field<&ConsumableButton::element>("element")
        .Field<&ConsumableButton::gauge>("gauge")
        .Field<&ConsumableButton::quantityLabel>("quantityLabel")
        .Field<&ConsumableButton::liveCopy>("liveCopy", scripthost::kFieldNotSerialized)
        .Field<&ConsumableButton::visibleState>("visibleState")
        .Method<&ConsumableButton::OnEnable>("OnEnable")
        .Method<&ConsumableButton::OnDisable>("OnDisable")
        .Method<&ConsumableButton::Update>("Update")
        .Method<&ConsumableButton::OnStateChanged>("OnStateChanged")
        .Method<&ConsumableButton::OnActivated>("OnActivated")
        .Method<&ConsumableButton::UseConsumable>("UseConsumable")
        .Method<&ConsumableButton::RefreshQuantity>("RefreshQuantity");
}

// ---- FrameRateLabel

void FrameRateLabel::Update()
{
    auto* text = GetComponent<ZorvaEngine::GUIText>();
    if (!flowtext::IsLive(text))
        return;
    // A smoothed frame time of 0.02 gives "50.0 fps". At 100 or more the label keeps its previous
    // text, and at time scale 0 it shows the paused text.
    if (ZorvaEngine::Time::get_timeScale() > 0.0f)
    {
        const float fps = 1.0f / ZorvaEngine::Time::get_smoothDeltaTime();
        if (fps < 100.0f)
        {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(fps));
            text->set_text(flowtext::Str(flowtext::FormatOne(kFormat, buffer)));
        }
        return;
    }
    text->set_text(flowtext::Str(kPausedText));
}

void FrameRateLabel::DeclareScriptMembers(scripthost::ClassBuilder<FrameRateLabel>& c)
{
    c.Method<&FrameRateLabel::Update>("Update");
}

void DeclareRunHudScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<HazardWarning>();
    m.Class<HintPanel>();
    m.Class<ConsumableButton>();
    m.Class<FrameRateLabel>();
}
