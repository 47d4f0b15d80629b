#pragma once
// UITextureWidget: draws a whole texture, or one rectangle of it in texture coordinates, on one quad. It uses
// no atlas: it draws with a material assigned to it, or with a private material it makes from a shader and a
// texture (owned by the widget and destroyed when replaced or when the widget goes).

#include "Game/UI/Toolkit/Core/UIWidget.h"
#include "Runtime/ScriptInterface/Math/Rect.h"

#include <cstdint>

namespace Toolkit
{
class UITextureWidget : public UIWidget
{
    ZORVA_SCRIPT_CLASS(UITextureWidget, UIWidget, "Toolkit", "UITextureWidget")
  public:
    // ---- Configuration (serialized) ----
    ZorvaEngine::Shader* shader = nullptr;
    ZorvaEngine::Texture* texture = nullptr;
    ZorvaEngine::Material* material = nullptr;
    ZorvaEngine::Rect textureRegion = ZorvaEngine::Rect(0.0f, 0.0f, 1.0f, 1.0f);

    // ---- Run-time state ----
    ZorvaEngine::Material* ownMaterial = nullptr;
    bool materialInProgress = false;
    int32_t premultipliedState = -1;

    void EmitGeometry(GrowableList<ZorvaEngine::Vector3>* positions, GrowableList<ZorvaEngine::Vector2>* texCoords,
                      GrowableList<ZorvaEngine::Color32>* colors) override;
    void SnapToPixels() override;
    void SetMainTexture(ZorvaEngine::Texture* value) override;
    ZorvaEngine::Texture* GetMainTexture() override;
    void SetMaterial(ZorvaEngine::Material* value) override;
    // The assigned material, else the widget's own (made on the first query).
    ZorvaEngine::Material* GetMaterial() override;

    ZorvaEngine::Rect GetTextureRegion() const { return textureRegion; }
    void SetTextureRegion(ZorvaEngine::Rect value);
    ZorvaEngine::Shader* GetShader();
    void SetShader(ZorvaEngine::Shader* value);
    bool HasOwnMaterial();
    bool UsesPremultipliedAlpha();
    ZorvaEngine::Vector4 GetDrawRect();
    void ReleaseOwnMaterial();
    void OnDestroy();

    static void DeclareScriptMembers(scripthost::ClassBuilder<UITextureWidget>& c);
};
} // namespace Toolkit
