#pragma once
// The behaviour of the light-effects sample (Samples/LightEffects.app), SampleLightEffects. When it starts it
// - makes one primitive of each kind through the script API (GameObject.CreatePrimitive) and lines them up
//   before the camera, the plane shrunk to the others' size;
// - gives the light named "Flare Light" a lens flare: a Flare made in code (its class is not one the player
//   loads) with a soft glow texture and a row of elements through the screen centre;
// - starts a directional force source on the object named "Wind", which pushes the particles of the scene's
//   external-forces particle system to the right.
// The flare and the source go when the behaviour is destroyed.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <memory>

namespace scripthost
{
class ModuleBuilder;
}
class DirectionalForceSource;
class Flare;

class SampleLightEffects : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(SampleLightEffects, ZorvaEngine::MonoBehaviour, "ZorvaSamples", "SampleLightEffects")
  public:
    // The primitives' row: x of the first, the step between them, and its height and depth (metres).
    static constexpr float kFirstX = -3.0f;
    static constexpr float kStepX = 1.2f;
    static constexpr float kRowY = 0.55f;
    static constexpr float kRowZ = 0.0f;
    static constexpr float kWindStrength = 2.5f;

    SampleLightEffects();
    ~SampleLightEffects();
    void Start();
    void OnDestroy();
    static void DeclareScriptMembers(scripthost::ClassBuilder<SampleLightEffects>& c);

  private:
    void MakePrimitives();
    void MakeFlare();
    void StartWind();

    std::unique_ptr<DirectionalForceSource> m_Wind;
    Flare* m_Flare = nullptr;
    int m_FlareTexture = 0;
};

void DeclareLightEffectsSampleClasses(scripthost::ModuleBuilder& m);
