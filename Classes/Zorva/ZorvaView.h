#pragma once
// ZorvaView: the main screen's view. It keeps the main display's rendering surface in step with its size,
// orientation and the quality settings, reports its surface size to the engine, and hands its touches to
// the touch table. Mouse input counts as fingers (Platform/Shell/PointerTouchEmulation.h).
//
// Sizes: the view's frame and bounds are in points; the surface size it reports is in pixels (points times
// the content scale, truncated).

#include "Classes/Zorva/GLView.h"
#include "Platform/Shell/InputEvents.h"
#include "Platform/Shell/PointerTouchEmulation.h"
#include "Runtime/Input/TouchInput.h"

#include <memory>
#include <vector>

extern const char* const kZorvaViewWillRotate;
extern const char* const kZorvaViewDidRotate;

class ZorvaView : public GLView, public shell::InputEventHandler
{
  public:
    // initWithFrame: (scale 1), initWithFrame:scaleFactor:, initFromMainScreen (the main screen's bounds and
    // scale). Each runs initImpl.
    static std::shared_ptr<ZorvaView> InitWithFrame(float width, float height);
    static std::shared_ptr<ZorvaView> InitWithFrame(float width, float height, float scaleFactor);
    static std::shared_ptr<ZorvaView> InitFromMainScreen();

    ZorvaView(float width, float height, float scaleFactor);

    // Multiple and exclusive touch, the content scale, direct-interaction accessibility, then the surface
    // size of the frame.
    void initImpl(float width, float height, float scaleFactor);
    void onUpdateSurfaceSize(float width, float height);
    // After a change of bounds (the shell calls it when it resizes the view): a new size marks the surface
    // for rebuilding and is reported.
    void layoutSubviews();
    void willRotateTo(int orientation);
    void didRotate();
    int contentOrientation() const { return m_CurOrientation; }
    void recreateGLESSurfaceIfNeeded();
    void recreateGLESSurface();

    // The four touch handlers: changed touches and all touches of the event.
    void touchesBegan(const std::vector<PlatformTouch>& changed, const std::vector<PlatformTouch>& all);
    void touchesMoved(const std::vector<PlatformTouch>& changed, const std::vector<PlatformTouch>& all);
    void touchesEnded(const std::vector<PlatformTouch>& changed, const std::vector<PlatformTouch>& all);
    void touchesCancelled(const std::vector<PlatformTouch>& changed, const std::vector<PlatformTouch>& all);

    // The shell's input events (view pixels, top-left origin) as touches of this view.
    void OnTouchEvent(const shell::TouchEvent& event) override;
    void OnPointerEvent(const shell::PointerEvent& event) override;
    // Keys go to the engine's key table (the input manager's).
    void OnKeyEvent(const shell::KeyEvent& event) override;

    float GetSurfaceWidth() const { return m_SurfaceSize[0]; }
    float GetSurfaceHeight() const { return m_SurfaceSize[1]; }
    bool NeedsRecreateView() const { return m_RecreateView; }
    bool IsMultipleTouchEnabled() const { return m_MultipleTouch; }
    bool IsExclusiveTouch() const { return m_ExclusiveTouch; }
    bool IsAccessibilityElement() const { return m_AccessibilityDirectInteraction; }

  private:
    void SendTouchEvent(const shell::TouchEvent& event, const std::vector<shell::TouchPoint>& otherTouches);
    PlatformTouch ToPlatformTouch(const shell::TouchPoint& point) const;

    float m_SurfaceSize[2] = {0.0f, 0.0f}; // points
    int m_CurOrientation = 1;
    bool m_RecreateView = false;
    bool m_MultipleTouch = false;
    bool m_ExclusiveTouch = false;
    bool m_AccessibilityDirectInteraction = false;
    shell::PointerTouchEmulation m_PointerTouches;
    std::vector<shell::TouchPoint> m_RealTouches; // the platform's fingers after the last touch event
};
