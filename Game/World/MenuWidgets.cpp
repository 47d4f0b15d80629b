/*
 * Gives menus a two-way visibility switch and a tinted, scaled model. Both widgets keep their
 * setting in a field and push it to the engine objects in a separate step, Refresh or ApplyTint,
 * which skips objects that are not live.
 */
#include "Game/World/MenuWidgets.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/HierarchyUtils.h"
#include "Game/Flow/Sound.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

void StateToggle::SetState(bool on)
{
    // Stored first because Refresh reads the field, not the argument.
    state = on;
    Refresh();
}

void StateToggle::Refresh()
{
    if (flowtext::IsLive(onObject))
        onObject->SetActive(state);
    if (flowtext::IsLive(offObject))
        offObject->SetActive(!state);
}

void StateToggle::PlaySound()
{
    if (SoundManager* manager = SoundManager::Live())
        manager->Play(sound);
}

ZorvaEngine::GameObject* StateToggle::SpawnChild()
{
    return flowtext::IsLive(childPrefab) ? HierarchyUtils::InstantiateChild(childPrefab, get_transform()) : nullptr;
}

void StateToggle::DeclareScriptMembers(scripthost::ClassBuilder<StateToggle>& c)
{
    c.Field<&StateToggle::onObject>("onObject")
        .Field<&StateToggle::offObject>("offObject")
        .Field<&StateToggle::childPrefab>("childPrefab")
        .Field<&StateToggle::sound>("sound")
        .Field<&StateToggle::state>("state")
        .Method<&StateToggle::GetState>("GetState")
        .Method<&StateToggle::SetState>("SetState")
        .Method<&StateToggle::Refresh>("Refresh")
        .Method<&StateToggle::PlaySound>("PlaySound")
        .Method<&StateToggle::SpawnChild>("SpawnChild");
}

void TintedModel::Start()
{
    // Must come before ApplyTint, which does nothing without a live renderer. It replaces any
    // renderer the data supplied.
    modelRenderer = GetComponent<ZorvaEngine::Renderer>();
    ApplyTint();
    // Sets the local scale outright, so a scale the object had before is lost, not multiplied.
    get_transform()->set_localScale(ZorvaEngine::Vector3(scale, scale, scale));
}

void TintedModel::SetTint(ZorvaEngine::Color colour)
{
    if (!flowtext::IsLive(modelRenderer))
        return;
    // Reached only with a live renderer, so a colour refused above is not remembered, and Start
    // then applies the tint already stored.
    tint = colour;
    ApplyTint();
}

void TintedModel::ApplyTint()
{
    if (!flowtext::IsLive(modelRenderer))
        return;
    if (ZorvaEngine::Material* material = modelRenderer->get_material(); flowtext::IsLive(material))
        material->SetColor(flowtext::Str(kColourProperty), tint);
}

void TintedModel::DeclareScriptMembers(scripthost::ClassBuilder<TintedModel>& c)
{
    c.Field<&TintedModel::modelRenderer>("modelRenderer")
        .Field<&TintedModel::tint>("tint")
        .Field<&TintedModel::scale>("scale")
        .Method<&TintedModel::Start>("Start")
        .Method<&TintedModel::SetTint>("SetTint");
}

void DeclareMenuWidgetScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<StateToggle>();
    m.Class<TintedModel>();
}
