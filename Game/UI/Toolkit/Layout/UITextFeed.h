#pragma once
// UITextFeed: a bounded history of text paragraphs (a message log, a chat) shown in a text widget. Paragraphs
// are wrapped to the widget's width when added; the feed writes the lines that fit, joined by line breaks,
// into the widget. BottomUp keeps the newest lines in view; while the feed's object is selected the wheel
// scrolls it.

#include "Game/UI/Toolkit/Core/GrowableList.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

namespace Toolkit
{
class UITextWidget;

// UITextFeed/Entry: a paragraph as added and its wrapped lines.
class UITextFeedEntry : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(UITextFeedEntry, scripthost::ManagedObject, "Toolkit", "UITextFeed/Entry")
  public:
    scripthost::ManagedString* text = nullptr;
    scripthost::ArrayOf<scripthost::ManagedString*>* lines = nullptr; // none until wrapped

    static UITextFeedEntry* Create();
    static void DeclareScriptMembers(scripthost::ClassBuilder<UITextFeedEntry>& c);
};

class UITextFeed : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UITextFeed, ZorvaEngine::MonoBehaviour, "Toolkit", "UITextFeed")
  public:
    // UITextFeed/Anchoring: which end of the history stays in view.
    enum class Anchoring : int32_t
    {
        TopDown = 0,  // the first lines; the offset counts from the start
        BottomUp = 1, // the last lines; the offset counts from the end
    };

    // ---- Configuration ----
    UITextWidget* outputLabel = nullptr; // found on the object or its children when missing
    scripthost::ArrayOf<char16_t>* lineSeparators = nullptr;
    Anchoring anchoring = Anchoring::TopDown;
    float visibleHeight = 0.0f; // local units; 0 or less is unlimited
    int32_t historyLimit = 50;  // paragraphs kept
    bool wheelScrolling = true;

    // ---- Run-time ----
    GrowableList<UITextFeedEntry*>* entries = nullptr; // oldest first
    float scrollOffset = 0.0f;                         // lines away from the anchored end
    bool hasFocus = false;
    int32_t lineCount = 0;

    void Add(scripthost::ManagedString* text) { Add(text, true); }
    void Add(scripthost::ManagedString* text, bool refresh);
    // Removes every paragraph; lineCount keeps its value until the next add.
    void Clear();
    void RefreshVisibleText();

    void Awake();
    void OnSelectionChanged(bool selected) { hasFocus = selected; }
    void OnWheelScrolled(float delta);

    static void DeclareScriptMembers(scripthost::ClassBuilder<UITextFeed>& c);

  private:
    bool HasFont();
    GrowableList<UITextFeedEntry*>* Entries();
};
} // namespace Toolkit
