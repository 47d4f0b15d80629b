/*
 * Ties the main view to the display's rendering surface and to the touch table. A resize reports
 * the new size and marks the surface as outdated; the rebuild comes later, from didRotate or
 * recreateGLESSurfaceIfNeeded. recreateGLESSurface takes the wanted sizes and formats from the
 * shell services, rebuilds the main display's surface and has one frame drawn into it unseen.
 * Touch screen and mouse meet in SendTouchEvent, which merges the two sources, converts pixels to
 * points and passes the touches to the forwarders.
 */
#include "Classes/Zorva/ZorvaView.h"

#include "Classes/Zorva/DisplayConnection.h"
#include "Classes/Zorva/DisplayManager.h"
#include "Classes/Zorva/DisplayScreen.h"
#include "Classes/Zorva/DisplayShellServices.h"
#include "Classes/Zorva/GLES/GlesHelper.h"
#include "Classes/Zorva/GLES/RenderingSurfaceRebuild.h"
#include "Classes/Zorva/ShellTouchEntry.h"
#include "Platform/Shell/NotificationCenter.h"
#include "Platform/Shell/TouchTracking.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/ScreenOrientation.h"

#include <cmath>

const char* const kZorvaViewWillRotate = "kZorvaViewWillRotate";
const char* const kZorvaViewDidRotate = "kZorvaViewDidRotate";

std::shared_ptr<ZorvaView> ZorvaView::InitWithFrame(float width, float height)
{
    return std::make_shared<ZorvaView>(width, height, 1.0f);
}

std::shared_ptr<ZorvaView> ZorvaView::InitWithFrame(float width, float height, float scaleFactor)
{
    return std::make_shared<ZorvaView>(width, height, scaleFactor);
}

std::shared_ptr<ZorvaView> ZorvaView::InitFromMainScreen()
{
    const DisplayScreen* screen = GetMainDisplayScreen();
    // Without a main screen the caller still gets a view, of zero size at scale 1.
    if (screen == nullptr)
        return std::make_shared<ZorvaView>(0.0f, 0.0f, 1.0f);
    return std::make_shared<ZorvaView>(screen->boundsWidth, screen->boundsHeight, screen->scale);
}

// The arguments are points, while the base class takes whole pixels: 375 x 667 at scale 2 makes a
// view of 750 x 1334.
ZorvaView::ZorvaView(float width, float height, float scaleFactor)
    : GLView(static_cast<int>(std::lround(width * scaleFactor)), static_cast<int>(std::lround(height * scaleFactor)),
             scaleFactor)
{
    initImpl(width, height, scaleFactor);
}

void ZorvaView::initImpl(float width, float height, float scaleFactor)
{
    m_MultipleTouch = true;
    m_ExclusiveTouch = true;
    // Has to come before onUpdateSurfaceSize, which reads the scale back to work out the pixel
    // size.
    SetContentScale(scaleFactor);
    // From OS 5.0 on (always here): an accessibility element that allows direct interaction, so assistive
    // touch still reaches the game.
    m_AccessibilityDirectInteraction = true;
    // The view handles its own input, through the OnTouchEvent, OnPointerEvent and OnKeyEvent
    // methods below.
    SetInputEventHandler(this);
    onUpdateSurfaceSize(width, height);
}

void ZorvaView::onUpdateSurfaceSize(float width, float height)
{
    // Kept in points, as layoutSubviews compares it with the bounds to notice a resize.
    m_SurfaceSize[0] = width;
    m_SurfaceSize[1] = height;
    const float scale = GetContentScale();
    const unsigned pixelWidth = static_cast<unsigned>(width * scale);
    const unsigned pixelHeight = static_cast<unsigned>(height * scale);
    GetDisplayShellServices().surfaceSizeChanged(static_cast<int>(pixelWidth), static_cast<int>(pixelHeight),
                                                 ConvertToContentOrientationAndMask(m_CurOrientation, nullptr));
}

