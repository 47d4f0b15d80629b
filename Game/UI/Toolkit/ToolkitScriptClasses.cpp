/*
 * Registers the toolkit's types with the script module through one builder. Plain classes go
 * through m.Class, enums and static classes get their script names spelled out here, and each list
 * element type has a declaration of its own. Larger families are delegated to functions that take
 * the same builder, such as DeclareAnimationPlayerClasses, which registers three enums and the
 * player class. The name strings are what the types are called on the script side, and several
 * differ from the C++ names beside them.
 */
#include "Game/UI/Toolkit/ToolkitScriptClasses.h"

#include "Game/UI/Toolkit/Controls/UIButtonActions.h"
#include "Game/UI/Toolkit/Controls/UIButtonFeedback.h"
#include "Game/UI/Toolkit/Controls/UILayoutTable.h"
#include "Game/UI/Toolkit/Controls/UIPersistedChoice.h"
#include "Game/UI/Toolkit/Controls/UIPlayTriggers.h"
#include "Game/UI/Toolkit/Controls/UIPointerResponders.h"
#include "Game/UI/Toolkit/Controls/UIPopupMenu.h"
#include "Game/UI/Toolkit/Controls/UIScrollArea.h"
#include "Game/UI/Toolkit/Controls/UIToggleSwitch.h"
#include "Game/UI/Toolkit/Controls/UIValueSlider.h"
#include "Game/UI/Toolkit/Core/GrowableList.h"
#include "Game/UI/Toolkit/Core/UIDrawBatch.h"
#include "Game/UI/Toolkit/Core/UIGeometryBuffer.h"
#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Core/UIRealClock.h"
#include "Game/UI/Toolkit/Core/UIToolkitMath.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Core/UIWidget.h"
#include "Game/UI/Toolkit/Examples/ExampleClasses.h"
#include "Game/UI/Toolkit/Input/UICallback.h"
#include "Game/UI/Toolkit/Input/UICamera.h"
#include "Game/UI/Toolkit/Input/UIEventHooks.h"
#include "Game/UI/Toolkit/Input/UIInputField.h"
#include "Game/UI/Toolkit/Layout/LayoutBehaviourClasses.h"
#include "Game/UI/Toolkit/Layout/UILanguageBinding.h"
#include "Game/UI/Toolkit/Layout/UILanguageTable.h"
#include "Game/UI/Toolkit/Layout/UIRootScaler.h"
#include "Game/UI/Toolkit/Tweens/SpringPosition.h"
#include "Game/UI/Toolkit/Tweens/UIAnimatedColors.h"
#include "Game/UI/Toolkit/Tweens/UIAnimationPlayer.h"
#include "Game/UI/Toolkit/Tweens/UITweenKinds.h"
#include "Game/UI/Toolkit/Widgets/UIBitmapFont.h"
#include "Game/UI/Toolkit/Widgets/UIFontAsset.h"
#include "Game/UI/Toolkit/Widgets/UISpriteAtlas.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextTools.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextureWidget.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"

namespace
{
// Declares a class that has only static members on the script side. T cannot be deduced from the
// arguments, so the call must name it, and T must provide a static DeclareScriptMembers that
// accepts the declaration.
template <class T> void DeclareStaticClass(scripthost::ModuleBuilder& m, const char* name)
{
    // Abstract and sealed together are how .NET metadata marks a static class: it can be neither
    // instantiated nor derived from.
    constexpr uint32_t kStaticClass = scripthost::kClassAbstract | scripthost::kClassSealed;
    auto declaration =
        m.Declaration<T>("Toolkit", name, &scripthost::ClassOf<scripthost::ManagedObject>(), kStaticClass);
    // The members are added to the declaration just made, so this has to come after it.
    T::DeclareScriptMembers(declaration);
}
} // namespace

