#include "Tools/ContentBuilder/AnimationContent.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Legacy/Animation.h"
#include "Tools/ContentBuilder/ContentSession.h"
#include "Tools/ContentBuilder/Samples/SyntheticHumanoid.h"

namespace content
{
namespace
{
constexpr int32_t kAnimatorClipType = 2;
} // namespace

AnimationClip* MakeAnimationClip(ContentSession& session, const ClipDescription& description)
{
    AnimationClip* clip = session.Create<AnimationClip>();
    if (clip == nullptr)
        return nullptr;
    clip->SetName(description.name.c_str());
    clip->SetSampleRate(description.sampleRate);
    // Curves are set while the clip is legacy: SetCurve refuses animator clips.
    for (const ClipCurveDescription& curve : description.curves)
        clip->SetCurve(curve.path.c_str(), curve.classID, PPtr<MonoScript>(), curve.attribute.c_str(), &curve.curve);
    for (const AnimationEvent& event : description.events)
        clip->AddEvent(event);
    clip->SetWrapMode(description.wrapMode);
    clip->SetCompressed(description.compressed);
    if (!description.legacy)
        clip->SetAnimationType(kAnimatorClipType);
    return clip;
}

Animation* MakeLegacyAnimation(ContentSession& session, const std::vector<AnimationClip*>& clips)
{
    auto* animation = session.Create<Animation>();
    if (animation == nullptr)
        return nullptr;
    for (AnimationClip* clip : clips)
        animation->AddClip(clip, clip->GetName(), Animation::kWholeClipFirstFrame, Animation::kWholeClipLastFrame,
                           false);
    animation->SetClip(clips.empty() ? nullptr : clips.front());
    return animation;
}

Avatar* MakeSyntheticHumanoidAvatar(ContentSession& session, const char* name)
{
    Avatar* avatar = session.Create<Avatar>();
    if (avatar == nullptr)
        return nullptr;
    avatar->SetName(name);
    SyntheticHumanoid humanoid = BuildSyntheticHumanoid(avatar->GetAllocator());
    if (humanoid.constant == nullptr)
        return nullptr;
    avatar->SetAvatarConstant(humanoid.constant, humanoid.size);
    Avatar::NameTable names;
    for (const auto& [id, path] : humanoid.names)
        names.emplace(id, core::string(path.c_str()));
    avatar->SetTOS(names);
    return avatar;
}
} // namespace content
