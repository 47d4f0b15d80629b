#include "Tools/Samples/SampleScriptModule.h"

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Tools/Samples/AudioSampleBehaviours.h"
#include "Tools/Samples/CanvasSampleBehaviours.h"
#include "Tools/Samples/RenderingSampleBehaviours.h"

namespace
{
void DeclareSampleScriptModule(scripthost::ModuleBuilder& m)
{
    DeclareRenderingSampleClasses(m);
    DeclareAudioSampleClasses(m);
    DeclareCanvasSampleClasses(m);
}
} // namespace

scripthost::HostModule* RegisterSampleScriptModule()
{
    return scripthost::RegisterModule(kSampleScriptModuleName, &DeclareSampleScriptModule);
}
