/*
 * Steps a sprite widget through a sorted list of sprite names taken from its atlas.
 * RebuildFrameList fills the list, from Start or when SetNamePrefix receives different text, and
 * Update gathers frame time and moves frameIndex through it. Show is the one place that changes
 * the widget, and its callers check the widget and the index first. Changes to the atlas or the
 * widget reach the list only through another rebuild.
 */
#include "Game/UI/Toolkit/Layout/UISpriteFlipbook.h"

#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Widgets/UISpriteAtlas.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Platform/ScriptHost/StringCompare.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

#include <algorithm>
#include <vector>

namespace Toolkit
{
namespace
{
using scripthost::ManagedString;

// Compares the characters, not the objects, and treats null and empty text as equal.
bool SameText(const ManagedString* a, const ManagedString* b)
{
    const std::u16string empty;
    return (a != nullptr ? a->text : empty) == (b != nullptr ? b->text : empty);
}
} // namespace

int32_t UISpriteFlipbook::GetFrameCount()
{
    return HostLists::Count(frameNames);
}

void UISpriteFlipbook::SetNamePrefix(ManagedString* value)
{
    // Equal text leaves the stored string and the frame list untouched, so setting the same prefix
    // repeatedly costs no rebuild.
    if (SameText(namePrefix, value))
        return;
    namePrefix = value;
    RebuildFrameList();
}

void UISpriteFlipbook::RebuildFrameList()
{
    if (!UIToolkitTools::IsPresent(sprite))
        sprite = get_gameObject()->GetComponent<UISpriteWidget>();
    if (frameNames == nullptr)
        frameNames = HostLists::New(UISpriteAtlas::StringListClass());
    // Cleared before the checks below, so a missing widget or atlas leaves an empty list, which
    // stops Update, and not the names of an earlier atlas.
    HostLists::Clear(frameNames);
    if (!UIToolkitTools::IsPresent(sprite) || !UIToolkitTools::IsPresent(sprite->GetAtlas()))
        return;
    ManagedString* prefix = namePrefix != nullptr ? namePrefix : scripthost::NewStringFromUtf8("");
    std::vector<ManagedString*> names;
    scripthost::ManagedList* records = sprite->GetAtlas()->GetSprites();
    for (int32_t i = 0; i < HostLists::Count(records); ++i)
    {
        auto* record = static_cast<UISpriteData*>(HostLists::At(records, i));
        // Records that are null or have no name are passed over, so the sort only compares real
        // strings.
        if (record != nullptr && record->name != nullptr && scripthost::StartsWithCulture(record->name, prefix))
            names.push_back(record->name);
    }
    // Playing order is text order, so numbered frames need leading zeros (Run01, Run02, Run10) to
    // play by number. Names that compare equal keep their atlas order.
    std::stable_sort(names.begin(), names.end(),
                     [](ManagedString* a, ManagedString* b) { return scripthost::CompareCulture(a, b) < 0; });
    for (ManagedString* name : names)
        HostLists::Append(frameNames, name);
}

// Needs a present widget and an index within the list; Restart and Update both see to this before
// calling.
void UISpriteFlipbook::Show(int32_t index)
{
    sprite->SetSpriteName(static_cast<ManagedString*>(HostLists::At(frameNames, index)));
    sprite->SnapToPixels();
}

void UISpriteFlipbook::Restart()
{
    playing = true;
    frameIndex = 0;
    if (UIToolkitTools::IsPresent(sprite) && GetFrameCount() > 0)
        Show(0);
}

void UISpriteFlipbook::Start()
{
    RebuildFrameList();
}

void UISpriteFlipbook::Update()
{
    // One frame or none leaves nothing to alternate, and a rate of zero or less must not reach the
    // division below. No time is gathered while any of these holds.
    if (!playing || GetFrameCount() <= 1 || !ZorvaEngine::Application::get_isPlaying() || framesPerSecond <= 0)
        return;
    elapsed += ZorvaEngine::Time::get_deltaTime();
    // At 30 frames per second a step is about 0.033 s. An update of 0.05 s moves on one frame and
    // keeps about 0.017 s for the next.
    const float step = 1.0f / static_cast<float>(framesPerSecond);
    if (!(elapsed > step))
        return;
    // At most one frame per update, the surplus kept.
    elapsed -= step;
    ++frameIndex;
    // Testing with >= also catches an index left beyond the end when a rebuild made the list
    // shorter.
    if (frameIndex >= GetFrameCount())
    {
        frameIndex = 0;
        // Without loop, playback ends here and the check below skips Show, so the last frame stays
        // visible although the index is back at 0.
        playing = loop;
    }
    if (playing && UIToolkitTools::IsPresent(sprite))
        Show(frameIndex);
}

void UISpriteFlipbook::DeclareScriptMembers(scripthost::ClassBuilder<UISpriteFlipbook>& c)
{
    constexpr uint32_t kPrivate = scripthost::kFieldPrivate;
    using F = UISpriteFlipbook;
    c.Field<&F::namePrefix>("namePrefix")
        .Field<&F::sprite>("sprite")
        .Field<&F::frameNames>("frameNames", kPrivate)
        .Field<&F::framesPerSecond>("framesPerSecond")
        .Field<&F::loop>("loop")
        .Field<&F::elapsed>("elapsed", kPrivate)
        .Field<&F::frameIndex>("frameIndex", kPrivate)
        .Field<&F::playing>("playing", kPrivate)
        .Method<&F::GetFrameCount>("GetFrameCount")
        .Method<&F::GetFramesPerSecond>("GetFramesPerSecond")
        .Method<&F::SetFramesPerSecond>("SetFramesPerSecond")
        .Method<&F::GetNamePrefix>("GetNamePrefix")
        .Method<&F::SetNamePrefix>("SetNamePrefix")
        .Method<&F::GetLoop>("GetLoop")
        .Method<&F::SetLoop>("SetLoop")
        .Method<&F::IsPlaying>("IsPlaying")
        .Method<&F::RebuildFrameList>("RebuildFrameList")
        .Method<&F::Restart>("Restart")
        .Method<&F::Start>("Start")
        .Method<&F::Update>("Update");
}
} // namespace Toolkit
