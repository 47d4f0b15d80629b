// The canvas sample (Samples/Canvas.app): the canvas UI, which the game does not use. Two canvases:
// - "Overlay Canvas", a screen overlay whose rectangle follows the screen (units are pixels from the screen's
//   centre), drawn after the camera: a title bar, a frame that masks the stripes under it (they are wider and
//   taller than the frame and end at its edges), a nested canvas "Badge Canvas" at 80% opacity holding a
//   checker-textured badge, and a translucent footer after the nested canvas, drawn over the badge's top;
// - "World Canvas", drawn by the camera with the scene (units are centimetres): a teal panel with four bars,
//   turned a little towards the camera, standing on a grey floor in front of the camera.
// Nothing stored sets a UI renderer's content: the behaviour SampleCanvasContent on each canvas fills them
// when the level starts (Tools/Samples/CanvasSampleBehaviours.h).

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/RectTransform.h"
#include "Runtime/UI/UIRenderer.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentSession.h"
#include "Tools/ContentBuilder/Samples/SampleBundle.h"
#include "Tools/ContentBuilder/Samples/SampleContent.h"

namespace
{
constexpr uint16_t kMainCameraTag = 5;
constexpr float kCentimetre = 0.01f;

bool Fail(core::string* error, const char* reason)
{
    if (error != nullptr)
        *error = reason;
    return false;
}

class CanvasScene
{
  public:
    explicit CanvasScene(SampleContext& context) : m_Scene(context) {}

    bool Build(core::string* error)
    {
        if (!UseSampleRenderSettings(m_Scene, ColorRGBAf(0.3f, 0.3f, 0.32f, 1.0f)))
            return Fail(error, "the level has no render settings");
        if (!MainCamera())
            return Fail(error, "the camera cannot be made");
        if (!Floor())
            return Fail(error, "the floor cannot be made");
        if (!WorldCanvas())
            return Fail(error, "the camera canvas cannot be made");
        if (!OverlayCanvas())
            return Fail(error, "the overlay canvas cannot be made");
        return true;
    }

  private:
    bool MainCamera()
    {
        GameObject* object = m_Scene.NewObject("Main Camera", Vector3f(0.0f, 1.2f, -6.0f));
        auto* camera = m_Scene.Session().Create<Camera>();
        if (object == nullptr || camera == nullptr)
            return false;
        object->SetTag(kMainCameraTag);
        object->GetTransformPtr()->SetLocalEulerAngles(Vector3f(8.0f, 0.0f, 0.0f));
        camera->StoreClearMode(kClearSolidColor);
        camera->StoreBackdropColour(ColorRGBAf(0.1f, 0.11f, 0.15f, 1.0f));
        camera->SetFieldOfView(50.0f);
        camera->SetFarClipPlane(100.0f);
        m_Scene.AddComponent(*object, *camera);
        m_Scene.Finish(*object);
        return true;
    }

    bool Floor()
    {
        Shader* diffuse = m_Scene.BuiltinShader("Diffuse");
        if (diffuse == nullptr)
            return false;
        Material* material = m_Scene.AddMaterial("Canvas Floor", *diffuse, ColorRGBAf(0.5f, 0.5f, 0.52f, 1.0f));
        Mesh* mesh = m_Scene.AddMesh("Canvas Floor", MakeBoxMeshData(Vector3f(12.0f, 0.2f, 12.0f)));
        GameObject* object = m_Scene.NewObject("Floor", Vector3f(0.0f, -0.1f, 2.0f));
        if (material == nullptr || mesh == nullptr || object == nullptr ||
            m_Scene.AddMeshRenderer(*object, *mesh, *material) == nullptr)
            return false;
        m_Scene.Finish(*object);
        return true;
    }

    template <class T> T* Add(GameObject& object)
    {
        T* component = m_Scene.Session().Create<T>();
        if (component != nullptr)
            m_Scene.AddComponent(object, *component);
        return component;
    }

    UI::Canvas* AddCanvas(GameObject& object, int mode)
    {
        UI::Canvas* canvas = Add<UI::Canvas>(object);
        if (canvas != nullptr)
            canvas->m_RenderMode = mode;
        return canvas;
    }

    // A game object with a UI renderer, written at once (its content comes at run time).
    bool Element(const char* name, GameObject& parent)
    {
        GameObject* object = m_Scene.NewObject(name, Vector3f(0.0f, 0.0f, 0.0f), &parent);
        if (object == nullptr || Add<UI::UIRenderer>(*object) == nullptr)
            return false;
        m_Scene.Finish(*object);
        return true;
    }

    bool WorldCanvas()
    {
        GameObject* root = m_Scene.NewObject("World Canvas", Vector3f(0.0f, 1.2f, 0.0f));
        if (root == nullptr || AddCanvas(*root, UI::Canvas::kRenderModeCamera) == nullptr ||
            !m_Scene.AddBehaviour(*root, "SampleCanvasContent"))
            return false;
        root->GetTransformPtr()->SetLocalScale(Vector3f(kCentimetre, kCentimetre, kCentimetre));
        root->GetTransformPtr()->SetLocalEulerAngles(Vector3f(0.0f, -15.0f, 0.0f));
        m_Scene.Finish(*root);
        return Element("World Panel", *root) && Element("World Bars", *root);
    }

    bool OverlayCanvas()
    {
        GameObject* root = m_Scene.NewObject("Overlay Canvas", Vector3f(0.0f, 0.0f, 0.0f));
        if (root == nullptr || Add<UI::RectTransform>(*root) == nullptr ||
            AddCanvas(*root, UI::Canvas::kRenderModeOverlay) == nullptr ||
            !m_Scene.AddBehaviour(*root, "SampleCanvasContent"))
            return false;
        m_Scene.Finish(*root);
        if (!Element("Title Bar", *root))
            return false;
        // The frame masks its child's stripes.
        GameObject* frame = m_Scene.NewObject("Mask Frame", Vector3f(0.0f, 0.0f, 0.0f), root);
        if (frame == nullptr || Add<UI::UIRenderer>(*frame) == nullptr)
            return false;
        m_Scene.Finish(*frame);
        if (!Element("Masked Stripes", *frame))
            return false;
        GameObject* nested = m_Scene.NewObject("Badge Canvas", Vector3f(0.0f, 0.0f, 0.0f), root);
        UI::Canvas* badgeCanvas = nested != nullptr ? AddCanvas(*nested, UI::Canvas::kRenderModeOverlay) : nullptr;
        if (badgeCanvas == nullptr)
            return false;
        badgeCanvas->m_Alpha = 0.8f;
        // Its rectangle is the nested canvas's box in its parent's order: the footer overlaps it, so the footer
        // is drawn after the badge.
        UI::RectTransform* badgeRect = Add<UI::RectTransform>(*nested);
        if (badgeRect == nullptr)
            return false;
        badgeRect->m_Pivot = Vector2f(0.0f, 0.0f);
        badgeRect->m_Position = Vector2f(0.0f, 0.0f);
        badgeRect->m_SizeDelta = Vector2f(240.0f, 40.0f);
        m_Scene.Finish(*nested);
        return Element("Badge", *nested) && Element("Footer", *root);
    }

    SampleScene m_Scene;
};
} // namespace

bool BuildCanvasSample(SampleContext& context, core::string* error)
{
    CanvasScene scene(context);
    return scene.Build(error);
}
