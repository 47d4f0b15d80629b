/*
 * Gathers the behaviour classes of all the samples into one script module.
 * RegisterSampleScriptModule hands the host the module's name and a function pointer; through that
 * function the host's builder is passed to each sample's own declare function, which adds its
 * classes.
 */
#include "Tools/Samples/SampleScriptModule.h"

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Tools/Samples/AnimatorSampleBehaviours.h"
#include "Tools/Samples/AudioSampleBehaviours.h"
#include "Tools/Samples/CanvasSampleBehaviours.h"
#include "Tools/Samples/ClothSampleBehaviours.h"
#include "Tools/Samples/IMGUISampleBehaviours.h"
#include "Tools/Samples/LightEffectsSampleBehaviours.h"
#include "Tools/Samples/NavigationSampleBehaviours.h"
#include "Tools/Samples/Physics3DSampleBehaviours.h"
#include "Tools/Samples/RenderingSampleBehaviours.h"
#include "Tools/Samples/SkinnedMeshSampleBehaviours.h"
#include "Tools/Samples/TerrainSampleBehaviours.h"

namespace
{
// A new sample's classes join the module only through a call here, along with the include of its
// header above.
void DeclareSampleScriptModule(scripthost::ModuleBuilder& m)
{
    DeclareRenderingSampleClasses(m);
    DeclareAudioSampleClasses(m);
    DeclareNavigationSampleClasses(m);
    DeclareLightEffectsSampleClasses(m);
    DeclareCanvasSampleClasses(m);
    DeclarePhysics3DSampleClasses(m);
    DeclareSkinnedMeshSampleClasses(m);
    DeclareIMGUISampleClasses(m);
    DeclareTerrainSampleClasses(m);
    DeclareClothSampleClasses(m);
    DeclareAnimatorSampleClasses(m);
}
} // namespace

scripthost::HostModule* RegisterSampleScriptModule()
{
    return scripthost::RegisterModule(kSampleScriptModuleName, &DeclareSampleScriptModule);
}
