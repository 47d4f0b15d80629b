/*
 * Answers pointer notifications by passing them on, swapping a sprite or playing a sound.
 * DeclareScriptMembers binds the handlers to notice names, which is how a message sent by name
 * finds them. The relay's handlers end in Relay and the sound's handlers in PlayWhen, so each of
 * these two has one place for its conditions. The sprite button stores no hover or press state:
 * RefreshSprite reads the collider and the input camera afresh each time. StartUp searches for a
 * sprite widget when none is assigned, and until one is found the button shows nothing.
 */
#include "Game/UI/Toolkit/Controls/UIPointerResponders.h"

#include "Game/UI/Toolkit/Controls/ValueControlLiterals.h"
#include "Game/UI/Toolkit/Controls/ValueControlSupport.h"
#include "Game/UI/Toolkit/Input/UICamera.h"
#include "Game/UI/Toolkit/Input/UINotificationNames.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"

namespace Toolkit
{
namespace api = ZorvaEngine;
using ValueControls::Boxed;
using ValueControls::Present;

// ---- UINoticeRelay ----------------------------------------------------------------------------------------

void UINoticeRelay::Relay(bool flag, const char* notice, scripthost::ManagedObject* argument, bool hasArgument)
{
    // Flag and target are tested on every notice, so both can be changed while the scene runs. A
    // relay without a target stays silent.
    if (!flag || !Present(relayTarget))
        return;
    // hasArgument is separate from the pointer because null can be a real argument: a null text
    // still goes out through the form with an argument. A target without a matching handler is
    // accepted.
    if (hasArgument)
        relayTarget->SendMessage(ValueControls::Text(notice), argument, api::DontRequireReceiver);
    else
        relayTarget->SendMessage(ValueControls::Text(notice), api::DontRequireReceiver);
}

// The value is boxed because the message carries an object. Boxing happens before Relay looks at
// the flag, so it also takes place when hover is not relayed.
void UINoticeRelay::OnHoverChanged(bool over)
{
    Relay(relayHover, Notice::HoverChanged, Boxed(over), true);
}

void UINoticeRelay::OnPressChanged(bool pressed)
{
    Relay(relayPress, Notice::PressChanged, Boxed(pressed), true);
}

void UINoticeRelay::OnActivated()
{
    // The notice has no value, so hasArgument is false and the null is not sent along.
    Relay(relayActivated, Notice::Activated, nullptr, false);
}

void UINoticeRelay::OnDoubleActivated()
{
    Relay(relayDoubleActivated, Notice::DoubleActivated, nullptr, false);
}

void UINoticeRelay::OnSelectionChanged(bool selected)
{
    Relay(relaySelection, Notice::SelectionChanged, Boxed(selected), true);
}

void UINoticeRelay::OnDragDelta(api::Vector2 delta)
{
    Relay(relayDrag, Notice::DragDelta, Boxed(delta), true);
}

void UINoticeRelay::OnDropReceived(api::GameObject* dragged)
{
    // The dragged object is passed as it is, without boxing, since it is already a script object.
    Relay(relayDrop, Notice::DropReceived, dragged, true);
}

void UINoticeRelay::OnTextEntered(scripthost::ManagedString* text)
{
    Relay(relayText, Notice::TextEntered, text, true);
}

void UINoticeRelay::OnExtraNotice()
{
    // The name comes from the same constant that registers this handler below, so the target
    // receives the notice under the name it had here.
    Relay(relayExtra, ExtraNoticeName, nullptr, false);
}

void UINoticeRelay::OnWheelScrolled(float delta)
{
    Relay(relayWheel, Notice::WheelScrolled, Boxed(delta), true);
}

void UINoticeRelay::DeclareScriptMembers(scripthost::ClassBuilder<UINoticeRelay>& c)
{
    using T = UINoticeRelay;
    // The handlers are registered under the names that Relay sends. A target may therefore carry
    // another relay that passes the notice on in turn, so relays must not form a ring.
    c.Field<&T::relayTarget>("relayTarget")
        .Field<&T::relayHover>("relayHover")
        .Field<&T::relayPress>("relayPress")
        .Field<&T::relayActivated>("relayActivated")
        .Field<&T::relayDoubleActivated>("relayDoubleActivated")
        .Field<&T::relaySelection>("relaySelection")
        .Field<&T::relayDrag>("relayDrag")
        .Field<&T::relayDrop>("relayDrop")
        .Field<&T::relayText>("relayText")
        .Field<&T::relayExtra>("relayExtra")
        .Field<&T::relayWheel>("relayWheel")
        .Method<&T::OnHoverChanged>(Notice::HoverChanged)
        .Method<&T::OnPressChanged>(Notice::PressChanged)
        .Method<&T::OnActivated>(Notice::Activated)
        .Method<&T::OnDoubleActivated>(Notice::DoubleActivated)
        .Method<&T::OnSelectionChanged>(Notice::SelectionChanged)
        .Method<&T::OnDragDelta>(Notice::DragDelta)
        .Method<&T::OnDropReceived>(Notice::DropReceived)
        .Method<&T::OnTextEntered>(Notice::TextEntered)
        .Method<&T::OnExtraNotice>(ExtraNoticeName)
        .Method<&T::OnWheelScrolled>(Notice::WheelScrolled);
}

// ---- UISpriteSwapButton -----------------------------------------------------------------------------------

namespace
{
// Finds the collider that stands for the button's usability. A missing component and one of
// another type both come back as null, so callers need one test.
api::Collider* SwapCollider(api::MonoBehaviour* button)
{
    auto* collider = dynamic_cast<api::Collider*>(button->get_collider());
    return Present(collider) ? collider : nullptr;
}
} // namespace

bool UISpriteSwapButton::GetIsUsable()
{
    api::Collider* collider = SwapCollider(this);
    return collider != nullptr && collider->get_enabled();
}

void UISpriteSwapButton::SetIsUsable(bool value)
{
    api::Collider* collider = SwapCollider(this);
    // Leaving early when the flag already matches keeps the sprite as it is, for example a pressed
    // sprite. Without a collider the call has no effect.
    if (collider == nullptr || collider->get_enabled() == value)
        return;
    collider->set_enabled(value);
    RefreshSprite();
}

void UISpriteSwapButton::StartUp()
{
    if (!Present(targetSprite))
    {
        // An assigned sprite is kept; the search runs only when there is none. A failed search is
        // stored as a plain null.
        targetSprite = GetComponentInChildren<UISpriteWidget>();
        if (!Present(targetSprite))
            targetSprite = nullptr;
    }
    RefreshSprite();
}

// Expects a present targetSprite, which the callers check first. Snapping comes after the name, so
// it works on the new sprite.
void UISpriteSwapButton::Show(scripthost::ManagedString* spriteName)
{
    targetSprite->SetSpriteName(spriteName);
    targetSprite->SnapToPixels();
}

void UISpriteSwapButton::RefreshSprite()
{
    if (!Present(targetSprite))
        return;
    // Usability is tested first, so an unusable button shows its disabled sprite even while it has
    // the highlight.
    if (!GetIsUsable())
        Show(disabledSpriteName);
    else
        Show(UICamera::HasHighlight(get_gameObject()) ? hoverSpriteName : idleSpriteName);
}

void UISpriteSwapButton::OnHoverChanged(bool over)
{
    // An unusable button ignores hover and so keeps its disabled sprite.
    if (GetIsUsable() && Present(targetSprite))
        Show(over ? hoverSpriteName : idleSpriteName);
}

void UISpriteSwapButton::OnPressChanged(bool pressed)
{
    // Without a sprite widget on the object or below it there is nothing to show.
    if (!Present(targetSprite))
        return;
    // The release asks RefreshSprite instead of assuming a state: still highlighted gives the
    // hover sprite, otherwise the idle one.
    if (pressed)
        Show(pressedSpriteName);
    else
        RefreshSprite();
}

void UISpriteSwapButton::DeclareScriptMembers(scripthost::ClassBuilder<UISpriteSwapButton>& c)
{
    using T = UISpriteSwapButton;
    c.Field<&T::targetSprite>("targetSprite")
        .Field<&T::idleSpriteName>("idleSpriteName")
        .Field<&T::hoverSpriteName>("hoverSpriteName")
        .Field<&T::pressedSpriteName>("pressedSpriteName")
        .Field<&T::disabledSpriteName>("disabledSpriteName")
        .Property<&T::GetIsUsable, &T::SetIsUsable>("isUsable")
        .Method<&T::StartUp>("StartUp")
        .Method<&T::RefreshSprite>("RefreshSprite")
        .Method<&T::Start>("Start")
        .Method<&T::OnHoverChanged>(Notice::HoverChanged)
        .Method<&T::OnPressChanged>(Notice::PressChanged);
}

// ---- UIClickSound -----------------------------------------------------------------------------------------

void UIClickSound::PlayWhen(bool matches)
{
    // Disabling the component mutes it, even when the event matches.
    if (matches && get_enabled())
        UIToolkitTools::PlayClip(clip, volume, pitch);
}

void UIClickSound::OnHoverChanged(bool over)
{
    // One handler serves both directions. With HoverLeave chosen, over = true matches neither half
    // and over = false matches the second.
    PlayWhen((over && soundTrigger == Trigger::HoverEnter) || (!over && soundTrigger == Trigger::HoverLeave));
}

void UIClickSound::OnPressChanged(bool pressed)
{
    PlayWhen((pressed && soundTrigger == Trigger::Press) || (!pressed && soundTrigger == Trigger::Release));
}

void UIClickSound::OnActivated()
{
    PlayWhen(soundTrigger == Trigger::Activated);
}

void UIClickSound::DeclareScriptMembers(scripthost::ClassBuilder<UIClickSound>& c)
{
    using T = UIClickSound;
    c.Field<&T::clip>("clip")
        .Field<&T::soundTrigger>("soundTrigger")
        .Field<&T::volume>("volume")
        .Field<&T::pitch>("pitch")
        .Method<&T::OnHoverChanged>(Notice::HoverChanged)
        .Method<&T::OnPressChanged>(Notice::PressChanged)
        .Method<&T::OnActivated>(Notice::Activated);
}

void DeclarePointerResponderClasses(scripthost::ModuleBuilder& m)
{
    // The enum is registered before UIClickSound, whose soundTrigger field has this type.
    m.Enum<UIClickSound::Trigger>("Toolkit", "UIClickSound/Trigger", scripthost::GetEnumClass());
    m.Class<UINoticeRelay>();
    m.Class<UISpriteSwapButton>();
    m.Class<UIClickSound>();
}
} // namespace Toolkit
