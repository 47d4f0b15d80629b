/*
 * Fills the day tiles from a day's reward item. Each derived Setup handles its own parts and then
 * calls DayTile::Setup for the picture and the label. SpinningDayTile also carries state between
 * calls: Setup decides isCurrent, which Update reads for the spin speed, and owns the pulse chain,
 * which StopPulse ends on the next Setup or on destruction.
 */
#include "Game/UI/Screens/DayTiles.h"

#include "Game/Flow/DailyReward.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/LanguageManager.h"
#include "Game/Flow/StandIns/ItemStandIns.h"
#include "Game/Tween/GoTweenCollections.h"
#include "Game/Tween/TweenRunner.h"
#include "Game/UI/Screens/ScreenSupport.h"
#include "Game/UI/Toolkit/Core/UIWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextureWidget.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

#include <limits>
#include <string>

using screens::Present;

namespace
{
// The number of day sets of the daily reward (0 without one).
int32_t DayCount()
{
    DailyReward* reward = DailyReward::Live();
    return reward != nullptr && reward->rewards != nullptr ? reward->rewards->GetLength() : 0;
}

std::string Text(scripthost::ManagedString* key)
{
    return LanguageManager::Text(flowtext::Utf8(key));
}
} // namespace

// ---- DayTile

void DayTile::Setup(ItemStandIn* set, int32_t day, bool, bool)
{
    // The picture comes before the label check, so a tile without a label still gets one. A
    // missing set passes a null name.
    loadedPicture.Load(picture, Present(set) ? set->iconName : nullptr);
    if (!Present(dayLabel))
        return;
    std::string label =
        flowtext::FormatOne(LanguageManager::Text(GameConstants::kDayTileLabelKey), std::to_string(day));
    // Days count from 1, so the last day equals the count: of 7 sets, day 7 gets the suffix.
    // Without a daily reward the count is 0 and no day matches.
    if (day == DayCount())
        label += GameConstants::kDayTileLastSuffix;
    dayLabel->SetText(flowtext::Str(label));
}

void DayTile::OnDestroy()
{
    loadedPicture.Release(picture, true);
}

void DayTile::DeclareScriptMembers(scripthost::ClassBuilder<DayTile>& c)
{
    c.Field<&DayTile::picture>("picture")
        .Field<&DayTile::dayLabel>("dayLabel")
        .Method<&DayTile::Setup>("Setup")
        .Method<&DayTile::OnDestroy>("OnDestroy");
}

// ---- RewardDayTile

void RewardDayTile::Setup(ItemStandIn* set, int32_t day, bool isNext, bool isDone)
{
    // A null set or another kind of item fails the cast, which turns the amount group off.
    auto* pack = dynamic_cast<CurrencyPackItemStandIn*>(set);
    const bool isPack = Present(pack);
    if (Present(amountGroup))
        amountGroup->SetActive(isPack);
    if (isPack && Present(amountLabel))
        amountLabel->SetText(flowtext::Str(std::to_string(pack->amount)));
    if (Present(nextMarker))
        nextMarker->SetActive(isNext);
    if (Present(doneMarker))
        doneMarker->SetActive(isDone);
    DayTile::Setup(set, day, isNext, isDone);
}

void RewardDayTile::DeclareScriptMembers(scripthost::ClassBuilder<RewardDayTile>& c)
{
    c.Field<&RewardDayTile::nextMarker>("nextMarker")
        .Field<&RewardDayTile::doneMarker>("doneMarker")
        .Field<&RewardDayTile::amountLabel>("amountLabel")
        .Field<&RewardDayTile::amountGroup>("amountGroup");
}

// ---- SpinningDayTile

SpinningDayTile::SpinningDayTile()
{
    // One config is built per tile and shared by every pulse that Setup creates.
    pulseConfig = TweenConfig::Create()->AddUniformScaleProperty(kPulseScale, true);
    pulseConfig->ease = GoEase::Punch;
}

void SpinningDayTile::Setup(ItemStandIn* set, int32_t day, bool isNext, bool isDone)
{
    // The tint follows the caller's flag, while the spin speed and the pulse follow isCurrent,
    // worked out below; the two need not agree.
    if (Present(tint))
        tint->SetColor(isNext ? nextColour : normalColour);
    if (Present(nameLabel))
        nameLabel->SetText(flowtext::Str(Text(Present(set) ? set->nameKey : nullptr)));
    DailyReward* reward = DailyReward::Live();
    // This compares identity: only the very object that GetReward returns counts as current, not
    // another with equal contents.
    isCurrent = reward != nullptr && Present(set) && set == reward->GetReward();
    StopPulse();
    // Stops whatever tweens still act on the target, not just the chain this tile holds.
    if (!isCurrent)
        TweenRunner::StopAllForTarget(pulseTarget);
    else if (Present(pulseTarget))
    {
        pulse = GoTweenChain::Create();
        // In effect endless: a round lasts 1 s of pulse and 1 s of rest, so the largest int32
        // count would take about 136 years.
        pulse->SetIterations(std::numeric_limits<int32_t>::max(), GoLoopMode::Restart);
        pulse->Append(GoTween::Create(pulseTarget, kPulseSeconds, pulseConfig));
        pulse->AppendDelay(kRestSeconds);
        pulse->Play();
    }
    DayTile::Setup(set, day, isNext, isDone);
}

void SpinningDayTile::StopPulse()
{
    if (pulse == nullptr)
        return;
    // The chain drives its pulse tween itself: destroying the chain ends both.
    pulse->Destroy();
    // Clearing the pointer makes a second call do nothing, as when OnDestroy follows a Setup that
    // started no pulse.
    pulse = nullptr;
}

void SpinningDayTile::Update()
{
    if (!Present(spinner))
        return;
    // The speed is scaled by the frame time, so the turn doesn't depend on the frame rate: 90
    // degrees per second over a 0.02 s frame is 1.8 degrees.
    const float speed = isCurrent ? currentSpinSpeed : spinSpeed;
    spinner->Rotate(ZorvaEngine::Vector3(0.0f, 0.0f, 1.0f), speed * ZorvaEngine::Time::get_deltaTime());
}

void SpinningDayTile::OnDestroy()
{
    // The pulse ends before the base releases the picture, so the chain doesn't go on driving a
    // tile that is going away.
    StopPulse();
    DayTile::OnDestroy();
}

void SpinningDayTile::DeclareScriptMembers(scripthost::ClassBuilder<SpinningDayTile>& c)
{
    // Setup and OnDestroy are declared only on DayTile; being virtual, a call through the base's
    // member pointer reaches the override.
    c.Field<&SpinningDayTile::nameLabel>("nameLabel")
        .Field<&SpinningDayTile::spinner>("spinner")
        .Field<&SpinningDayTile::pulseTarget>("pulseTarget")
        .Field<&SpinningDayTile::tint>("tint")
        .Field<&SpinningDayTile::pulseConfig>("pulseConfig", scripthost::kFieldPrivate)
        .Field<&SpinningDayTile::spinSpeed>("spinSpeed")
        .Field<&SpinningDayTile::currentSpinSpeed>("currentSpinSpeed")
        .Field<&SpinningDayTile::normalColour>("normalColour")
        .Field<&SpinningDayTile::nextColour>("nextColour")
        .Field<&SpinningDayTile::isCurrent>("isCurrent", scripthost::kFieldPrivate)
        .Field<&SpinningDayTile::pulse>("pulse", scripthost::kFieldPrivate)
        .Method<&SpinningDayTile::Update>("Update");
}

void DeclareDayTileScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<DayTile>();
    m.Class<RewardDayTile>();
    m.Class<SpinningDayTile>();
}
