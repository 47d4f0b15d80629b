#pragma once
// The pictures the platform layers draw themselves (the game network's screens, the ads service's content),
// laid over the shell's window: written as a PNG file, shown by an image view over the whole window, and the
// window points of a touch turned into the picture's pixels. Each kind of picture has at most one view over the
// window at a time (OverlaySlot).

#include "Platform/Shell/InputEvents.h"
#include "Platform/Shell/OverlayViews.h"
#include "Platform/Shell/ShellWindow.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The file in the caches folder (the temporary folder when there is none) that holds the picture.
std::string OverlayPictureFile(const char* name);
// Writes the picture (RGBA, rows top to bottom) to the file as a PNG, over what the file held.
void WritePictureFile(int width, int height, const std::vector<uint8_t>& rgba, const std::string& file);
// Writes the picture (RGBA, rows top to bottom) to the file and shows it on the view over the whole window.
void ShowPictureOverWindow(shell::ImageView& view, shell::Window& window, int width, int height,
                           const std::vector<uint8_t>& rgba, const std::string& file);
// The window point in the shown picture's pixels.
std::pair<double, double> PicturePoint(const shell::ImageView& view, int pictureWidth, int pictureHeight, float x,
                                       float y);

// An image view over the window showing a picture with one button (a Close or Done): a touch (or a mouse
// press) that ends on the button presses it, and so does the back key. Subclasses say where the button is and what
// pressing it does.
class PictureButtonView : public shell::ImageView
{
  public:
    using shell::ImageView::ImageView;

    std::string file; // where the picture was written

    // Hands the view a touch that ends at the point (window points); true when it hit the button.
    bool Touch(float x, float y)
    {
        const auto [px, py] = PicturePoint(*this, PictureWidth(), PictureHeight(), x, y);
        if (!IsButtonAt(px, py))
            return false;
        Press();
        return true;
    }

    void OnTouchEvent(const shell::TouchEvent& event) override
    {
        for (const shell::TouchPoint& touch : event.changedTouches)
            if (touch.phase == shell::TouchPhase::kEnded && Touch(touch.x, touch.y))
                return;
    }
    // The back key leaves the screen as its button does.
    bool OnBackKey() override
    {
        Press();
        return true;
    }

  protected:
    virtual int PictureWidth() const = 0;
    virtual int PictureHeight() const = 0;
    virtual bool IsButtonAt(double x, double y) const = 0;
    virtual void Press() = 0;
};

// The one view of a kind over the window, or none. `View` is an image view with the `file` its picture was
// written to and a `Touch(x, y)` that answers whether the touch hit a button.
template <typename View> class OverlaySlot
{
  public:
    static View* Get() { return Held().get(); }
    // Keeps the view (on the window already), in place of none.
    static void Hold(std::unique_ptr<View> view) { Held() = std::move(view); }
    // Takes the view off its window and lets it go.
    static void Remove()
    {
        if (Held() != nullptr)
            Held()->RemoveFromWindow();
        Held().reset();
    }
    static bool IsShown() { return Held() != nullptr; }
    // The file of the shown picture; empty without one.
    static const char* File() { return Held() != nullptr ? Held()->file.c_str() : ""; }
    // Hands the view a touch that ends at the point (window points); true when it hit a button.
    static bool Touch(float x, float y) { return Held() != nullptr && Held()->Touch(x, y); }

  private:
    static std::unique_ptr<View>& Held()
    {
        static auto* view = new std::unique_ptr<View>(); // outlives the window's static teardown
        return *view;
    }
};

// Writes the view's drawn `picture` to the file of that name (OverlayPictureFile), shows it over the window and
// keeps the view in its slot.
template <typename View> void ShowOverlayView(std::unique_ptr<View> view, shell::Window& window, const char* fileName)
{
    view->file = OverlayPictureFile(fileName);
    ShowPictureOverWindow(*view, window, view->picture.width, view->picture.height, view->picture.rgba, view->file);
    OverlaySlot<View>::Hold(std::move(view));
}
