/*
 * Places its object at points given in view fractions by turning each point into a world position
 * at the object's present depth, then either setting that position or tweening to it. Every
 * conversion first makes sure a camera is known. A play replaces the tween of the play before it
 * and reports its length, so the group can wait for it. The sound element only starts a sound and
 * reports zero seconds.
 */
#include "Game/UI/Screens/ViewportTransitions.h"

#include "Game/Flow/Sound.h"
#include "Game/Tween/GoTween.h"
#include "Game/Tween/TweenRunner.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"

using Toolkit::UIToolkitTools;

void ViewportSlideTransition::FindCamera()
{
    if (!UIToolkitTools::IsPresent(camera))
        camera = UIToolkitTools::CameraForLayer(get_gameObject()->get_layer());
}

ZorvaEngine::Vector3 ViewportSlideTransition::ViewportToWorld(ZorvaEngine::Vector3 viewportPoint)
{
    // The lookup is repeated here because a group snaps its elements hidden when it wakes, which
    // can be before this element's Start has run.
    FindCamera();
    const ZorvaEngine::Vector3 own = get_transform()->get_position();
    // No camera draws the element: it has nothing to convert with and keeps its place.
    if (!UIToolkitTools::IsPresent(camera))
        return own;
    // The z of a viewport point is the distance in front of the camera. An object 10 units away
    // gives 10, and its new place is again 10 units away.
    const float depth = camera->WorldToViewportPoint(own).z;
    return camera->ViewportToWorldPoint(ZorvaEngine::Vector3(viewportPoint.x, viewportPoint.y, depth));
}

float ViewportSlideTransition::SlideTo(ZorvaEngine::Vector3 viewportPoint)
{
    // The earlier tween goes first, or a show started during a hide would leave two tweens writing
    // the same position.
    if (tween != nullptr)
        tween->Destroy();
    tween = nullptr;
    TweenConfig* config = TweenConfig::Create();
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&config));
    // The end point is converted once, when the slide is started, so a camera that moves during
    // the delay or the slide is not followed.
    config->AddPositionProperty(ViewportToWorld(viewportPoint), false);
    config->SetEase(static_cast<GoEase>(kEase));
    config->SetDelay(delay);
    tween = TweenRunner::StartTween(get_transform(), kDuration, config);
    // With a delay of 0.2 the result is 0.5 seconds.
    return kDuration + delay;
}

void ViewportSlideTransition::SnapHidden()
{
    get_transform()->set_position(ViewportToWorld(hiddenViewportPosition));
}

void ViewportSlideTransition::SnapShown()
{
    get_transform()->set_position(ViewportToWorld(shownViewportPosition));
}

float ViewportSlideTransition::PlayHide()
{
    return SlideTo(hiddenViewportPosition);
}

float ViewportSlideTransition::PlayShow()
{
    return SlideTo(shownViewportPosition);
}

void ViewportSlideTransition::DeclareScriptMembers(scripthost::ClassBuilder<ViewportSlideTransition>& c)
{
    c.Field<&ViewportSlideTransition::camera>("camera")
        .Field<&ViewportSlideTransition::tween>("tween", scripthost::kFieldPrivate)
        .Field<&ViewportSlideTransition::delay>("delay")
        .Field<&ViewportSlideTransition::shownViewportPosition>("shownViewportPosition")
        .Field<&ViewportSlideTransition::hiddenViewportPosition>("hiddenViewportPosition")
        .Method<&ViewportSlideTransition::GetCamera>("GetCamera")
        .Method<&ViewportSlideTransition::SetCamera>("SetCamera")
        .Method<&ViewportSlideTransition::GetShownViewportPosition>("GetShownViewportPosition")
        .Method<&ViewportSlideTransition::SetShownViewportPosition>("SetShownViewportPosition")
        .Method<&ViewportSlideTransition::GetHiddenViewportPosition>("GetHiddenViewportPosition")
        .Method<&ViewportSlideTransition::SetHiddenViewportPosition>("SetHiddenViewportPosition")
        .Method<&ViewportSlideTransition::Start>("Start")
        .Method<&ViewportSlideTransition::FindCamera>("FindCamera")
        .Method<&ViewportSlideTransition::ViewportToWorld>("ViewportToWorld");
}

float SoundTransition::PlayHide()
{
    // Without a live sound manager the hide is silent.
    if (SoundManager* sound = SoundManager::Live())
        sound->PlayRandom(hideSounds);
    return 0.0f;
}

float SoundTransition::PlayShow()
{
    if (SoundManager* sound = SoundManager::Live())
        sound->PlayRandom(showSounds);
    return 0.0f;
}

void SoundTransition::DeclareScriptMembers(scripthost::ClassBuilder<SoundTransition>& c)
{
    c.Field<&SoundTransition::showSounds>("showSounds").Field<&SoundTransition::hideSounds>("hideSounds");
}

void DeclareViewportTransitionScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<ViewportSlideTransition>();
    m.Class<SoundTransition>();
}