void ZorvaView::layoutSubviews()
{
    const float width = GetBoundsWidth();
    const float height = GetBoundsHeight();
    // The comparison must come before onUpdateSurfaceSize, which overwrites the stored size. The
    // surface is only marked here, not rebuilt.
    if (width != m_SurfaceSize[0] || height != m_SurfaceSize[1])
        m_RecreateView = true;
    onUpdateSurfaceSize(width, height);
}

void ZorvaView::willRotateTo(int orientation)
{
    // Stored for later onUpdateSurfaceSize calls too, which pass the orientation on together with
    // the size.
    m_CurOrientation = orientation;
    GetDisplayShellServices().onOrientationChange(orientation);
    shell::NotificationCenter::Default().Post(kZorvaViewWillRotate, this);
}

void ZorvaView::didRotate()
{
    // Set when a layout has changed the size. The frame run after the rebuild is a regular one,
    // unlike the frame inside recreateGLESSurface, whose present is skipped.
    if (m_RecreateView)
    {
        recreateGLESSurface();
        GetDisplayShellServices().runFrame();
    }
    shell::NotificationCenter::Default().Post(kZorvaViewDidRotate, this);
}

// Compares the live surface with what the services want now and returns when all of it agrees. A
// difference in colour, depth, either size or the sample count leads to a rebuild, and so does a
// pending mark.
void ZorvaView::recreateGLESSurfaceIfNeeded()
{
    const DisplayShellServices& services = GetDisplayShellServices();
    int renderW = 0, renderH = 0, systemW = 0, systemH = 0;
    services.getRenderingSize(renderW, renderH);
    services.getSystemSurfaceSize(systemW, systemH);
    const int samples = services.antiAliasingLevel(0);

    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    if (main != nullptr)
    {
        const ZorvaRenderingSurface& surface = main->surface();
        // Without multisampling support the surface may never reach the wanted count; comparing it
        // would then force a rebuild on each call.
        const bool samplesMatch = !GetGLESSurfaceCapabilities().multisampleSupported || surface.msaaSamples == samples;
        if (surface.use32bitColor == services.use32BitDisplayBuffer() &&
            surface.use24bitDepth == services.use24BitDepthBuffer() &&
            surface.targetW == static_cast<uint32_t>(renderW) && surface.targetH == static_cast<uint32_t>(renderH) &&
            surface.systemW == static_cast<uint32_t>(systemW) && surface.systemH == static_cast<uint32_t>(systemH) &&
            samplesMatch && !m_RecreateView)
            return;
    }
    recreateGLESSurface();
}

void ZorvaView::recreateGLESSurface()
{
    const DisplayShellServices& services = GetDisplayShellServices();
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    // Without rendering or a main display nothing is rebuilt, but the mark below is cleared all
    // the same.
    if (services.isRenderingInited() && main != nullptr)
    {
        RenderingSurfaceParams params;
        params.msaaSampleCount = services.antiAliasingLevel(0);
        services.getRenderingSize(params.renderW, params.renderH);
        params.use32bitColor = services.use32BitDisplayBuffer();
        params.use24bitDepth = services.use24BitDepthBuffer();
        params.useCVTextureCache = false;

        services.onBeforeMainDisplaySurfaceRecreate(params);
        main->recreateSurface(params);
        // The engine is pointed at the rebuilt surface, and the services get the size the surface
        // really has, which need not be the one asked for.
        SetEngineBackBuffer(&main->surface());
        services.setRenderingSize(static_cast<int>(main->surface().targetW), static_cast<int>(main->surface().targetH));
        services.onAfterMainDisplaySurfaceRecreate();

        if (services.isAppReady())
        {
            // The frame fills the new surface; it is not shown, the next regular one is.
            services.setSkipPresent(true);
            services.runFrame();
            services.finishRendering();
            // Switched back only after the frame is finished; left on, it would keep later frames
            // from being shown too.
            services.setSkipPresent(false);
        }
    }
    m_RecreateView = false;
}

void ZorvaView::touchesBegan(const std::vector<PlatformTouch>& changed, const std::vector<PlatformTouch>& all)
{
    ShellSendTouchesBegin(changed.data(), changed.size(), all.data(), all.size());
}

