#pragma once
// PreviewRenderCamera: on an off-screen camera whose picture a preview tile shows live, gives the camera a
// square render texture when it starts, sized by the high-definition asset setting: 16-bit colour (five bits
// each for red, green and blue and one alpha bit) with a 16-bit depth buffer. A camera that already has a
// target texture keeps it. Main thread only.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

class PreviewRenderCamera : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(PreviewRenderCamera, ZorvaEngine::MonoBehaviour, "", "PreviewRenderCamera")
  public:
    // The render texture format of the preview (RGB5_A1 on OpenGL ES) and its depth buffer bits.
    static constexpr int32_t kTextureFormat = 6;
    static constexpr int32_t kDepthBits = 16;
    static constexpr const char* kTextureName = "Preview Render Texture";

    // ---- Serialized, in order ----
    int32_t highDefinitionSize = 512; // pixels
    int32_t standardSize = 256;       // pixels

    // Switches the camera off, gives it its texture when it has none, and switches it on again.
    void Start();
    static void DeclareScriptMembers(scripthost::ClassBuilder<PreviewRenderCamera>& c);
};

void DeclarePreviewRenderCameraScriptClasses(scripthost::ModuleBuilder& m);
