/*
 * Converts two marker positions into a camera viewport. Start settles which cameras are used;
 * LateUpdate then projects the markers to screen pixels, divides by the screen size and writes the
 * region and the matching orthographic size. While a marker or camera is absent, the last written
 * values stay in force.
 */
#include "Game/UI/Toolkit/Layout/UIRegionCamera.h"

#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

namespace Toolkit
{
void UIRegionCamera::Start()
{
    ownCamera = dynamic_cast<ZorvaEngine::Camera*>(get_camera());
    if (!UIToolkitTools::IsPresent(referenceCamera))
        referenceCamera = ZorvaEngine::Camera::get_main();
}

void UIRegionCamera::LateUpdate()
{
    if (!UIToolkitTools::IsPresent(upperLeftMarker) || !UIToolkitTools::IsPresent(lowerRightMarker))
        return;
    if (!UIToolkitTools::IsPresent(referenceCamera) || !UIToolkitTools::IsPresent(ownCamera))
        return;
    const ZorvaEngine::Vector3 tl = referenceCamera->WorldToScreenPoint(upperLeftMarker->get_position());
    const ZorvaEngine::Vector3 br = referenceCamera->WorldToScreenPoint(lowerRightMarker->get_position());
    const float w = static_cast<float>(ZorvaEngine::Screen::get_width());
    const float h = static_cast<float>(ZorvaEngine::Screen::get_height());
    // The y axis points upwards, so the origin takes x from the left marker and y from the lower
    // one. On a 1000 by 500 screen, markers at (100, 400) and (600, 150) give (0.1, 0.3, 0.5,
    // 0.5); a fullHeightSize of 2 then gives size 1.
    const ZorvaEngine::Rect region(tl.x / w, br.y / h, (br.x - tl.x) / w, (tl.y - br.y) / h);
    const float size = fullHeightSize * region.get_height();
    if (region != ownCamera->get_rect())
        ownCamera->set_rect(region);
    if (size != ownCamera->get_orthographicSize())
        ownCamera->set_orthographicSize(size);
}

void UIRegionCamera::DeclareScriptMembers(scripthost::ClassBuilder<UIRegionCamera>& c)
{
    c.Field<&UIRegionCamera::referenceCamera>("referenceCamera")
        .Field<&UIRegionCamera::upperLeftMarker>("upperLeftMarker")
        .Field<&UIRegionCamera::lowerRightMarker>("lowerRightMarker")
        .Field<&UIRegionCamera::ownCamera>("ownCamera", scripthost::kFieldPrivate)
        .Field<&UIRegionCamera::fullHeightSize>("fullHeightSize")
        .Method<&UIRegionCamera::Start>("Start")
        .Method<&UIRegionCamera::LateUpdate>("LateUpdate");
}
} // namespace Toolkit
