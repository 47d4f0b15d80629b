/*
 * Runs a hint once per screen object: the first show starts a coroutine that waits two seconds of
 * game time, then calls back into the screen to recolour the shared material and hide the hint
 * element. The coroutine reaches the screen through its owner field, which must be set before it
 * starts.
 */
#include "Game/UI/Screens/HintScreen.h"

#include "Game/Flow/GameEnumerator.h"
#include "Game/UI/Screens/ScreenSupport.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

namespace
{
// The timed hint: the wait in game time, then the hint's end.
class HintScreenTimedHint : public GameEnumerator
{
    ZORVA_SCRIPT_CLASS(HintScreenTimedHint, GameEnumerator, "", "HintScreen/<ShowHint>c__Iterator0")
  public:
    HintScreen* owner = nullptr;
    static void DeclareScriptMembers(scripthost::ClassBuilder<HintScreenTimedHint>& c)
    {
        c.Field<&HintScreenTimedHint::owner>("<>f__this", scripthost::kFieldPrivate);
    }

  protected:
    // The first call, with 0, yields the wait and returns 1 as the next position; the call after
    // the wait ends the hint and finishes.
    int32_t Step(int32_t from) override
    {
        if (from == 0)
        {
            current = ZorvaEngine::WaitForSeconds::Create(HintScreen::kHintSeconds);
            return 1;
        }
        current = nullptr;
        // The screen can be destroyed during the wait, so it is tested again here.
        if (screens::Present(owner))
            owner->EndHint();
        return kFinished;
    }
};
} // namespace

void HintScreen::OnShow()
{
    MenuScreen::OnShow();
    if (hintStarted)
        return;
    // Set before the coroutine starts, so a second show during the wait does not start another.
    hintStarted = true;
    auto* body = scripthost::Heap::New<HintScreenTimedHint>(&scripthost::ClassOf<HintScreenTimedHint>());
    body->owner = this;
    // Until StartCoroutine takes the enumerator, only this local points to it; the root keeps a
    // collection from freeing it.
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&body));
    StartCoroutine(body);
}

void HintScreen::EndHint()
{
    if (screens::Present(hintMaterial))
        hintMaterial->set_color(screenColor);
    if (screens::Present(hintElement))
        hintElement->SetActive(false);
}

void HintScreen::DeclareScriptMembers(scripthost::ClassBuilder<HintScreen>& c)
{
    c.Field<&HintScreen::screenColor>("screenColor")
        .Field<&HintScreen::hintElement>("hintElement")
        .Field<&HintScreen::hintMaterial>("hintMaterial")
        .Field<&HintScreen::hintStarted>("hintStarted", scripthost::kFieldPrivate)
        .Method<&HintScreen::OnShow>("OnShow")
        .Method<&HintScreen::EndHint>("EndHint");
}

void DeclareHintScreenScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<HintScreen>();
    m.Class<HintScreenTimedHint>();
}
