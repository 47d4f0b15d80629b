/*
 * Keeps one card over the window in step with the plugin service's list of pending views. Each
 * update takes a fresh copy of that list, picks its first alert, prompt or composer, and draws a
 * new view when the id differs from the one shown. Touches, the back key and typed text meet in
 * Press, which answers the service but leaves the card in place; a later update takes it off once
 * its id is no longer the oldest.
 */
#include "Classes/Pellucet/PellucetAlertView.h"

#include "Classes/PictureOverlay.h"
#include "Platform/Pellucet/PellucetAlertScreen.h"
#include "Platform/Pellucet/PellucetService.h"
#include "Platform/Shell/OverlayViews.h"
#include "Platform/Shell/ShellWindow.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
bool IsCardKind(pellucet::ViewKind kind)
{
    return kind == pellucet::ViewKind::kAlert || kind == pellucet::ViewKind::kPrompt ||
           kind == pellucet::ViewKind::kMailComposer || kind == pellucet::ViewKind::kSmsComposer;
}

// The composers' result codes for "Send": mail 2 sent, text messages 1 sent; "Cancel" is 0 for both.
int32_t SentCode(pellucet::ViewKind kind)
{
    return kind == pellucet::ViewKind::kMailComposer ? 2 : 1;
}

// Holds its own copy of the pending view, since the list it came from ends with the update that
// made the card. Typed texts and focus live here too, so they last as long as the same card stays
// up.
class CardPictureView : public shell::ImageView
{
  public:
    CardPictureView() : shell::ImageView("PellucetAlert") {}

    pellucet::PendingView shown;
    std::string file;
    pellucet::AlertPicture picture;
    // Empty until the first key reaches a prompt, then one entry per field; drawing and Press both
    // accept it in either state.
    std::vector<std::string> typed;
    int focused = 0;

    // Draws the card as it stands (the typed texts in the prompt's fields) and shows it over the window; on the
    // window already, it stays where it is.
    void Draw(shell::Window& window)
    {
        picture = pellucet::DrawAlert(shown, window.GetWidth(), window.GetHeight(), typed, focused);
        if (GetWindow() == nullptr)
        {
            // First draw: this also sets the frame and attaches the view. Later draws rewrite the
            // same file and have the view show it again.
            ShowPictureOverWindow(*this, window, picture.width, picture.height, picture.rgba, file);
            return;
        }
        WritePictureFile(picture.width, picture.height, picture.rgba, file);
        ShowImageFile(file);
    }

    bool Touch(float x, float y)
    {
        const auto [px, py] = PicturePoint(*this, picture.width, picture.height, x, y);
        // The picture of the last Draw decides the hit; a negative index means the point is on no
        // button.
        const int index = picture.ButtonAt(px, py);
        return index >= 0 && Press(index);
    }

    void OnTouchEvent(const shell::TouchEvent& event) override
    {
        for (const shell::TouchPoint& touch : event.changedTouches)
            if (touch.phase == shell::TouchPhase::kEnded && Touch(touch.x, touch.y))
                return;
    }

    // The back key is the first button's (the cancel comes first).
    bool OnBackKey() override
    {
        if (!picture.buttons.empty())
            Press(0);
        return true;
    }

    bool OnTextInput(const std::string& text) override
    {
        // Alerts and composers leave the text unhandled.
        if (shown.kind != pellucet::ViewKind::kPrompt)
            return false;
        // A prompt without placeholders still has one field.
        const int fields = static_cast<int>(shown.placeholders.empty() ? 1 : shown.placeholders.size());
        if (text == "\n")
        {
            // Return takes the last button: with Cancel and OK that is index 1.
            Press(static_cast<int>(picture.buttons.size()) - 1);
            return true;
        }
        // Must come before the indexing below: it creates the missing entries as empty strings and
        // changes nothing on later keys.
        typed.resize(static_cast<size_t>(fields));
        std::string& field = typed[static_cast<size_t>(focused)];
        if (text == "\t")
            focused = (focused + 1) % fields;
        else if (text == "\b")
        {
            // The last character, whole: its UTF-8 continuation bytes with it.
            while (!field.empty() && (static_cast<unsigned char>(field.back()) & 0xC0) == 0x80)
                field.pop_back();
            // The loop has removed the trailing bytes, so one lead byte or plain character is
            // left. For "é" (C3 A9) the loop drops A9 and this drops C3; an empty field stays
            // empty.
            if (!field.empty())
                field.pop_back();
        }
        else
            field += text;
        if (shell::Window* window = GetWindow())
            Draw(*window);
        return true;
    }

  private:
    bool Press(int index)
    {
        pellucet::Service& service = pellucet::Service::Get();
        // Composers are closed by id with a result code: Cancel gives 0, Send gives 2 for mail and
        // 1 for a text message. Alerts and prompts pass the button index and the typed texts
        // instead.
        if (shown.kind == pellucet::ViewKind::kMailComposer || shown.kind == pellucet::ViewKind::kSmsComposer)
            return service.CloseViewWithId(shown.id, index == 0 ? 0 : SentCode(shown.kind));
        return service.PressButton(index, typed);
    }
};

using CardSlot = OverlaySlot<CardPictureView>;

// The oldest pending alert, prompt or composer, or null.
const pellucet::PendingView* OldestCard(const std::vector<pellucet::PendingView>& views)
{
    // Takes the first match, so "oldest" rests on the service listing its views in order of
    // arrival.
    for (const pellucet::PendingView& view : views)
        if (IsCardKind(view.kind))
            return &view;
    return nullptr;
}
} // namespace

void RemovePellucetAlertView()
{
    CardSlot::Remove();
}

void UpdatePellucetAlertView(shell::Window& window)
{
    const std::vector<pellucet::PendingView> pending = pellucet::Service::Get().GetPendingViews();
    const pellucet::PendingView* card = OldestCard(pending);
    // If card 5 is up and the list now starts with card 7, 5 goes here and 7 is drawn below in the
    // same call. If 5 is still the oldest, the next test returns and its typed text survives.
    if (CardSlot::IsShown() && (card == nullptr || CardSlot::Get()->shown.id != card->id))
        CardSlot::Remove();
    if (card == nullptr || CardSlot::IsShown())
        return;
    auto view = std::make_unique<CardPictureView>();
    view->shown = *card;
    view->file = OverlayPictureFile("PellucetAlert.png");
    // Draw reads both the pending view and the file path, so they are set first; it also puts the
    // view on the window, as Hold expects.
    view->Draw(window);
    CardSlot::Hold(std::move(view));
}

bool IsPellucetAlertShown()
{
    return CardSlot::IsShown();
}

const char* GetPellucetAlertFile()
{
    return CardSlot::File();
}

bool TouchPellucetAlert(float x, float y)
{
    return CardSlot::Touch(x, y);
}
