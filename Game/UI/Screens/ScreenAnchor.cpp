/*
 * Start resolves the toolkit root and the UI camera and only then calls the virtual Place, so an
 * override can use both. CentredBandAnchor's Place turns the band's edge into a camera pixel
 * column and moves the object there.
 */
#include "Game/UI/Screens/ScreenAnchor.h"

#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Layout/UIRootScaler.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

using Toolkit::UIToolkitTools;

void ScreenAnchor::Start()
{
    root = UIToolkitTools::FindUpwards<Toolkit::UIRootScaler>(get_gameObject());
    if (!UIToolkitTools::IsPresent(uiCamera))
        uiCamera = UIToolkitTools::CameraForLayer(get_gameObject()->get_layer());
    Place();
}

void ScreenAnchor::DeclareScriptMembers(scripthost::ClassBuilder<ScreenAnchor>& c)
{
    c.Field<&ScreenAnchor::uiCamera>("uiCamera")
        .Field<&ScreenAnchor::root>("root", scripthost::kFieldPrivate)
        .Field<&ScreenAnchor::destroyAfterPlacing>("destroyAfterPlacing")
        .Method<&ScreenAnchor::Start>("Start")
        .Method<&ScreenAnchor::Place>("Place");
}

float CentredBandAnchor::BandEdgeFraction(float uiWidth)
{
    // Half of the space outside the band lies to its left, so the edge is that margin plus the
    // band. A 2048-unit UI gives (1024 + 512) / 2048 = 0.75; a 1024-unit one gives 1, and a
    // narrower one gives more than 1, beyond the screen.
    return (kBandWidth + (uiWidth - kBandWidth) / 2.0f) / uiWidth;
}

void CentredBandAnchor::Place()
{
    // A screen without a height gives no UI width to place by (the division would put the object at NaN).
    if (!UIToolkitTools::IsPresent(root) || !UIToolkitTools::IsPresent(uiCamera) ||
        ZorvaEngine::Screen::get_height() <= 0)
        return;
    const float height = static_cast<float>(root->GetActiveHeight());
    // Scales the UI height by the screen's aspect ratio: a height of 768 on a 1600 x 800 screen
    // gives 1536 units.
    const float uiWidth = static_cast<float>(static_cast<double>(height) / ZorvaEngine::Screen::get_height() *
                                             ZorvaEngine::Screen::get_width());
    const float x = BandEdgeFraction(uiWidth) * uiCamera->get_pixelWidth();
    ZorvaEngine::Transform* own = get_transform();
    const ZorvaEngine::Vector3 s = uiCamera->WorldToScreenPoint(own->get_position());
    // Only x is replaced; passing back the y and depth from WorldToScreenPoint keeps the object's
    // height and distance.
    own->set_position(uiCamera->ScreenToWorldPoint(ZorvaEngine::Vector3(x, s.y, s.z)));
    // Destroys this component, not the object it has just placed.
    if (destroyAfterPlacing && ZorvaEngine::Application::get_isPlaying())
        ZorvaEngine::Object::Destroy(this);
}

void CentredBandAnchor::DeclareScriptMembers(scripthost::ClassBuilder<CentredBandAnchor>& c)
{
    c.Method<&CentredBandAnchor::Place>("Place");
}

void DeclareScreenAnchorScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<ScreenAnchor>();
    m.Class<CentredBandAnchor>();
}
