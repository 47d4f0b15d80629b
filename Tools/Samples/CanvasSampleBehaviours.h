#pragma once
// The behaviour of the canvas sample (Samples/Canvas.app). Nothing stored gives a UI renderer its content, so
// SampleCanvasContent, on each canvas's root object, fills the renderers below it when it starts, through the
// renderers' own operations: for every renderer whose object's name it knows, its quads, tint, material,
// texture and mask flag. It makes the canvas shader from its text ("_MainTex", the stencil reference and
// operation, the colour mask and the global "zorva_GUIZTestMode"), a plain material, a material for what lies
// under the mask (stencil reference 1), a small checker texture and a material showing it.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

namespace scripthost
{
class ModuleBuilder;
}

class SampleCanvasContent : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(SampleCanvasContent, ZorvaEngine::MonoBehaviour, "ZorvaSamples", "SampleCanvasContent")
  public:
    void Start();
    static void DeclareScriptMembers(scripthost::ClassBuilder<SampleCanvasContent>& c);
};

void DeclareCanvasSampleClasses(scripthost::ModuleBuilder& m);
