/*
 * Drives small interface and sound effects from host callbacks and toolkit notifications. The five
 * behaviours share no state; the language manager, run manager and current player are fetched
 * again at each call, so nothing stale is kept. Widgets found in Awake are cached for the Update
 * calls that follow. When something needed is absent, a method returns early or skips that
 * element, leaving the display as it was. The DeclareScriptMembers functions register fields and
 * methods by name, and the last function registers the classes themselves.
 */
#include "Game/UI/Widgets/SmallWidgets.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/LanguageManager.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Flow/Sound.h"
#include "Game/Flow/StringTable.h"
#include "Game/Player/Player.h"
#include "Game/Progress/Item.h"
#include "Game/UI/Toolkit/Controls/UIValueSlider.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Widgets/ItemTile.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/AudioAPI.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"

#include <string>

using Toolkit::UIToolkitTools;

namespace
{
bool SmallPresent(ZorvaEngine::Object* object)
{
    return UIToolkitTools::IsPresent(object);
}
} // namespace

// ---- ListenerVolumeFade

void ListenerVolumeFade::Begin()
{
    elapsed = 0.0f;
    // The mark is taken afresh at each enable; with an old one the first Update would count the
    // whole disabled period as elapsed time and could skip the delay.
    lastRealtime = ZorvaEngine::Time::get_realtimeSinceStartup();
}

void ListenerVolumeFade::Update()
{
    // One reading serves both the difference and the new mark, so no time is lost between two
    // calls.
    const float now = ZorvaEngine::Time::get_realtimeSinceStartup();
    elapsed += now - lastRealtime;
    lastRealtime = now;
    // With a delay of 0.5 and a duration of 1, elapsed 1.0 gives volume 0.5, and 1.5 or more gives
    // 0. The strict comparison keeps the numerator above zero, so a zero duration yields infinity,
    // clamped to 1 (silence at once), and not 0/0.
    if (elapsed > delay)
        ZorvaEngine::AudioListener::set_volume(1.0f - ZorvaEngine::Mathf::Clamp01((elapsed - delay) / fadeDuration));
}

void ListenerVolumeFade::RestoreVolume()
{
    // The listener volume is global and outlasts this component, so without this call a finished
    // fade would leave the game silent.
    ZorvaEngine::AudioListener::set_volume(1.0f);
}

void ListenerVolumeFade::DeclareScriptMembers(scripthost::ClassBuilder<ListenerVolumeFade>& c)
{
    c.Field<&ListenerVolumeFade::delay>("delay")
        .Field<&ListenerVolumeFade::fadeDuration>("fadeDuration")
        .Field<&ListenerVolumeFade::elapsed>("elapsed", scripthost::kFieldPrivate)
        .Field<&ListenerVolumeFade::lastRealtime>("lastRealtime", scripthost::kFieldPrivate)
        .Method<&ListenerVolumeFade::Update>("Update")
        .Method<&ListenerVolumeFade::OnEnable>("OnEnable")
        .Method<&ListenerVolumeFade::OnDisable>("OnDisable");
}

// ---- ButtonSoundPlayer

void ButtonSoundPlayer::PlayIf(bool condition)
{
    // Notifications are ordinary method calls that can reach a disabled component, so the enabled
    // flag is tested here, once for all three handlers.
    if (!condition || !get_enabled())
        return;
    if (SoundManager* sound = SoundManager::Live())
        sound->PlayRandom(sounds);
}

void ButtonSoundPlayer::OnHoverChanged(bool isOver)
{
    // One notification serves two triggers, told apart by its argument. With trigger HoverExit,
    // isOver true is compared with HoverEnter and stays silent; isOver false matches and plays.
    PlayIf(isOver ? trigger == Trigger::HoverEnter : trigger == Trigger::HoverExit);
}

void ButtonSoundPlayer::OnPressChanged(bool isPressed)
{
    PlayIf(isPressed ? trigger == Trigger::Press : trigger == Trigger::Release);
}

void ButtonSoundPlayer::OnActivated()
{
    PlayIf(trigger == Trigger::Click);
}

void ButtonSoundPlayer::DeclareScriptMembers(scripthost::ClassBuilder<ButtonSoundPlayer>& c)
{
    c.Field<&ButtonSoundPlayer::sounds>("sounds")
        .Field<&ButtonSoundPlayer::trigger>("trigger")
        .Method<&ButtonSoundPlayer::OnHoverChanged>("OnHoverChanged")
        .Method<&ButtonSoundPlayer::OnPressChanged>("OnPressChanged")
        .Method<&ButtonSoundPlayer::OnActivated>("OnActivated");
}

// ---- CurrencyShortfallBadge

