#pragma once
// ZorvaEngine.Gradient and its key value types: a colour-and-alpha key gradient owned by its script object
// (the native value after the header, so script fields of this class store the engine's gradient), from its
// constructor to its finaliser. Members forward to the internal calls registered by name
// (GradientBindings.h).

#include "Platform/ScriptHost/ManagedTypes.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/Mono/Serialization/ScriptFieldEngineValues.h"
#include "Runtime/ScriptInterface/Math/Color.h"

namespace ZorvaEngine
{
// 20 bytes: the colour (its alpha is not stored), then the time in [0, 1].
struct GradientColorKey
{
    Color color;
    float time = 0.0f;
};
// 8 bytes: the alpha, then the time in [0, 1].
struct GradientAlphaKey
{
    float alpha = 0.0f;
    float time = 0.0f;
};
static_assert(sizeof(GradientColorKey) == 20 && sizeof(GradientAlphaKey) == 8, "keys cross by their bytes");

class Gradient : public ScriptingNativeValueObject
{
    ZORVA_SCRIPT_CLASS(Gradient, scripthost::ManagedObject, "ZorvaEngine", "Gradient")
  public:
    // "new Gradient()": two white opaque keys of each kind at times 0 and 1.
    void Construct();
    static Gradient* Create();
    void Finalize();

    // The colour at the time (clamped to [0, 1]; NaN counts as 0).
    Color Evaluate(float time);
    // Colour keys read back with alpha 1.
    scripthost::ArrayOf<GradientColorKey>* get_colorKeys();
    void set_colorKeys(scripthost::ArrayOf<GradientColorKey>* value);
    scripthost::ArrayOf<GradientAlphaKey>* get_alphaKeys();
    void set_alphaKeys(scripthost::ArrayOf<GradientAlphaKey>* value);
    // At most 8 keys of each kind; a null or longer array is reported and changes nothing.
    void SetKeys(scripthost::ArrayOf<GradientColorKey>* colorKeys, scripthost::ArrayOf<GradientAlphaKey>* alphaKeys);

    static void DeclareScriptMembers(scripthost::ClassBuilder<Gradient>& c);
};

void DeclareGradientClasses(scripthost::ModuleBuilder& m);
} // namespace ZorvaEngine