void RegisterToolkitClasses(scripthost::ModuleBuilder& m)
{
    using namespace Toolkit;
    // A generic list is registered once per element type, under the .NET form of its name: the
    // backtick and 1 stand for one type parameter, and the brackets hold the element. The template
    // argument and the text in the brackets must be kept in step by hand, since the compiler does
    // not compare them.
    DeclareGrowableListClass<ZorvaEngine::Vector2>(m, "GrowableList`1[Vector2]");
    DeclareGrowableListClass<ZorvaEngine::Vector3>(m, "GrowableList`1[Vector3]");
    DeclareGrowableListClass<ZorvaEngine::Vector4>(m, "GrowableList`1[Vector4]");
    DeclareGrowableListClass<ZorvaEngine::Color>(m, "GrowableList`1[Color]");
    DeclareGrowableListClass<ZorvaEngine::Color32>(m, "GrowableList`1[Color32]");
    // Lists of objects hold pointers in C++, while the script name gives the bare class, without
    // the asterisk.
    DeclareGrowableListClass<UIDrawBatch*>(m, "GrowableList`1[UIDrawBatch]");
    DeclareGrowableListClass<UIWidget*>(m, "GrowableList`1[UIWidget]");
    DeclareGrowableListClass<UIPanel*>(m, "GrowableList`1[UIPanel]");
    // A slash in a name marks a nested type, here ClipMode inside UIDrawBatch. The C++ enum need
    // not be nested to match: PivotPoint on the next line stands alone in C++ but belongs to
    // UIWidget in scripts.
    m.Enum<UIDrawBatch::ClipMode>("Toolkit", "UIDrawBatch/ClipMode", scripthost::GetEnumClass());
    m.Enum<PivotPoint>("Toolkit", "UIWidget/PivotPoint", scripthost::GetEnumClass());
    // No name is passed for these classes. Those declared with ZORVA_SCRIPT_CLASS carry their
    // namespace and script name in that macro, so a rename is made there.
    m.Class<UIGeometryBuffer>();
    m.Class<UIDrawBatch>();
    m.Class<UIWidget>();
    m.Class<UIPanelGeometryChangedHandler>();
    m.Class<UIPanel>();
    m.Class<UIRealClock>();
    m.Class<SpringPositionFinishedHandler>();
    m.Class<SpringPosition>();
    m.Class<UIAnimatedAlpha>();
    m.Class<UIAnimatedColor>();
    m.Class<UICallbackFunction>();
    m.Class<UICallback>();
    m.Class<UIHookHandler>();
    m.Class<UIHookBoolHandler>();
    m.Class<UIHookFloatHandler>();
    m.Class<UIHookVector2Handler>();
    m.Class<UIHookObjectHandler>();
    m.Class<UIHookStringHandler>();
    m.Class<UIHookKeyHandler>();
    m.Class<UIEventHooks>();
    DeclareGrowableListClass<UICamera*>(m, "GrowableList`1[UICamera]");
    // The bracketed names are the elements' script names, not their C++ ones: UIHighlightEntry is
    // UICamera/HighlightEntry, and UIPointerState below is UICamera/MouseOrTouch.
    DeclareGrowableListClass<UIHighlightEntry*>(m, "GrowableList`1[UICamera/HighlightEntry]");
    DeclareGrowableListClass<UIPointerState*>(m, "GrowableList`1[UICamera/MouseOrTouch]");
    m.Class<UIPointerState>();
    m.Class<UIHighlightEntry>();
    DeclareInputSelectionStep(m);
    m.Class<UICamera>();
    m.Enum<LegacyCoordinates>("Toolkit", "UISpriteAtlas/LegacyCoordinates", scripthost::GetEnumClass());
    m.Enum<SpriteMode>("Toolkit", "UISpriteWidget/Mode", scripthost::GetEnumClass());
    m.Enum<SpriteFillMode>("Toolkit", "UISpriteWidget/FillMode", scripthost::GetEnumClass());
    m.Class<UISpriteData>();
    m.Class<UISpriteLegacySprite>();
    m.Class<UISpriteAtlas>();
    m.Class<UISpriteWidget>();
    m.Class<UITextureWidget>();
    // From here on many families register themselves in a function of their own; a new class in
    // such a family belongs in that function rather than in this list.
    DeclareLayoutTableClasses(m);
    DeclareScrollingClasses(m);
    DeclareTweenKindClasses(m);
    DeclareAnimationPlayerClasses(m);
    DeclarePlayTriggerClasses(m);
    DeclareButtonFeedbackClasses(m);
    DeclareButtonActionClasses(m);
    DeclareValueSliderClasses(m);
    DeclareToggleSwitchClasses(m);
    DeclarePointerResponderClasses(m);
    // This enum has no slash in its name and so is a top-level script type, unlike the three after
    // it, which are nested in UITextWidget.
    m.Enum<UIFontSymbolMode>("Toolkit", "UIFontSymbolMode", scripthost::GetEnumClass());
    m.Enum<TextFitMode>("Toolkit", "UITextWidget/FitMode", scripthost::GetEnumClass());
    m.Enum<TextEffect>("Toolkit", "UITextWidget/TextEffect", scripthost::GetEnumClass());
    m.Enum<GlyphSizeMode>("Toolkit", "UITextWidget/GlyphSizeMode", scripthost::GetEnumClass());
    m.Class<BMGlyph>();
    m.Class<UIBitmapFont>();
    m.Class<UIFontSymbol>();
    m.Class<UIFontAsset>();
    m.Class<UITextWidget>();
    DeclareInputFieldClasses(m);
    DeclareGrowableListClass<UIRootScaler*>(m, "GrowableList`1[UIRootScaler]");
    m.Enum<UIRootScaler::HeightRule>("Toolkit", "UIRootScaler/HeightRule", scripthost::GetEnumClass());
    m.Class<UIRootScaler>();
    m.Class<UILanguageTable>();
    m.Class<UILanguageBinding>();
    m.Class<UICameraHeightFitter>();
    DeclareLayoutBehaviourClasses(m);
    DeclarePopupMenuClasses(m);
    DeclarePersistedChoiceClasses(m);
    // These three hold only static members for scripts, so they take the helper above instead of
    // m.Class.
    DeclareStaticClass<UITextTools>(m, "UITextTools");
    DeclareStaticClass<UIToolkitTools>(m, "UIToolkitTools");
    DeclareStaticClass<UIToolkitMath>(m, "UIToolkitMath");
    DeclareExampleClasses(m);
}