void CurrencyShortfallBadge::Show(Item* item)
{
    // An absent item leaves the sprites with the icon of the last item shown.
    if (!SmallPresent(item))
        return;
    const std::string name = ItemTile::GetCurrencySpriteName(item->GetCost()->Kind);
    // The null test sits in the loop condition, so a missing array means no pass at all; empty
    // slots are skipped one by one.
    for (int32_t i = 0; currencySprites != nullptr && i < currencySprites->GetLength(); ++i)
        if (Toolkit::UISpriteWidget* sprite = (*currencySprites)[i]; SmallPresent(sprite))
            sprite->SetSpriteName(flowtext::Str(name));
}

void CurrencyShortfallBadge::Start()
{
    LanguageManager* language = LanguageManager::Instance;
    // Without a live language manager both variants keep the active state they already have.
    if (!flowtext::IsLive(language))
        return;
    // A missing table counts as not named, which selects the default variant. The table's object
    // name must match exactly.
    const bool isNamed =
        flowtext::IsLive(language->table) && flowtext::Utf8(language->table->get_name()) == kLanguageVariantTable;
    // The two variants get opposite states, so when both are assigned exactly one of them is
    // switched on.
    if (SmallPresent(defaultVariant))
        defaultVariant->SetActive(!isNamed);
    if (SmallPresent(languageVariant))
        languageVariant->SetActive(isNamed);
}

void CurrencyShortfallBadge::DeclareScriptMembers(scripthost::ClassBuilder<CurrencyShortfallBadge>& c)
{
    c.Field<&CurrencyShortfallBadge::currencySprites>("currencySprites")
        .Field<&CurrencyShortfallBadge::defaultVariant>("defaultVariant")
        .Field<&CurrencyShortfallBadge::languageVariant>("languageVariant")
        .Method<&CurrencyShortfallBadge::Show>("Show")
        .Method<&CurrencyShortfallBadge::Start>("Start");
}

// ---- DistanceLabel

void DistanceLabel::Awake()
{
    // Looked up once here to spare a component search in every frame; the result may be absent,
    // which Update tests.
    label = GetComponent<Toolkit::UITextWidget>();
}

void DistanceLabel::Update()
{
    LanguageManager* language = LanguageManager::Instance;
    SlopeGameManager* manager = SlopeGameManager::Live();
    if (!flowtext::IsLive(language) || !flowtext::IsLive(language->table) || manager == nullptr || !SmallPresent(label))
        return;
    // The format is looked up in every Update, so a changed language table shows at the next
    // frame.
    const std::string format = flowtext::Utf8(language->table->Lookup(flowtext::Str(kDistanceFormatKey)));
    // Rounds down, so a metre counts only once completed: 12.9 shows as 12.
    const int32_t metres = ZorvaEngine::Mathf::FloorToInt(manager->distance);
    label->SetText(flowtext::Str(flowtext::FormatOne(format, std::to_string(metres))));
}

void DistanceLabel::DeclareScriptMembers(scripthost::ClassBuilder<DistanceLabel>& c)
{
    c.Field<&DistanceLabel::label>("label", scripthost::kFieldPrivate)
        .Method<&DistanceLabel::Awake>("Awake")
        .Method<&DistanceLabel::Update>("Update");
}

// ---- UpgradeGauge

void UpgradeGauge::Awake()
{
    slider = GetComponent<Toolkit::UIValueSlider>();
}

void UpgradeGauge::Update()
{
    Player* player = Player::current;
    if (!flowtext::IsLive(player) || !SmallPresent(slider))
        return;
    // Zero stands both for a player without the upgrade flag and for a capacity of zero, which
    // must not be divided by. A stat of 30 with a capacity of 40 gives 0.75; the quotient is
    // passed on without clamping.
    float value = 0.0f;
    if (player->GetUpgradeFlag())
        if (const float capacity = player->GetUpgradeValue(); capacity != 0.0f)
            value = player->GetUpgradeStat() / capacity;
    slider->SetValue(value);
}

void UpgradeGauge::DeclareScriptMembers(scripthost::ClassBuilder<UpgradeGauge>& c)
{
    c.Field<&UpgradeGauge::slider>("slider", scripthost::kFieldPrivate)
        .Method<&UpgradeGauge::Awake>("Awake")
        .Method<&UpgradeGauge::Update>("Update");
}

void DeclareSmallWidgetScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<ListenerVolumeFade>();
    m.Enum<ButtonSoundPlayer::Trigger>("", "ButtonSoundPlayer/Trigger", scripthost::GetEnumClass());
    m.Class<ButtonSoundPlayer>();
    m.Class<CurrencyShortfallBadge>();
    m.Class<DistanceLabel>();
    m.Class<UpgradeGauge>();
}
