/*
 * Keeps a coin label in step with the manager's coin event and shows it for a limited time. The
 * event handler writes the text, shows the group and sets `remaining`, which Update runs down
 * until it hides the group. Subscribe and Unsubscribe bracket the label's life and share the
 * manager, the token and the subscribed flag.
 */
#include "Game/UI/Screens/RunCoinsLabel.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/UI/Screens/ScreenSupport.h"
#include "Game/UI/Screens/Transitions.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Widgets/CountFormat.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

void RunCoinsLabel::Subscribe()
{
    SlopeGameManager* manager = SlopeGameManager::Live();
    // A second call adds no second handler. Without a live manager nothing is stored, so a later
    // call can still succeed.
    if (manager == nullptr || m_Subscribed)
        return;
    m_Manager = manager;
    // The handler captures this label, so it must be removed by its token before the label goes
    // away.
    m_Token = manager->CoinsChanged.Add([this](int32_t count) { OnRunCoinsChanged(count); });
    m_Subscribed = true;
}

void RunCoinsLabel::Unsubscribe()
{
    if (!m_Subscribed)
        return;
    // The manager may be gone already (its event with it).
    if (flowtext::IsLive(m_Manager))
        m_Manager->CoinsChanged.Remove(m_Token);
    m_Subscribed = false;
    m_Manager = nullptr;
}

void RunCoinsLabel::OnRunCoinsChanged(int32_t count)
{
    if (screens::Present(label))
        label->SetText(flowtext::Str(widgets::FormatCount(count)));
    // A count of 0 updates the text but neither shows the group nor extends a countdown already
    // running.
    if (count == 0)
        return;
    if (screens::Present(group))
        group->Show();
    // Set, not added: with 2 seconds, changes at 0 s and 1.5 s hide the label at about 3.5 s.
    remaining = showDuration;
}

void RunCoinsLabel::Update()
{
    // Makes the hide happen once per countdown: 0.01 s left minus a 0.02 s frame gives -0.01 and
    // hides, and the next frame returns here.
    if (remaining <= 0.0f)
        return;
    remaining -= ZorvaEngine::Time::get_deltaTime();
    if (remaining <= 0.0f && screens::Present(group))
        group->Hide();
}

void RunCoinsLabel::DeclareScriptMembers(scripthost::ClassBuilder<RunCoinsLabel>& c)
{
    c.Field<&RunCoinsLabel::label>("label")
        .Field<&RunCoinsLabel::group>("group")
        .Field<&RunCoinsLabel::showDuration>("showDuration")
        .Field<&RunCoinsLabel::remaining>("remaining", scripthost::kFieldPrivate)
        .Method<&RunCoinsLabel::OnRunCoinsChanged>("OnRunCoinsChanged")
        .Method<&RunCoinsLabel::RestartTimer>("RestartTimer")
        .Method<&RunCoinsLabel::Update>("Update")
        .Method<&RunCoinsLabel::Start>("Start")
        .Method<&RunCoinsLabel::OnDestroy>("OnDestroy");
}

void DeclareRunCoinsLabelScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<RunCoinsLabel>();
}
