#pragma once
// UISpriteWidget: draws one sprite of a UISpriteAtlas, as one quad (Plain), as a nine-slice layout whose
// borders keep their pixel size (NineSlice), as a tiling of the sprite's inner region (Tiled), or partly:
// a horizontal, vertical or radial (90, 180, 360 degrees) fraction of it (Filled).

#include "Game/UI/Toolkit/Core/UIWidget.h"
#include "Runtime/ScriptInterface/Math/Rect.h"

#include <cstdint>

namespace Toolkit
{
class UISpriteAtlas;
class UISpriteData;

enum class SpriteMode : int32_t
{
    Plain = 0,
    NineSlice = 1,
    Tiled = 2,
    Filled = 3,
};

enum class SpriteFillMode : int32_t
{
    Horizontal = 0,
    Vertical = 1,
    RadialQuarter = 2,
    RadialHalf = 3,
    RadialFull = 4,
};

class UISpriteWidget : public UIWidget
{
    ZORVA_SCRIPT_CLASS(UISpriteWidget, UIWidget, "Toolkit", "UISpriteWidget")
  public:
    // ---- Configuration (serialized) ----
    UISpriteAtlas* atlas = nullptr;
    scripthost::ManagedString* spriteName = nullptr;
    bool drawCentre = true;
    SpriteMode mode = SpriteMode::Plain;
    SpriteFillMode fillMode = SpriteFillMode::RadialFull;
    float fillFraction = 1.0f;
    bool fillReversed = false;

    // ---- Run-time state ----
    UISpriteData* cachedSprite = nullptr;
    ZorvaEngine::Rect sliceUV = ZorvaEngine::Rect(0.0f, 0.0f, 0.0f, 0.0f);
    ZorvaEngine::Rect spriteUV = ZorvaEngine::Rect(0.0f, 0.0f, 0.0f, 0.0f);
    bool spriteResolved = false;

    // ---- Replaced operations ----
    void EmitGeometry(GrowableList<ZorvaEngine::Vector3>* positions, GrowableList<ZorvaEngine::Vector2>* texCoords,
                      GrowableList<ZorvaEngine::Color32>* colors) override;
    ZorvaEngine::Vector4 GetInsets() override;
    int32_t GetMinimumHeight() override;
    int32_t GetMinimumWidth() override;
    void SnapToPixels() override;
    void Update() override;
    void OnValidate() override;
    ZorvaEngine::Material* GetMaterial() override;
    // ---- Added operations ----
    virtual void SetMode(SpriteMode value);
    virtual SpriteMode GetMode() { return mode; }

    UISpriteAtlas* GetAtlas() const { return atlas; }
    void SetAtlas(UISpriteAtlas* value);
    scripthost::ManagedString* GetSpriteName() const { return spriteName; }
    void SetSpriteName(scripthost::ManagedString* value);
    bool HasSprite() { return ResolveSprite() != nullptr; }
    UISpriteData* ResolveSprite();
    void UseSpriteData(UISpriteData* sprite);
    bool GetDrawCentre() const { return drawCentre; }
    void SetDrawCentre(bool value);
    SpriteFillMode GetFillMode() const { return fillMode; }
    void SetFillMode(SpriteFillMode value);
    float GetFillFraction() const { return fillFraction; }
    // Clamped to 0 .. 1.
    void SetFillFraction(float value);
    bool GetFillReversed() const { return fillReversed; }
    void SetFillReversed(bool value);
    // (x0, y0, x1, y1) of the Plain and Filled quads.
    ZorvaEngine::Vector4 GetDrawRect();

    // Cuts the quad (four positions, four texture coordinates) to a radial fraction around the corner; false
    // when nothing is left.
    static bool RadialCut(ZorvaEngine::Vector2* positions, ZorvaEngine::Vector2* uvs, float value, bool reversed,
                          int32_t corner);
    static void RadialCutCorner(ZorvaEngine::Vector2* q, float cs, float sn, bool reversed, int32_t corner);

    static void DeclareScriptMembers(scripthost::ClassBuilder<UISpriteWidget>& c);

  private:
    ZorvaEngine::Color32 VertexColor();
    void EmitPlain(GrowableList<ZorvaEngine::Vector3>* p, GrowableList<ZorvaEngine::Vector2>* t,
                   GrowableList<ZorvaEngine::Color32>* c);
    void EmitNineSlice(GrowableList<ZorvaEngine::Vector3>* p, GrowableList<ZorvaEngine::Vector2>* t,
                       GrowableList<ZorvaEngine::Color32>* c);
    void EmitTiled(GrowableList<ZorvaEngine::Vector3>* p, GrowableList<ZorvaEngine::Vector2>* t,
                   GrowableList<ZorvaEngine::Color32>* c);
    void EmitFilled(GrowableList<ZorvaEngine::Vector3>* p, GrowableList<ZorvaEngine::Vector2>* t,
                    GrowableList<ZorvaEngine::Color32>* c);
    // A point at fractions of the widget's rectangle, with the pivot rule.
    ZorvaEngine::Vector2 AtFraction(float fx, float fy) const;
};
} // namespace Toolkit
