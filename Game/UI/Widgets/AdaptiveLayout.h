#pragma once
// Adaptive layout: behaviours that fit an element to the screen's shape and to the build.
//
// The front end is laid out for an interface 1024 units wide. On a wider screen the root keeps the virtual
// height, so the interface gains width: extra = active height / screen height × screen width − 1024 (0 on
// a 4:3 screen at height 768, about 341.33 on 16:9). WideScreenScaler grows an element's scale between two
// limits as the extra width grows; WideScreenSizer stretches a sprite or texture widget by the extra width,
// keeping its picture's aspect. Both apply at start and again when the screen's size changes; without a
// root above them they do nothing.
//
// BuildVariantSwitch, BuildVariantPosition and BuildVariantSprite apply, once at start, the entry tagged
// with the variant this build uses (kBuildVariant); the switch falls back to the entry of variant 0.

#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

namespace Toolkit
{
class UIRootScaler;
class UISpriteWidget;
class UITextureWidget;
} // namespace Toolkit

namespace AdaptiveLayout
{
// The build variant of this build; entries of other variants are ignored.
inline constexpr int32_t kBuildVariant = 1;
// The variant whose entry the switch uses when no entry has kBuildVariant.
inline constexpr int32_t kDefaultVariant = 0;
// The interface width the front end is laid out for.
inline constexpr int32_t kLayoutWidth = 1024;

// The width the root's interface has beyond kLayoutWidth on a screen of that size (the quotient in double
// precision, rounded to a float).
float ExtraWidth(int32_t activeHeight, int32_t screenWidth, int32_t screenHeight);
// The same for the root and the current screen.
float ExtraWidth(Toolkit::UIRootScaler* root);
} // namespace AdaptiveLayout

class WideScreenScaler : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(WideScreenScaler, ZorvaEngine::MonoBehaviour, "", "WideScreenScaler")
  public:
    Toolkit::UIRootScaler* root = nullptr;
    // The scale while the extra width is at most narrowExtraWidth, and while it is at least wideExtraWidth;
    // in between the scale is interpolated.
    float narrowScale = 1.0f;
    float wideScale = 1.0f;
    float narrowExtraWidth = 0.0f;
    float wideExtraWidth = 0.0f;

    void FindRoot();
    // The scale for the extra width: equal limits, or a width that is not a number, give wideScale.
    float ScaleFor(float extra) const;
    void Apply();
    void Start();
    void Update();

    static void DeclareScriptMembers(scripthost::ClassBuilder<WideScreenScaler>& c);

  private:
    int32_t appliedWidth = 0;
    int32_t appliedHeight = 0;
};

class WideScreenSizer : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(WideScreenSizer, ZorvaEngine::MonoBehaviour, "", "WideScreenSizer")
  public:
    Toolkit::UIRootScaler* root = nullptr;
    Toolkit::UISpriteWidget* sprite = nullptr;
    Toolkit::UITextureWidget* texture = nullptr;
    // Widget width per unit of extra width.
    float widthPerExtraUnit = 0.0f;
    // When at least 1 the width is clamped to 0 .. maxWidth.
    int32_t maxWidth = 0;
    // Change the width only.
    bool widthOnly = false;

    void FindWidgets();
    void Apply();
    void Start();
    void Update();

    static void DeclareScriptMembers(scripthost::ClassBuilder<WideScreenSizer>& c);

  private:
    int32_t appliedWidth = 0;
    int32_t appliedHeight = 0;
};

class BuildVariantSwitchEntry : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(BuildVariantSwitchEntry, scripthost::ManagedObject, "", "BuildVariantSwitchEntry")
  public:
    int32_t variant = 0;
    bool active = false;
    static BuildVariantSwitchEntry* Create(int32_t variant, bool active);
    static void DeclareScriptMembers(scripthost::ClassBuilder<BuildVariantSwitchEntry>& c);
};

class BuildVariantPositionEntry : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(BuildVariantPositionEntry, scripthost::ManagedObject, "", "BuildVariantPositionEntry")
  public:
    int32_t variant = 0;
    ZorvaEngine::Vector3 position{0.0f, 0.0f, 0.0f};
    static BuildVariantPositionEntry* Create(int32_t variant, ZorvaEngine::Vector3 position);
    static void DeclareScriptMembers(scripthost::ClassBuilder<BuildVariantPositionEntry>& c);
};

class BuildVariantSpriteEntry : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(BuildVariantSpriteEntry, scripthost::ManagedObject, "", "BuildVariantSpriteEntry")
  public:
    scripthost::ManagedString* spriteName = nullptr;
    int32_t variant = 0;
    static BuildVariantSpriteEntry* Create(scripthost::ManagedString* spriteName, int32_t variant);
    static void DeclareScriptMembers(scripthost::ClassBuilder<BuildVariantSpriteEntry>& c);
};

// Switches its object on or off.
class BuildVariantSwitch : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(BuildVariantSwitch, ZorvaEngine::MonoBehaviour, "", "BuildVariantSwitch")
  public:
    scripthost::ArrayOf<BuildVariantSwitchEntry*>* entries = nullptr;
    void Apply();
    void Start() { Apply(); }
    static void DeclareScriptMembers(scripthost::ClassBuilder<BuildVariantSwitch>& c);
};

// Places its object (local position); no fallback.
class BuildVariantPosition : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(BuildVariantPosition, ZorvaEngine::MonoBehaviour, "", "BuildVariantPosition")
  public:
    scripthost::ArrayOf<BuildVariantPositionEntry*>* entries = nullptr;
    void Apply();
    void Start() { Apply(); }
    static void DeclareScriptMembers(scripthost::ClassBuilder<BuildVariantPosition>& c);
};

// Shows a sprite on its object's sprite widget at the sprite's size, or hides the widget for an empty name.
class BuildVariantSprite : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(BuildVariantSprite, ZorvaEngine::MonoBehaviour, "", "BuildVariantSprite")
  public:
    scripthost::ArrayOf<BuildVariantSpriteEntry*>* entries = nullptr;
    void Apply();
    void Start() { Apply(); }
    static void DeclareScriptMembers(scripthost::ClassBuilder<BuildVariantSprite>& c);
};

void DeclareAdaptiveLayoutScriptClasses(scripthost::ModuleBuilder& m);
