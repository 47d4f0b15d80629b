#include "Game/UI/Toolkit/Controls/UIPersistedChoice.h"

#include "Game/UI/Toolkit/Controls/UIPopupMenu.h"
#include "Game/UI/Toolkit/Controls/UIToggleSwitch.h"
#include "Game/UI/Toolkit/Controls/ValueControlLiterals.h"
#include "Game/UI/Toolkit/Controls/ValueControlSupport.h"
#include "Game/UI/Toolkit/Input/UICallback.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

#include <string>

namespace Toolkit
{
namespace api = ZorvaEngine;
using ValueControls::IsEmpty;
using ValueControls::Present;

scripthost::ManagedString* UIPersistedChoice::EffectiveKey()
{
    if (!IsEmpty(keyName))
        return keyName;
    return scripthost::NewStringFromUtf8(std::string(SavedOptionKeyPrefix) +
                                         scripthost::StringToUtf8(get_gameObject()->get_name()));
}

void UIPersistedChoice::Awake()
{
    popupList = GetComponent<UIPopupMenu>();
    if (!Present(popupList))
        popupList = nullptr;
    toggle = GetComponent<UIToggleSwitch>();
    if (!Present(toggle))
        toggle = nullptr;
    popupHandler = UICallbackFunction::Create([](scripthost::ManagedObject* target)
                                              { static_cast<UIPersistedChoice*>(target)->SaveSelection(); },
                                              this, "SaveSelection");
    toggleHandler = UICallbackFunction::Create([](scripthost::ManagedObject* target)
                                               { static_cast<UIPersistedChoice*>(target)->SaveState(); },
                                               this, "SaveState");
}

void UIPersistedChoice::OnEnable()
{
    if (popupList != nullptr)
        UICallback::AddFunction(popupList->GetChangeCallbacks(), popupHandler);
    if (toggle != nullptr)
        UICallback::AddFunction(toggle->GetChangeCallbacks(), toggleHandler);

    scripthost::ManagedString* key = EffectiveKey();
    if (popupList != nullptr)
    {
        scripthost::ManagedString* stored = api::PlayerPrefs::GetString(key);
        if (!IsEmpty(stored))
            popupList->SetValue(stored);
        return;
    }
    if (toggle != nullptr)
    {
        toggle->SetValue(api::PlayerPrefs::GetInt(key, 1) != 0);
        return;
    }
    const std::string stored = scripthost::StringToUtf8(api::PlayerPrefs::GetString(key));
    scripthost::ManagedArray* toggles = get_gameObject()->GetComponentsInChildren<UIToggleSwitch>(true);
    for (int32_t i = 0; i < toggles->GetLength(); ++i)
        if (auto* t = UIToolkitTools::ElementOf<UIToggleSwitch>(toggles, i); Present(t))
            t->SetValue(scripthost::StringToUtf8(t->get_gameObject()->get_name()) == stored);
}

void UIPersistedChoice::OnDisable()
{
    if (toggle != nullptr && Present(toggle))
        UICallback::RemoveFunction(toggle->GetChangeCallbacks(), toggleHandler);
    if (popupList != nullptr && Present(popupList))
        UICallback::RemoveFunction(popupList->GetChangeCallbacks(), popupHandler);
    if (popupList != nullptr || toggle != nullptr)
        return;
    scripthost::ManagedArray* toggles = get_gameObject()->GetComponentsInChildren<UIToggleSwitch>(true);
    for (int32_t i = 0; i < toggles->GetLength(); ++i)
    {
        auto* t = UIToolkitTools::ElementOf<UIToggleSwitch>(toggles, i);
        if (Present(t) && t->GetValue())
        {
            api::PlayerPrefs::SetString(EffectiveKey(), t->get_gameObject()->get_name());
            return;
        }
    }
}

void UIPersistedChoice::SaveSelection()
{
    if (UIPopupMenu* menu = UIPopupMenu::current; menu != nullptr)
        api::PlayerPrefs::SetString(EffectiveKey(), menu->GetValue());
}

void UIPersistedChoice::SaveState()
{
    if (UIToggleSwitch* changed = UIToggleSwitch::current; changed != nullptr)
        api::PlayerPrefs::SetInt(EffectiveKey(), changed->GetValue() ? 1 : 0);
}

void UIPersistedChoice::DeclareScriptMembers(scripthost::ClassBuilder<UIPersistedChoice>& c)
{
    using T = UIPersistedChoice;
    constexpr uint32_t kPrivate = scripthost::kFieldPrivate;
    c.Field<&T::keyName>("keyName")
        .Field<&T::popupList>("popupList", kPrivate)
        .Field<&T::toggle>("toggle", kPrivate)
        .Field<&T::popupHandler>("popupHandler", kPrivate | scripthost::kFieldNotSerialized)
        .Field<&T::toggleHandler>("toggleHandler", kPrivate | scripthost::kFieldNotSerialized)
        .Method<&T::Awake>("Awake")
        .Method<&T::OnEnable>("OnEnable")
        .Method<&T::OnDisable>("OnDisable")
        .Method<&T::SaveSelection>("SaveSelection")
        .Method<&T::SaveState>("SaveState");
}

void DeclarePersistedChoiceClasses(scripthost::ModuleBuilder& m)
{
    m.Class<UIPersistedChoice>();
}
} // namespace Toolkit
