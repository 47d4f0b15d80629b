#pragma once
// The behaviours of the rendering sample (Samples/Rendering.app). Each shows one engine feature that the
// scene's data alone does not exercise, and reaches the engine directly, as an engine-side behaviour:
// - SampleSpin turns its object about the world's up axis (degrees per second of game time);
// - SampleRayProbe sweeps left and right above a mesh collider, casts a ray straight down every frame and puts
//   its child "Hit Marker" where the ray meets the collider, drawing the ray with its line renderer;
// - SamplePixelate is an image effect: OnRenderImage draws the camera's image into a temporary render texture
//   an eighth of its size (point-sampled), and that back into the destination, so the view is seen in blocks;
// - SampleImageLoader reads a PNG file from the bundle's "Data/Raw" folder when it starts, loads it into a new
//   texture and shows it on its renderer's material;
// - SampleMeshCombiner combines its children's meshes into one mesh on its own mesh filter when it starts and
//   switches the children off.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

namespace scripthost
{
class ModuleBuilder;
}

class SampleSpin : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(SampleSpin, ZorvaEngine::MonoBehaviour, "ZorvaSamples", "SampleSpin")
  public:
    static constexpr float kDegreesPerSecond = 40.0f;
    void Update();
    static void DeclareScriptMembers(scripthost::ClassBuilder<SampleSpin>& c);
};

class SampleRayProbe : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(SampleRayProbe, ZorvaEngine::MonoBehaviour, "ZorvaSamples", "SampleRayProbe")
  public:
    // The sweep: half its width in metres, and one period in seconds.
    static constexpr float kHalfWidth = 1.2f;
    static constexpr float kPeriod = 4.0f;
    static constexpr float kRayLength = 10.0f;
    void Update();
    static void DeclareScriptMembers(scripthost::ClassBuilder<SampleRayProbe>& c);
};

class SamplePixelate : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(SamplePixelate, ZorvaEngine::MonoBehaviour, "ZorvaSamples", "SamplePixelate")
  public:
    static constexpr int kBlockSize = 8; // pixels of the destination per texel of the temporary texture
    void OnRenderImage(ZorvaEngine::RenderTexture* source, ZorvaEngine::RenderTexture* destination);
    static void DeclareScriptMembers(scripthost::ClassBuilder<SamplePixelate>& c);
};

class SampleImageLoader : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(SampleImageLoader, ZorvaEngine::MonoBehaviour, "ZorvaSamples", "SampleImageLoader")
  public:
    // The file under the bundle's "Data/Raw" folder.
    static constexpr const char* kFileName = "Sample Image.png";
    void Start();
    static void DeclareScriptMembers(scripthost::ClassBuilder<SampleImageLoader>& c);
};

class SampleMeshCombiner : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(SampleMeshCombiner, ZorvaEngine::MonoBehaviour, "ZorvaSamples", "SampleMeshCombiner")
  public:
    void Start();
    static void DeclareScriptMembers(scripthost::ClassBuilder<SampleMeshCombiner>& c);
};

void DeclareRenderingSampleClasses(scripthost::ModuleBuilder& m);
