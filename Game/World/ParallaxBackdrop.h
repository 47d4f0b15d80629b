#pragma once
// ParallaxBackdrop: the sky behind the slope, a quad that hangs from the main camera at the far end of its view
// and always fills the view's width. It is taller than the view (heightFactor view heights) and slides
// vertically as the game camera climbs or falls (vertical parallax); its material's texture slides with the
// camera's x. In front of it, scenery layers hold copies of prefabs that drift left at their own speed and wrap
// around. One backdrop per scene, ParallaxBackdrop::instance; a theme that brings its own backdrop replaces the
// whole object.
//
// ScrollingTexture: scrolls a material's texture with the game camera's x.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

#include <vector>

// ParallaxBackdrop/Layer: one band of drifting scenery. Coordinates are local to the backdrop quad, whose unit
// square spans the view's width (x from -0.5 to 0.5) and the backdrop's height.
class ParallaxLayer : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(ParallaxLayer, scripthost::ManagedObject, "", "ParallaxBackdrop/Layer")
  public:
    scripthost::ArrayOf<ZorvaEngine::Transform*>* prefabs = nullptr;
    // The extent beyond the view on each side over which items are laid out and wrapped, and the least gap.
    float spread = 100.0f;
    float maxGap = 200.0f;
    // An item's height as a fraction of the backdrop's (0 its bottom edge, 1 its top edge).
    float minY = 0.75f;
    float maxY = 0.75f;
    // Drift to the left, in backdrop widths per second.
    float speed = 100.0f;
    // Local depth of the items (negative: in front of the quad).
    float z = -200.0f;
    float scale = 1.0f;

    std::vector<ZorvaEngine::Transform*> items;
    float left = 0.0f;
    float right = 0.0f;

    void Populate(ZorvaEngine::Transform* parent);
    void Scroll();

    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<ParallaxLayer>& c);
};

class ParallaxBackdrop : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(ParallaxBackdrop, ZorvaEngine::MonoBehaviour, "", "ParallaxBackdrop")
  public:
    static ParallaxBackdrop* instance;
    static ParallaxBackdrop* Live();

    scripthost::ArrayOf<ParallaxLayer*>* layers = nullptr;
    // Children that keep their own size when the quad is scaled to the view.
    scripthost::ArrayOf<ZorvaEngine::Transform*>* children = nullptr;
    // Its texture offset scrolls with the camera (may be none).
    ZorvaEngine::Material* material = nullptr;
    // The backdrop's height in view heights.
    float heightFactor = 4.0f;
    // How far the backdrop moves down per unit the game camera rises.
    float verticalParallax = 0.1f;
    // The camera travel in x that scrolls the texture once across.
    float textureScrollDistance = 10000.0f;

    // Half the height by which the backdrop exceeds the view: its vertical offset stays within +- this.
    float verticalRange = 0.0f;

    void Awake();
    void Start();
    void Update();
    void OnDestroy();
    // Hangs the quad from the main camera at the far end of its view, as wide as the view.
    void FitToView();

    static void DeclareScriptMembers(scripthost::ClassBuilder<ParallaxBackdrop>& c);
};

class ScrollingTexture : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(ScrollingTexture, ZorvaEngine::MonoBehaviour, "", "ScrollingTexture")
  public:
    ZorvaEngine::Material* material = nullptr;
    // The camera travel in x that scrolls the texture once across; 0 does not scroll.
    float scrollDistance = 0.0f;

    void Update();
    static void DeclareScriptMembers(scripthost::ClassBuilder<ScrollingTexture>& c);
};

// The game camera's transform (the main camera's without one), or null.
ZorvaEngine::Transform* GameCameraTransform();

void DeclareParallaxBackdropScriptClasses(scripthost::ModuleBuilder& m);
