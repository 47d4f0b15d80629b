/*
 * Writes localised text or a sprite name into the widget on the same object, and keeps a camera's
 * orthographic size matched to its viewport. In the binding, Start, OnEnable and OnLanguageChanged
 * decide whether to act and leave the writing to Apply, which takes the value from the shared
 * language table and records the language used. The camera part shares no state with the binding:
 * its Start caches two components and its Update feeds their values through FittedSize.
 */
#include "Game/UI/Toolkit/Layout/UILanguageBinding.h"

#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Input/UIInputField.h"
#include "Game/UI/Toolkit/Layout/UILanguageTable.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

namespace Toolkit
{
namespace
{
bool SameLanguage(const scripthost::ManagedString* a, const scripthost::ManagedString* b)
{
    // Two missing names count as the same language, while a missing one differs from any present
    // name, even an empty one.
    if (a == nullptr || b == nullptr)
        return a == b;
    return scripthost::StringToUtf8(a) == scripthost::StringToUtf8(b);
}
bool BindingTextIsEmpty(const scripthost::ManagedString* s)
{
    return s == nullptr || scripthost::StringToUtf8(s).empty();
}
} // namespace

void UILanguageBinding::Start()
{
    // Set before the table test, because OnEnable stays idle until this flag is true.
    bindingStarted = true;
    if (UIToolkitTools::IsPresent(UILanguageTable::GetInstance()))
        Apply();
}

void UILanguageBinding::OnEnable()
{
    // An enabling before Start does nothing here, since Start applies the value itself; a later
    // one picks up a language loaded while the object was disabled.
    if (bindingStarted && UIToolkitTools::IsPresent(UILanguageTable::GetInstance()))
        Apply();
}

void UILanguageBinding::OnLanguageChanged(scripthost::ManagedObject* argument)
{
    // An argument that is null or not a language table casts to null and is ignored. The name
    // comparison avoids a second Apply when Start or OnEnable has already used the table's active
    // language.
    auto* table = dynamic_cast<UILanguageTable*>(argument);
    if (table != nullptr && !SameLanguage(appliedLanguage, table->activeLanguage))
        Apply();
}

void UILanguageBinding::Apply()
{
    UILanguageTable* table = UILanguageTable::GetInstance();
    auto* widget = GetComponent<UIWidget>();
    auto* label = dynamic_cast<UITextWidget*>(widget);
    auto* sprite = dynamic_cast<UISpriteWidget*>(widget);
    // Without a key, the label's own text becomes the key, but only before a language has been
    // recorded: afterwards the label may hold a translation, which would not serve as a key.
    if (BindingTextIsEmpty(appliedLanguage) && BindingTextIsEmpty(textKey) && label != nullptr)
        textKey = label->GetText();
    // With a table the value is its Lookup result, which is the key itself when there is no entry;
    // without a table the key is used unchanged.
    scripthost::ManagedString* value = scripthost::NewStringFromUtf8("");
    if (!BindingTextIsEmpty(textKey) && UIToolkitTools::IsPresent(table))
        value = table->Lookup(textKey);
    else if (!BindingTextIsEmpty(textKey))
        value = textKey;
    if (label != nullptr)
    {
        // A field's label shows the field's text; the binding gives it the placeholder the field shows while
        // empty. The field initialises first (which takes the label's text as its placeholder), so that the
        // looked-up text is not replaced later, and shows the new placeholder at once.
        auto* field = label->get_gameObject()->GetComponent<UIInputField>();
        // Only the label the field itself displays through is treated this way; another label
        // beside an input field gets its text directly.
        if (UIToolkitTools::IsPresent(field) && field->textLabel == label)
        {
            field->RefreshLabel();
            field->placeholderText = value;
            field->RefreshLabel();
        }
        else
            label->SetText(value);
    }
    else if (sprite != nullptr)
    {
        sprite->SetSpriteName(value);
        sprite->SnapToPixels();
    }
    // Recorded last, for OnLanguageChanged to compare with the table's language at the next
    // message.
    appliedLanguage = UIToolkitTools::IsPresent(table) ? table->activeLanguage : nullptr;
}

void UILanguageBinding::DeclareScriptMembers(scripthost::ClassBuilder<UILanguageBinding>& c)
{
    c.Field<&UILanguageBinding::textKey>("textKey")
        .Field<&UILanguageBinding::appliedLanguage>("appliedLanguage", scripthost::kFieldPrivate)
        .Field<&UILanguageBinding::bindingStarted>("bindingStarted", scripthost::kFieldPrivate)
        .Method<&UILanguageBinding::Start>("Start")
        .Method<&UILanguageBinding::OnEnable>("OnEnable")
        .Method<&UILanguageBinding::OnLanguageChanged>("OnLanguageChanged")
        .Method<&UILanguageBinding::Apply>("Apply");
}

// ---- UICameraHeightFitter -------------------------------------------------------------------------------

float UICameraHeightFitter::FittedSize(float viewportY, float viewportHeight, float screenHeight, float scaleY)
{
    // The viewport's offset cancels out and half its pixel height remains. For y 0.25, height 0.5,
    // a 1080 pixel screen and scale 1, the edges are 270 and 810 and the size is 270, so 540 units
    // cover 540 pixels.
    const float bottom = viewportY * screenHeight;
    const float top = (viewportY + viewportHeight) * screenHeight;
    return (top - bottom) * 0.5f * scaleY;
}

void UICameraHeightFitter::Start()
{
    fittedCamera = GetComponent<ZorvaEngine::Camera>();
    ownTransform = get_transform();
    if (UIToolkitTools::IsPresent(fittedCamera))
        fittedCamera->set_orthographic(true);
}

void UICameraHeightFitter::Update()
{
    if (!UIToolkitTools::IsPresent(fittedCamera) || !UIToolkitTools::IsPresent(ownTransform))
        return;
    // Read afresh each frame, so a changed viewport, screen height or object scale is followed
    // without any notification.
    const ZorvaEngine::Rect r = fittedCamera->get_rect();
    const float size = FittedSize(r.get_y(), r.get_height(), static_cast<float>(ZorvaEngine::Screen::get_height()),
                                  ownTransform->get_lossyScale().y);
    // The tolerant comparison keeps tiny rounding differences from causing a write.
    if (!ZorvaEngine::Mathf::Approximately(fittedCamera->get_orthographicSize(), size))
        fittedCamera->set_orthographicSize(size);
}

void UICameraHeightFitter::DeclareScriptMembers(scripthost::ClassBuilder<UICameraHeightFitter>& c)
{
    c.Field<&UICameraHeightFitter::fittedCamera>("fittedCamera", scripthost::kFieldPrivate)
        .Field<&UICameraHeightFitter::ownTransform>("ownTransform", scripthost::kFieldPrivate)
        .Method<&UICameraHeightFitter::Start>("Start")
        .Method<&UICameraHeightFitter::Update>("Update");
}
} // namespace Toolkit
