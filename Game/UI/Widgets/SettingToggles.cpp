/*
 * Runs both sound switches through one shared flow of click and display, while the derived classes
 * only read and write their own switch in the sound manager. A click writes the opposite of the
 * value just read and then reads again to show it, so the display follows the manager's answer.
 */
#include "Game/UI/Widgets/SettingToggles.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/Sound.h"

namespace
{
void ShowEach(scripthost::ArrayOf<ZorvaEngine::GameObject*>* objects, SettingToggle& toggle, bool whenOn)
{
    // A missing list ends the loop at once, and empty or destroyed entries are skipped. With the
    // setting on, on-objects receive true and off-objects false.
    for (int32_t i = 0; objects != nullptr && i < objects->GetLength(); ++i)
        if (ZorvaEngine::GameObject* object = (*objects)[i]; flowtext::IsLive(object))
            object->SetActive(toggle.GetValue() == whenOn);
}
} // namespace

void SettingToggle::Refresh()
{
    ShowEach(onObjects, *this, true);
    ShowEach(offObjects, *this, false);
}

void SettingToggle::Start()
{
    Refresh();
}

void SettingToggle::OnActivated()
{
    // Without a sound manager, GetValue gives true, the write of false is dropped, and the refresh
    // reads true again.
    SetValue(!GetValue());
    Refresh();
}

void SettingToggle::DeclareScriptMembers(scripthost::ClassBuilder<SettingToggle>& c)
{
    c.Field<&SettingToggle::onObjects>("onObjects")
        .Field<&SettingToggle::offObjects>("offObjects")
        .Method<&SettingToggle::SetValue>("SetValue")
        .Method<&SettingToggle::GetValue>("GetValue")
        .Method<&SettingToggle::Refresh>("Refresh")
        .Method<&SettingToggle::Start>("Start")
        .Method<&SettingToggle::OnActivated>("OnActivated");
}

void MusicToggle::SetValue(bool value)
{
    if (SoundManager* sound = SoundManager::Live())
        sound->SetMusicOn(value);
}

bool MusicToggle::GetValue()
{
    SoundManager* sound = SoundManager::Live();
    return sound == nullptr || sound->IsMusicOn();
}

void SoundToggle::SetValue(bool value)
{
    if (SoundManager* sound = SoundManager::Live())
        sound->SetSoundOn(value);
}

bool SoundToggle::GetValue()
{
    SoundManager* sound = SoundManager::Live();
    return sound == nullptr || sound->IsSoundOn();
}

void DeclareSettingToggleScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<SettingToggle>();
    m.Class<MusicToggle>();
    m.Class<SoundToggle>();
}
