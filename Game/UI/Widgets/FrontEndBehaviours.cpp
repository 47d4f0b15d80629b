/*
 * Fills in a version label and overrides a material's render queue, once each, when their objects
 * start, and registers both behaviours and the empty one with the script host. Each Start looks up
 * its target component on its own object and leaves everything as it is when there is none.
 */
#include "Game/UI/Widgets/FrontEndBehaviours.h"

#include "Game/Flow/FlowText.h"
#include "Game/Plugins/AppVersion.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

// ---- VersionLabel

std::string VersionLabel::Compose(const std::optional<std::string>& shortVersion,
                                  const std::optional<std::string>& buildVersion)
{
    // The parentheses are written whatever is missing: no short version and build 57 give "(57)",
    // and neither version gives "()".
    return shortVersion.value_or(std::string()) + '(' + buildVersion.value_or(std::string()) + ')';
}

void VersionLabel::Start()
{
    auto* label = GetComponent<Toolkit::UITextWidget>();
    const std::string text = Compose(AppVersion::GetShortAppVersion(), AppVersion::GetAppVersion());
    // The label is required on the object; without one there is nothing to write into.
    if (flowtext::IsLive(label))
        label->SetText(flowtext::Str(text));
}

void VersionLabel::DeclareScriptMembers(scripthost::ClassBuilder<VersionLabel>& c)
{
    c.Method<&VersionLabel::Start>("Start");
}

// ---- RenderQueueOverride

void RenderQueueOverride::Start()
{
    auto* renderer = GetComponent<ZorvaEngine::Renderer>();
    if (!flowtext::IsLive(renderer))
        return;
    // The queue is applied once, so a change to the field after Start no longer reaches the
    // material.
    if (ZorvaEngine::Material* own = renderer->get_material(); flowtext::IsLive(own))
        own->set_renderQueue(renderQueue);
}

void RenderQueueOverride::DeclareScriptMembers(scripthost::ClassBuilder<RenderQueueOverride>& c)
{
    c.Field<&RenderQueueOverride::renderQueue>("renderQueue").Method<&RenderQueueOverride::Start>("Start");
}

// ---- EmptyBehaviour

void EmptyBehaviour::DeclareScriptMembers(scripthost::ClassBuilder<EmptyBehaviour>& c)
{
    c.Method<&EmptyBehaviour::Start>("Start").Method<&EmptyBehaviour::Update>("Update");
}

void DeclareFrontEndBehaviourScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<VersionLabel>();
    m.Class<RenderQueueOverride>();
    m.Class<EmptyBehaviour>();
}
