/*
 * Keeps a capped list of paragraphs and rebuilds the label's whole text from it. Add wraps a
 * paragraph with the label's font, stores the resulting lines in its entry and recounts lineCount;
 * RefreshVisibleText then turns height, scroll offset and anchoring into a window over those lines
 * and writes it out. Wrapping needs a label with a font, so when no label is assigned Awake has to
 * find one before paragraphs are added. Wheel input only changes scrollOffset and leaves the limit
 * at the far end to the refresh.
 */
#include "Game/UI/Toolkit/Layout/UITextFeed.h"

#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Layout/LayoutLiterals.h"
#include "Game/UI/Toolkit/Widgets/UIFontAsset.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Toolkit
{
namespace
{
using scripthost::ManagedString;
using ZorvaEngine::Mathf;

// Capacity used when visibleHeight is 0 or less, so the window arithmetic needs no separate
// unlimited case.
constexpr int32_t kUnlimitedLines = 100000;
// Height handed to the font when wrapping; cutting to visibleHeight happens later, in
// RefreshVisibleText.
constexpr int32_t kWrapHeight = 100000;
} // namespace

UITextFeedEntry* UITextFeedEntry::Create()
{
    return scripthost::Heap::New<UITextFeedEntry>(&scripthost::ClassOf<UITextFeedEntry>());
}

void UITextFeedEntry::DeclareScriptMembers(scripthost::ClassBuilder<UITextFeedEntry>& c)
{
    c.Field<&UITextFeedEntry::text>("text").Field<&UITextFeedEntry::lines>("lines");
}

// Creates the list on first use, so Add, Clear and a refresh may come in any order.
GrowableList<UITextFeedEntry*>* UITextFeed::Entries()
{
    if (entries == nullptr)
        entries = GrowableList<UITextFeedEntry*>::Create();
    return entries;
}

bool UITextFeed::HasFont()
{
    return UIToolkitTools::IsPresent(outputLabel) && UIToolkitTools::IsPresent(outputLabel->GetFontAsset());
}

// With refresh false the label keeps its old text, so several adds can share one refresh at the
// end. Without a font the paragraph is still recorded, but not wrapped.
void UITextFeed::Add(ManagedString* text, bool refresh)
{
    GrowableList<UITextFeedEntry*>* list = Entries();
    UITextFeedEntry* entry = nullptr;
    if (list->count < historyLimit)
        entry = UITextFeedEntry::Create();
    else
    {
        // The oldest record is reused for the newest paragraph.
        entry = (*list)[0];
        // Removing at the front and appending at the back keeps the list oldest first: with 50
        // entries and a limit of 50, the entry at index 0 ends up at index 49 with the new text.
        list->RemoveAtIndex(0);
    }
    entry->text = text;
    list->Append(entry);

    if (HasFont())
    {
        if (lineSeparators == nullptr)
        {
            lineSeparators = scripthost::NewArrayOf<char16_t>(scripthost::registration::TypeOf<char16_t>().klass, 1);
            (*lineSeparators)[0] = u'\n';
        }
        ManagedString* wrapped = nullptr;
        outputLabel->GetFontAsset()->WrapToRegion(text, outputLabel->NominalFontSize(), wrapped,
                                                  outputLabel->GetWidth(), kWrapHeight, 0, outputLabel->colorCodes,
                                                  outputLabel->symbolMode);
        const std::u16string whole = wrapped != nullptr ? wrapped->text : std::u16string();
        // Starting with one empty piece makes n separators give n + 1 lines, so an empty or null
        // wrap result still takes up one blank line.
        std::vector<std::u16string> pieces(1);
        for (char16_t ch : whole)
        {
            bool separator = false;
            for (int32_t i = 0; i < lineSeparators->GetLength(); ++i)
                separator = separator || (*lineSeparators)[i] == ch;
            if (separator)
                pieces.emplace_back();
            else
                pieces.back() += ch;
        }
        entry->lines = scripthost::NewArrayOf<ManagedString*>(&scripthost::ClassOf<ManagedString>(),
                                                              static_cast<int32_t>(pieces.size()));
        for (size_t i = 0; i < pieces.size(); ++i)
            (*entry->lines)[static_cast<int32_t>(i)] = scripthost::NewStringFromUtf16(pieces[i]);
        // Counted afresh over the whole list, because a reused entry gives up its old lines and a
        // running total would have to subtract them.
        lineCount = 0;
        for (int32_t i = 0; i < list->count; ++i)
            if ((*list)[i]->lines != nullptr)
                lineCount += (*list)[i]->lines->GetLength();
    }
    if (refresh)
        RefreshVisibleText();
}

void UITextFeed::Clear()
{
    Entries()->MakeEmpty();
    RefreshVisibleText();
}

void UITextFeed::RefreshVisibleText()
{
    if (!HasFont())
        return;
    int32_t capacity = kUnlimitedLines;
    if (visibleHeight > 0.0f)
    {
        UIFontAsset* font = outputLabel->GetFontAsset();
        const float lineHeight = static_cast<float>(outputLabel->NominalFontSize()) * font->GetPixelScale();
        // Rounds down so that a line that fits only partly is left out: height 100 with line
        // height 16 gives 6 lines.
        capacity = Mathf::FloorToInt(visibleHeight / lineHeight);
    }
    int32_t skip = Mathf::RoundToInt(scrollOffset);
    // Keeps the window inside the existing lines and stores the limited value, so the next scroll
    // starts from what is shown. With 30 lines, capacity 10 and offset 25, 30 < 35 holds and both
    // skip and scrollOffset become 20.
    if (lineCount < capacity + skip)
    {
        skip = std::max(0, lineCount - capacity);
        scrollOffset = static_cast<float>(skip);
    }
    if (anchoring == Anchoring::BottomUp)
        skip = std::max(0, lineCount - capacity - skip);

    std::u16string shown;
    const std::u16string lineBreak = scripthost::NewStringFromUtf8(LineBreakText)->text;
    int32_t appended = 0;
    GrowableList<UITextFeedEntry*>* list = Entries();
    for (int32_t i = 0; i < list->count && appended < capacity; ++i)
    {
        scripthost::ArrayOf<ManagedString*>* lines = (*list)[i]->lines;
        if (lines == nullptr)
            continue; // added while the label had no font: no lines
        for (int32_t j = 0; j < lines->GetLength() && appended < capacity; ++j)
        {
            // The count runs on across entries, so the window can begin in the middle of a
            // paragraph.
            if (skip > 0)
            {
                --skip;
                continue;
            }
            // The break goes in front of every line but the first, which leaves no trailing break.
            if (appended > 0)
                shown += lineBreak;
            shown += (*lines)[j] != nullptr ? (*lines)[j]->text : std::u16string();
            ++appended;
        }
    }
    outputLabel->SetText(scripthost::NewStringFromUtf16(shown));
}

void UITextFeed::Awake()
{
    if (!UIToolkitTools::IsPresent(outputLabel))
        outputLabel = get_gameObject()->GetComponentInChildren<UITextWidget>();
    auto* collider = dynamic_cast<ZorvaEngine::Collider*>(get_collider());
    // Collider bounds are in world space; dividing by the world scale gives local units, so a
    // world height of 2 at scale 0.01 becomes 200.
    if (UIToolkitTools::IsPresent(collider) && visibleHeight <= 0.0f)
        visibleHeight = collider->get_bounds().get_size().y / get_transform()->get_lossyScale().y;
}

void UITextFeed::OnWheelScrolled(float delta)
{
    if (!hasFocus || !wheelScrolling)
        return;
    // A positive delta moves towards older lines in both modes, by raising the offset from the end
    // or lowering the offset from the start. A delta of 0.1 is one line; fractions add up in
    // scrollOffset and are rounded only in the refresh.
    const float lines = anchoring == Anchoring::BottomUp ? delta * 10.0f : delta * -10.0f;
    scrollOffset = std::max(0.0f, scrollOffset + lines);
    RefreshVisibleText();
}

// Several fields that are public in C++ are marked private for scripts. The cast picks the
// two-argument Add, the only overload registered.
void UITextFeed::DeclareScriptMembers(scripthost::ClassBuilder<UITextFeed>& c)
{
    constexpr uint32_t kPrivate = scripthost::kFieldPrivate;
    using F = UITextFeed;
    c.Field<&F::outputLabel>("outputLabel")
        .Field<&F::lineSeparators>("lineSeparators", kPrivate)
        .Field<&F::entries>("entries", kPrivate)
        .Field<&F::anchoring>("anchoring")
        .Field<&F::visibleHeight>("visibleHeight")
        .Field<&F::historyLimit>("historyLimit")
        .Field<&F::wheelScrolling>("wheelScrolling")
        .Field<&F::scrollOffset>("scrollOffset", kPrivate)
        .Field<&F::hasFocus>("hasFocus", kPrivate)
        .Field<&F::lineCount>("lineCount", kPrivate)
        .Method<static_cast<void (F::*)(ManagedString*, bool)>(&F::Add)>("Add")
        .Method<&F::Clear>("Clear")
        .Method<&F::RefreshVisibleText>("RefreshVisibleText")
        .Method<&F::Awake>("Awake")
        .Method<&F::OnSelectionChanged>("OnSelectionChanged")
        .Method<&F::OnWheelScrolled>("OnWheelScrolled");
}
} // namespace Toolkit
