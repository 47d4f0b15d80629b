/*
 * Pushes an animated alpha or colour into components that Awake looks up once on the same object.
 * A widget or panel added after Awake is therefore not picked up, and a missing one is skipped.
 */
#include "Game/UI/Toolkit/Tweens/UIAnimatedColors.h"

#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Core/UIWidget.h"

namespace Toolkit
{
void UIAnimatedAlpha::Awake()
{
    targetWidget = GetComponent<UIWidget>();
    targetPanel = GetComponent<UIPanel>();
    // Applies the starting alpha at once, without waiting for the first Update.
    Apply();
}

void UIAnimatedAlpha::Update()
{
    Apply();
}

void UIAnimatedAlpha::Apply()
{
    if (UIToolkitTools::IsPresent(targetWidget))
        targetWidget->SetAlpha(alpha);
    if (UIToolkitTools::IsPresent(targetPanel))
        targetPanel->SetAlpha(alpha);
}

void UIAnimatedAlpha::DeclareScriptMembers(scripthost::ClassBuilder<UIAnimatedAlpha>& c)
{
    using A = UIAnimatedAlpha;
    c.Field<&A::alpha>("alpha")
        .Field<&A::targetWidget>("targetWidget", scripthost::kFieldPrivate)
        .Field<&A::targetPanel>("targetPanel", scripthost::kFieldPrivate)
        .Method<&A::Awake>("Awake")
        .Method<&A::Update>("Update");
}

void UIAnimatedColor::Awake()
{
    targetWidget = GetComponent<UIWidget>();
}

// Writes the colour every frame, so a colour set on the widget by other code lasts only until the
// next Update.
void UIAnimatedColor::Update()
{
    if (UIToolkitTools::IsPresent(targetWidget))
        targetWidget->SetColor(color);
}

void UIAnimatedColor::DeclareScriptMembers(scripthost::ClassBuilder<UIAnimatedColor>& c)
{
    using A = UIAnimatedColor;
    c.Field<&A::color>("color")
        .Field<&A::targetWidget>("targetWidget", scripthost::kFieldPrivate)
        .Method<&A::Awake>("Awake")
        .Method<&A::Update>("Update");
}
} // namespace Toolkit
