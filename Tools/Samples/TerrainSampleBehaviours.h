#pragma once
// The behaviours of the terrain sample (Samples/Terrain.app). SampleTerrain fills a terrain entry for its
// object's terrain (the data its terrain collider names) and enters it into the terrain manager when enabled,
// taking it out again when disabled: nothing else in the engine fills terrain entries. SampleFlyover flies its
// camera at kFlightSpeed along its starting heading, level, so that patches near it refine as it passes.
// SampleWind blows the trees.

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <memory>

namespace scripthost
{
class ModuleBuilder;
}
class DirectionalForceSource;
struct TerrainEntry;

class SampleTerrain : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(SampleTerrain, ZorvaEngine::MonoBehaviour, "ZorvaSamples", "SampleTerrain")
  public:
    // The entry's settings.
    static constexpr float kPixelError = 4.0f;
    static constexpr float kBaseMapDistance = 220.0f;
    static constexpr float kDetailDistance = 70.0f;

    void OnEnable();
    // Takes the entry out of the manager and drops its camera records (also when the behaviour is destroyed
    // without being disabled first, so the manager never keeps an entry that is gone).
    void OnDisable();
    void OnDestroy() { OnDisable(); }
    static void DeclareScriptMembers(scripthost::ClassBuilder<SampleTerrain>& c);

  private:
    std::shared_ptr<TerrainEntry> m_Entry;
};

class SampleFlyover : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(SampleFlyover, ZorvaEngine::MonoBehaviour, "ZorvaSamples", "SampleFlyover")
  public:
    // Metres per second.
    static constexpr float kFlightSpeed = 8.0f;
    // Where the camera is after flying that long from its start, heading along yaw (degrees about y).
    static Vector3f PositionAfter(const Vector3f& start, float yawDegrees, float seconds);

    void Start();
    void Update();
    static void DeclareScriptMembers(scripthost::ClassBuilder<SampleFlyover>& c);

  private:
    Vector3f m_Start;
    float m_Yaw = 0.0f;
    float m_Flown = 0.0f; // seconds
};

// SampleWind starts a directional force source on its object (blowing along the object's forward axis,
// slightly pulsing) while enabled; the terrain's trees bend with it.
class SampleWind : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(SampleWind, ZorvaEngine::MonoBehaviour, "ZorvaSamples", "SampleWind")
  public:
    static constexpr float kStrength = 1.5f;
    static constexpr float kTurbulence = 0.4f;

    SampleWind();
    ~SampleWind();
    void OnEnable();
    void OnDisable();
    void OnDestroy() { OnDisable(); }
    static void DeclareScriptMembers(scripthost::ClassBuilder<SampleWind>& c);

  private:
    std::unique_ptr<DirectionalForceSource> m_Source;
};

void DeclareTerrainSampleClasses(scripthost::ModuleBuilder& m);
