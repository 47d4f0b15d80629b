#include "Runtime/Animation/Legacy/SampleAnimationStandIn.h"

#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Scene/GameObject.h"

#include <cstdio>
#include <unordered_map>

namespace
{
// Open in the wiring report until the animator's clip sampling replaces it.
const SeamDeclaration kSampleAnimationStandInDeclaration("SampleAnimationStandIn", "Animation");

// The sample logs by clip instance ID; a clip's log goes when the clip does.
std::unordered_map<int, core::vector<core::string>>& SampleLogs()
{
    static std::unordered_map<int, core::vector<core::string>> logs;
    return logs;
}

void ForgetSampleLog(void*, Object* clip, int eventKind)
{
    if (eventKind == kObjectEventWillDestroy)
        SampleLogs().erase(clip->GetInstanceID());
}
} // namespace

void SampleAnimationStandIn(GameObject& target, AnimationClip& clip, float time, int32_t wrapMode)
{
    if (!Object::HasEventCallback(&clip, &ForgetSampleLog, nullptr))
        Object::AddEventCallback(&clip, &ForgetSampleLog, nullptr);
    char line[256];
    std::snprintf(line, sizeof(line), "sample %s %g %d", target.GetName(), static_cast<double>(time), wrapMode);
    SampleLogs()[clip.GetInstanceID()].emplace_back(line);
}

const core::vector<core::string>& GetAnimationSampleLog(const AnimationClip& clip)
{
    static const core::vector<core::string> kNone;
    const auto found = SampleLogs().find(clip.GetInstanceID());
    return found != SampleLogs().end() ? found->second : kNone;
}
