/*
 * Fills the label of a distance sign and rocks objects about their z axis, and declares both
 * behaviours to the script host. A sign recomputes its number when it is enabled and when the
 * string table changes, and both routes end in SetValue. A wobble draws its resting amplitude once
 * and swings by the current amplitude on each update. An excitation raises that shared amplitude,
 * and a coroutine drains it back towards rest.
 */
#include "Game/Flow/DistanceMarker.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/LanguageManager.h"
#include "Game/Progress/GameStateStore.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <cmath>
#include <string>

using flowtext::IsLive;

void DistanceMarker::SetValue(int32_t metres)
{
    // With no live language manager or label the old text stays; the next enable or table change
    // tries again.
    if (!IsLive(LanguageManager::Instance) || !IsLive(label))
        return;
    label->SetText(flowtext::Str(
        flowtext::FormatOne(LanguageManager::Text(GameConstants::kDistanceMarkerTextKey), std::to_string(metres))));
}

void DistanceMarker::Refresh()
{
    if (showBest)
    {
        // Rounds up, so a stored best of 1234.2 shows as 1235.
        SetValue(ZorvaEngine::Mathf::CeilToInt(GameStateStore::GetFloat(GameConstants::kBestDistanceKey)));
        return;
    }
    const double x = get_transform()->get_position().x;
    // Floors to a whole step: with step 500, x = 1740 gives 3 * 500 = 1500, and x = -20 gives
    // -500, not 0. A step of 0 would divide by zero, so it shows 0 instead.
    const int32_t stepped = step != 0 ? static_cast<int32_t>(std::floor(x / step)) * step : 0;
    SetValue(stepped);
}

void DistanceMarker::OnEnable()
{
    Refresh();
}

void DistanceMarker::OnStringTableChanged(scripthost::ManagedObject*)
{
    Refresh();
}

void DistanceMarker::DeclareScriptMembers(scripthost::ClassBuilder<DistanceMarker>& c)
{
    // The strings are the names the script host knows the members by; renaming a C++ member leaves
    // them as they are.
    c.Field<&DistanceMarker::label>("label")
        .Field<&DistanceMarker::step>("step")
        .Field<&DistanceMarker::showBest>("showBest")
        .Method<&DistanceMarker::SetValue>("SetValue")
        .Method<&DistanceMarker::Refresh>("Refresh")
        .Method<&DistanceMarker::OnEnable>("OnEnable")
        .Method<&DistanceMarker::OnStringTableChanged>("OnStringTableChanged");
}

void Wobble::Start()
{
    // Both start equal, so the decay's test (rest below current) fails until Excite raises the
    // amplitude.
    amplitude = restAmplitude = ZorvaEngine::Random::Range(minAmplitude, maxAmplitude);
}

void Wobble::Update()
{
    ZorvaEngine::Transform* transform = get_transform();
    const ZorvaEngine::Vector3 euler = transform->get_rotation().get_eulerAngles();
    const float t = ZorvaEngine::Time::get_time();
    // The amplitude sets the swing in degrees and also its angular speed: 5 rocks between -5 and 5
    // at 5 radians per second, so an excited object rocks faster as well as wider.
    const float z = std::sin(t * amplitude) * amplitude;
    transform->set_rotation(ZorvaEngine::Quaternion::Euler(euler.x, euler.y, z));
}

void Wobble::Excite(float amount)
{
    amplitude += amount;
    auto* decay = scripthost::Heap::New<WobbleDecay>(&scripthost::ClassOf<WobbleDecay>());
    // Until the coroutine is started this local is the only reference to the enumerator, so it is
    // rooted against collection.
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&decay));
    decay->owner = this;
    StartCoroutine(decay);
}

void Wobble::DeclareScriptMembers(scripthost::ClassBuilder<Wobble>& c)
{
    c.Field<&Wobble::maxAmplitude>("maxAmplitude")
        .Field<&Wobble::minAmplitude>("minAmplitude")
        .Field<&Wobble::amplitude>("amplitude")
        .Field<&Wobble::restAmplitude>("restAmplitude")
        .Method<&Wobble::Start>("Start")
        .Method<&Wobble::Update>("Update")
        .Method<&Wobble::Excite>("Excite");
}

int32_t WobbleDecay::Step(int32_t from)
{
    // Every resume runs the loop's test and body once.
    if (!IsLive(owner) || !(owner->restAmplitude < owner->amplitude))
        return kFinished;
    // Drains one unit per second, so an excitation of 3 lasts about three seconds. Decays running
    // together each subtract, which shortens that. The last step can land below rest by less than
    // it subtracts.
    owner->amplitude -= ZorvaEngine::Time::get_deltaTime();
    current = ZorvaEngine::WaitForEndOfFrame::Create();
    return 1;
}

void WobbleDecay::DeclareScriptMembers(scripthost::ClassBuilder<WobbleDecay>& c)
{
    c.Field<&WobbleDecay::owner>("<>f__this", scripthost::kFieldPrivate);
}

void DeclareDistanceMarkerScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<DistanceMarker>();
    m.Class<Wobble>();
    m.Class<WobbleDecay>();
}