void ZorvaView::touchesMoved(const std::vector<PlatformTouch>& changed, const std::vector<PlatformTouch>& all)
{
    ShellSendTouchesMoved(changed.data(), changed.size(), all.data(), all.size());
}

void ZorvaView::touchesEnded(const std::vector<PlatformTouch>& changed, const std::vector<PlatformTouch>& all)
{
    ShellSendTouchesEnded(changed.data(), changed.size(), all.data(), all.size());
}

void ZorvaView::touchesCancelled(const std::vector<PlatformTouch>& changed, const std::vector<PlatformTouch>& all)
{
    ShellSendTouchesCancelled(changed.data(), changed.size(), all.data(), all.size());
}

PlatformTouch ZorvaView::ToPlatformTouch(const shell::TouchPoint& point) const
{
    // The shell reports view pixels; touches are located in points.
    const float scale = GetContentScale() > 0.0f ? GetContentScale() : 1.0f;
    PlatformTouch touch;
    touch.identity = point.id;
    touch.phase = static_cast<int32_t>(point.phase);
    touch.tapCount = point.tapCount;
    touch.timestamp = point.timestamp;
    touch.view = this;
    // At scale 2 the pixel 300, 120 becomes the point 150, 60. The previous position is divided as
    // well, so the distance between the two is also in points.
    touch.x = point.x / scale;
    touch.y = point.y / scale;
    touch.previousX = point.previousX / scale;
    touch.previousY = point.previousY / scale;
    return touch;
}

void ZorvaView::SendTouchEvent(const shell::TouchEvent& event, const std::vector<shell::TouchPoint>& otherTouches)
{
    // Fingers of the other source (mouse or touch screen) are still down: the event must list them too (as
    // stationary), or the touch table would cancel them as stale.
    shell::TouchEvent merged = event;
    // The held fingers join only the list of all touches; they did not change, so the changed list
    // stays as the event gave it.
    for (const shell::TouchPoint& point : otherTouches)
        shell::AddToAllTouches(merged, point);
    std::vector<PlatformTouch> changed;
    std::vector<PlatformTouch> all;
    changed.reserve(merged.changedTouches.size());
    all.reserve(merged.allTouches.size());
    for (const shell::TouchPoint& point : merged.changedTouches)
        changed.push_back(ToPlatformTouch(point));
    for (const shell::TouchPoint& point : merged.allTouches)
        all.push_back(ToPlatformTouch(point));

    switch (event.phase)
    {
    case shell::TouchPhase::kBegan:
        touchesBegan(changed, all);
        break;
    case shell::TouchPhase::kMoved:
    // A stationary event has no call of its own and goes out as a move.
    case shell::TouchPhase::kStationary:
        touchesMoved(changed, all);
        break;
    case shell::TouchPhase::kEnded:
        touchesEnded(changed, all);
        break;
    case shell::TouchPhase::kCancelled:
        touchesCancelled(changed, all);
        break;
    }
}

void ZorvaView::OnTouchEvent(const shell::TouchEvent& event)
{
    // Rebuilt from each event's full list without the fingers that were lifted or cancelled.
    // OnPointerEvent adds the rest to the mouse's events, so a finger left in here would seem to
    // be held down still.
    m_RealTouches.clear();
    for (const shell::TouchPoint& point : event.allTouches)
        if (point.phase != shell::TouchPhase::kEnded && point.phase != shell::TouchPhase::kCancelled)
            m_RealTouches.push_back(point);
    // The same in the other direction: with the mouse button held, a finger's move lists the
    // finger and the mouse's touch.
    SendTouchEvent(event, m_PointerTouches.GetHeldTouches());
}

void ZorvaView::OnPointerEvent(const shell::PointerEvent& event)
{
    shell::TouchEvent touch;
    // A pointer event that Translate turns into no touch is dropped here.
    if (m_PointerTouches.Translate(event, touch))
        SendTouchEvent(touch, m_RealTouches);
}

void ZorvaView::OnKeyEvent(const shell::KeyEvent& event)
{
    // Before the engine has its input manager there is nobody to read the key.
    if (InputManager* input = GetInputManagerIfExists())
        input->SetKeyState(event.key, event.down);
}
