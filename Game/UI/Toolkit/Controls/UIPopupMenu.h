#pragma once
// UIPopupMenu: the toolkit's drop-down list, on a clickable control (usually a button whose text widget shows
// the current choice). Activating the control builds the list beside it: a background sprite, a highlight
// bar and one label per item. Hovering or pressing a label moves the highlight and chooses its item; losing
// the selection closes the list. A change of value updates the value label and is reported through the change
// callbacks, a legacy callback and a legacy message. Items may be language-table keys.
//
// While the list is open the arrow keys move through it: the key-navigation behaviour on the same object
// (UIKeyboardNavigator) is disabled for that time.

#include "Game/UI/Toolkit/Controls/UIControlBase.h"
#include "Game/UI/Toolkit/Core/GrowableList.h"
#include "Game/UI/Toolkit/Input/UICallback.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/TextAPI.h"

#include <cstdint>

namespace Toolkit
{
class UIFontAsset;
class UIPanel;
class UISpriteAtlas;
class UISpriteWidget;
class UITextWidget;
class UIWidget;

// UIPopupMenu/LegacyCallback: called with the new value.
class UIPopupLegacyCallback : public ZorvaEngine::ScriptCallbackList
{
    ZORVA_SCRIPT_CLASS(UIPopupLegacyCallback, scripthost::corlib::MulticastDelegate, "Toolkit",
                       "UIPopupMenu/LegacyCallback")
  public:
    using Function = void (*)(scripthost::ManagedObject* target, scripthost::ManagedString* value);
    static UIPopupLegacyCallback* Create(Function function, scripthost::ManagedObject* target = nullptr);
    void Call(scripthost::ManagedString* value);
    static void DeclareScriptMembers(scripthost::ClassBuilder<UIPopupLegacyCallback>& c);
};

class UIPopupMenu : public UIControlBase
{
    ZORVA_SCRIPT_CLASS(UIPopupMenu, UIControlBase, "Toolkit", "UIPopupMenu")
  public:
    // UIPopupMenu/Placement: Automatic opens above a control in the lower half of its camera's view; any value
    // but Automatic and Above opens below.
    enum class Placement : int32_t
    {
        Automatic = 0,
        Above = 1,
        Below = 2,
    };
    // Entry and exit animations, in seconds of the interface clock.
    static constexpr float kAnimationSeconds = 0.15f;
    static constexpr float kHighlightSeconds = 0.1f;

    // ---- Configuration ----
    UISpriteAtlas* atlas = nullptr;
    UIFontAsset* fontAsset = nullptr;
    ZorvaEngine::Font* engineFont = nullptr;
    UITextWidget* valueLabel = nullptr;
    scripthost::ManagedString* backgroundSpriteName = nullptr;
    scripthost::ManagedString* highlightSpriteName = nullptr;
    scripthost::ManagedList* items = nullptr; // List<string>
    UICallback::List* changeCallbacks = nullptr;
    scripthost::ManagedString* selectedValue = nullptr;

    // ---- Run-time ----
    UIPanel* menuPanel = nullptr;
    ZorvaEngine::GameObject* openObject = nullptr;
    UISpriteWidget* backgroundSprite = nullptr;
    UISpriteWidget* highlightSprite = nullptr;
    UITextWidget* highlightedLabel = nullptr;
    GrowableList<UITextWidget*>* itemLabels = nullptr;

    // ---- Legacy and presentation ----
    ZorvaEngine::GameObject* legacyReceiver = nullptr;
    scripthost::ManagedString* legacyFunctionName = nullptr; // SelectionChangedMessage unless data names another
    UIFontAsset* legacyFont = nullptr;
    UIPopupLegacyCallback* legacyCallback = nullptr;
    int32_t fontSize = 16;
    int32_t fontStyle = 0;
    Placement placement = Placement::Automatic;
    ZorvaEngine::Vector2 padding = ZorvaEngine::Vector2(4.0f, 4.0f);
    ZorvaEngine::Color textColor = ZorvaEngine::Color(1.0f, 1.0f, 1.0f, 1.0f);
    ZorvaEngine::Color backgroundColor = ZorvaEngine::Color(1.0f, 1.0f, 1.0f, 1.0f);
    ZorvaEngine::Color highlightColor = ZorvaEngine::Color(152.0f / 255.0f, 1.0f, 51.0f / 255.0f, 1.0f);
    bool animated = true;
    bool localized = false;
    float backgroundBorder = 0.0f;
    float legacyTextScale = 0.0f;

    // The menu whose change is being reported, none otherwise.
    static UIPopupMenu* current;

    scripthost::ManagedList* GetItems();
    UICallback::List* GetChangeCallbacks();
    GrowableList<UITextWidget*>* GetItemLabels();
    void AddItem(scripthost::ManagedString* item);

    scripthost::ManagedString* GetValue() const { return selectedValue; }
    void SetValue(scripthost::ManagedString* value);
    bool IsOpen();
    UIPopupLegacyCallback* GetLegacyCallback() const { return legacyCallback; }
    void SetLegacyCallback(UIPopupLegacyCallback* callback) { legacyCallback = callback; }
    bool GetHandlesKeys();
    void SetHandlesKeys(bool value);
    bool HasFont() const;
    int32_t ActiveFontSize();
    float ActiveFontScale();

    void Open();
    void Close(bool selected);
    void Highlight(UITextWidget* label, bool instant);
    void Choose(UITextWidget* label, bool instant);
    void UpgradeSettings();
    void StartUp();

    void Awake();
    void Start();
    void OnActivated() { Open(); }
    void OnSelectionChanged(bool selected) { Close(selected); }
    void OnKeyCommand(int32_t key);
    void OnLanguageChanged(scripthost::ManagedObject* table);

    static void DeclareScriptMembers(scripthost::ClassBuilder<UIPopupMenu>& c);

  private:
    bool BuildList();
    void FadeIn(UIWidget* widget);
    void SlideIn(UIWidget* widget, bool above, float bottom);
    void GrowIn(UIWidget* widget, bool above, float bottom);
    void AnimateEntry(UIWidget* widget, bool above, float bottom);
    static void OnItemHover(scripthost::ManagedObject* target, ZorvaEngine::GameObject* item, bool over);
    static void OnItemPress(scripthost::ManagedObject* target, ZorvaEngine::GameObject* item, bool pressed);
};

void DeclarePopupMenuClasses(scripthost::ModuleBuilder& m);
} // namespace Toolkit
