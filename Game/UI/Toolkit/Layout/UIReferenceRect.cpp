/*
 * Works out one rectangle for layout code to follow and reports which source it came from. Find
 * tries the container's widget, then its panel, then the widgets below it, and turns to the camera
 * only when there is no container. The helpers flatten three-dimensional bounds into a rectangle,
 * dropping the depth. Nothing is kept between calls, so a caller must ask again to see movement.
 */
#include "Game/UI/Toolkit/Layout/UIReferenceRect.h"

#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Core/UIToolkitMath.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Core/UIWidget.h"
#include "Game/UI/Toolkit/Layout/UIRootScaler.h"
#include "Runtime/ScriptInterface/Math/Bounds.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

namespace Toolkit
{
namespace
{
using ZorvaEngine::Bounds;
using ZorvaEngine::Rect;
using ZorvaEngine::Vector3;

Rect RectOfBounds(const Bounds& b)
{
    const Vector3 min = b.get_min();
    const Vector3 size = b.get_size();
    return Rect(min.x, min.y, size.x, size.y);
}

Bounds WidgetCornerBounds(UIWidget* widget, ZorvaEngine::Transform* space)
{
    if (UIToolkitTools::IsPresent(space))
        return UIWidget::CornerBounds(widget, space);
    auto& c = *widget->WorldCornerPoints();
    // Starts as a point on the first corner, since a box begun at the origin would stretch the
    // result to include it.
    Bounds b(c[0], Vector3::get_zero());
    for (int i = 1; i < 4; ++i)
        b.Encapsulate(c[i]);
    return b;
}
} // namespace

UIReferenceRect UIReferenceRect::Find(ZorvaEngine::GameObject* container, ZorvaEngine::Camera* camera,
                                      UIRootScaler* root, ZorvaEngine::Transform* space)
{
    UIReferenceRect out;
    if (UIToolkitTools::IsPresent(container))
    {
        if (auto* widget = container->GetComponent<UIWidget>(); UIToolkitTools::IsPresent(widget))
        {
            out.source = Source::Widget;
            out.rect = RectOfBounds(WidgetCornerBounds(widget, space));
            return out;
        }
        if (auto* panel = container->GetComponent<UIPanel>(); UIToolkitTools::IsPresent(panel))
        {
            out.panel = panel;
            if (panel->GetClipMode() == UIPanel::ClipMode::Off)
            {
                const float screenWidth = static_cast<float>(ZorvaEngine::Screen::get_width());
                const float screenHeight = static_cast<float>(ZorvaEngine::Screen::get_height());
                // Half the virtual units per screen pixel. On a 1920 by 1080 screen with an active
                // height of 720, f is 1/3 and the area starts at (-640, -360) and measures 1280 by
                // 720; without a root it has the screen's pixel size.
                float f = 0.5f;
                if (UIToolkitTools::IsPresent(root))
                    f = static_cast<float>(root->GetActiveHeight()) / screenHeight * 0.5f;
                out.source = Source::UnclippedPanel;
                out.rect = Rect(-screenWidth * f, -screenHeight * f, screenWidth * f * 2.0f, screenHeight * f * 2.0f);
            }
            else
            {
                // Holds the centre in x and y and the size in z and w: (10, 20, 100, 50) gives a
                // corner at (-40, -5).
                const ZorvaEngine::Vector4 clip = panel->GetClipRect();
                out.source = Source::ClippedPanel;
                out.rect = Rect(clip.x - clip.z * 0.5f, clip.y - clip.w * 0.5f, clip.z, clip.w);
            }
            return out;
        }
        ZorvaEngine::Transform* content = container->get_transform();
        ZorvaEngine::Transform* relativeTo = UIToolkitTools::IsPresent(space) ? space : content;
        out.source = Source::Widgets;
        out.rect = RectOfBounds(UIToolkitMath::LocalWidgetBounds(relativeTo, content, false));
        return out;
    }
    if (UIToolkitTools::IsPresent(camera))
    {
        out.source = Source::Camera;
        out.rect = camera->get_pixelRect();
    }
    return out;
}
} // namespace Toolkit
