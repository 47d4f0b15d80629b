#pragma once
// UISpriteAtlas: one material whose main texture holds many small images ("sprites") and the named records
// saying where each lies in the texture, how far its nine-slice borders reach and how much transparent
// padding was trimmed from it. An atlas can redirect itself to another atlas: every query is then answered
// by the end of the redirect chain, so a whole interface switches texture sets by changing one reference.
// Records of the older format (LegacySprite) are converted the first time the sprite list is needed.

#include "Game/UI/Toolkit/Core/HostLists.h"
#include "Runtime/ScriptInterface/Math/Rect.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

#include <cstdint>

namespace Toolkit
{
// One sprite of an atlas: a pixel rectangle with a top-left origin, nine-slice borders and trimmed padding.
class UISpriteData : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(UISpriteData, scripthost::ManagedObject, "Toolkit", "UISpriteData")
  public:
    scripthost::ManagedString* name = nullptr;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t sliceLeft = 0;
    int32_t sliceRight = 0;
    int32_t sliceTop = 0;
    int32_t sliceBottom = 0;
    int32_t padLeft = 0;
    int32_t padRight = 0;
    int32_t padTop = 0;
    int32_t padBottom = 0;

    // A new record named DefaultSpriteName.
    static UISpriteData* Create();

    bool HasSlices() const { return sliceLeft != 0 || sliceBottom != 0 || sliceRight != 0 || sliceTop != 0; }
    bool HasPadding() const { return padLeft != 0 || padBottom != 0 || padRight != 0 || padTop != 0; }
    void AssignRect(int32_t left, int32_t top, int32_t w, int32_t h);
    void AssignPadding(int32_t left, int32_t bottom, int32_t right, int32_t top);
    void AssignSlices(int32_t left, int32_t bottom, int32_t right, int32_t top);
    void CopyAll(UISpriteData* other);
    void CopySlices(UISpriteData* other);

    static void DeclareScriptMembers(scripthost::ClassBuilder<UISpriteData>& c);
};

// The units of legacy rectangles.
enum class LegacyCoordinates : int32_t
{
    Pixels = 0,
    Normalized = 1,
};

// A sprite record of the older format: rectangles in the atlas's legacy units, paddings as fractions of
// the outer rectangle.
class UISpriteLegacySprite : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(UISpriteLegacySprite, scripthost::ManagedObject, "Toolkit", "UISpriteAtlas/LegacySprite")
  public:
    scripthost::ManagedString* name = nullptr;
    ZorvaEngine::Rect outerRect = ZorvaEngine::Rect(0.0f, 0.0f, 1.0f, 1.0f);
    ZorvaEngine::Rect innerRect = ZorvaEngine::Rect(0.0f, 0.0f, 1.0f, 1.0f);
    float padLeft = 0.0f;
    float padRight = 0.0f;
    float padTop = 0.0f;
    float padBottom = 0.0f;

    static UISpriteLegacySprite* Create();
    bool HasPadding() const { return padLeft != 0.0f || padRight != 0.0f || padTop != 0.0f || padBottom != 0.0f; }

    static void DeclareScriptMembers(scripthost::ClassBuilder<UISpriteLegacySprite>& c);
};

class UISpriteAtlas : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UISpriteAtlas, ZorvaEngine::MonoBehaviour, "Toolkit", "UISpriteAtlas")
  public:
    // Forwarding stops after this many redirect steps, whatever the chain holds.
    static constexpr int kMaxRedirectSteps = 32;

    // ---- Configuration (serialized) ----
    ZorvaEngine::Material* material = nullptr;
    scripthost::ManagedList* sprites = nullptr; // List<UISpriteData>
    UISpriteAtlas* redirect = nullptr;
    scripthost::ManagedList* legacySprites = nullptr; // List<UISpriteAtlas/LegacySprite>
    float pixelScale = 1.0f;
    LegacyCoordinates legacyCoordinates = LegacyCoordinates::Pixels;

    // ---- Run-time state ----
    int32_t premultipliedState = -1;

    ZorvaEngine::Material* GetMaterial();
    void SetMaterial(ZorvaEngine::Material* value);
    bool UsesPremultipliedAlpha();
    // The sprite list of the chain's end (this atlas's own legacy records converted first).
    scripthost::ManagedList* GetSprites();
    void SetSprites(scripthost::ManagedList* list);
    ZorvaEngine::Texture* GetTexture();
    float GetPixelScale();
    // Clamped to 0.25 .. 4; a changed scale re-applies the atlas to its users.
    void SetPixelScale(float value);
    UISpriteAtlas* GetRedirect() const { return redirect; }
    // Refuses itself (clears instead) and any target whose chain leads back here (a warning; the old redirect
    // stays); a two-atlas loop is broken by clearing the other atlas's redirect first.
    void SetRedirect(UISpriteAtlas* target);
    // The first record of exactly this name (ordinal); null for a missing or empty name or no match.
    UISpriteData* FindSprite(scripthost::ManagedString* spriteName);
    void SortSpritesByName();
    // A new list of strings.
    scripthost::ManagedList* ListSpriteNames();
    scripthost::ManagedList* FilterSpriteNames(scripthost::ManagedString* filter);
    bool LeadsTo(UISpriteAtlas* other);
    static bool AreLinked(UISpriteAtlas* a, UISpriteAtlas* b);
    // Every loaded sprite widget, font asset and label drawing from this atlas, directly or through a chain,
    // rebuilds itself.
    void RefreshUsers();
    bool ConvertLegacySprites();

    // ---- The sprite list (List<UISpriteData>) ----
    int32_t SpriteCount();
    UISpriteData* SpriteAt(int32_t index);
    void AddSprite(UISpriteData* sprite);
    void AddLegacySprite(UISpriteLegacySprite* sprite);

    static const scripthost::HostClass* SpriteListClass();
    static const scripthost::HostClass* LegacyListClass();
    static const scripthost::HostClass* StringListClass();

    static void DeclareScriptMembers(scripthost::ClassBuilder<UISpriteAtlas>& c);

  private:
    // The end of the redirect chain (this atlas without a redirect), at most kMaxRedirectSteps away.
    UISpriteAtlas* ChainEnd();
    scripthost::ManagedList* OwnSprites();
};
} // namespace Toolkit
