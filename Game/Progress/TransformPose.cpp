/*
 * Fills and duplicates script-visible pose records. Capture reads a transform into one pose, while
 * DeepCopy rebuilds an array of sets through the two Create functions, so the copied sets and
 * poses are fresh heap objects. Both classes register under the same serializable flag.
 */
#include "Game/Progress/TransformPose.h"

#include "Game/Progress/SerializableClass.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"

TransformPose* TransformPose::Create()
{
    return scripthost::Heap::New<TransformPose>(&scripthost::ClassOf<TransformPose>());
}

void TransformPose::Capture(ZorvaEngine::Transform* transform)
{
    // A transform that the engine's own test counts as absent leaves the pose as it was.
    if (!ZorvaEngine::Object::op_Implicit(transform))
        return;
    localPosition = transform->get_localPosition();
    localRotation = transform->get_localRotation();
}

void TransformPose::DeclareScriptMembers(scripthost::ClassBuilder<TransformPose>& c)
{
    c.Flags(kSerializableClassFlag)
        .Field<&TransformPose::localPosition>("localPosition")
        .Field<&TransformPose::localRotation>("localRotation")
        .Method<&TransformPose::Capture>("Capture");
}

TransformPoseSet* TransformPoseSet::Create()
{
    return scripthost::Heap::New<TransformPoseSet>(&scripthost::ClassOf<TransformPoseSet>());
}

// Gaps survive at each level: a null array, a null set, a null poses list and a null pose all stay
// null. For example, [A, null] becomes [A', null].
scripthost::ArrayOf<TransformPoseSet*>* TransformPoseSet::DeepCopy(scripthost::ArrayOf<TransformPoseSet*>* sets)
{
    if (sets == nullptr)
        return nullptr;
    auto* copies =
        scripthost::NewArrayOf<TransformPoseSet*>(&scripthost::ClassOf<TransformPoseSet>(), sets->GetLength());
    // Roots the new array across the allocations below. A copy is stored in it straight after
    // creation, so it is reachable before the next allocation.
    scripthost::RootScope keepCopies(reinterpret_cast<scripthost::ManagedObject* const*>(&copies));
    for (int32_t i = 0; i < sets->GetLength(); ++i)
    {
        const TransformPoseSet* source = (*sets)[i];
        if (source == nullptr)
            continue;
        TransformPoseSet* copy = Create();
        (*copies)[i] = copy;
        // The reference is copied as a pointer, so the original and the copy point at one object.
        copy->reference = source->reference;
        if (source->poses == nullptr)
            continue;
        const int32_t count = source->poses->GetLength();
        copy->poses = scripthost::NewArrayOf<TransformPose*>(&scripthost::ClassOf<TransformPose>(), count);
        for (int32_t k = 0; k < count; ++k)
        {
            const TransformPose* pose = (*source->poses)[k];
            if (pose == nullptr)
                continue;
            TransformPose* posed = TransformPose::Create();
            posed->localPosition = pose->localPosition;
            posed->localRotation = pose->localRotation;
            (*copy->poses)[k] = posed;
        }
    }
    return copies;
}

void TransformPoseSet::DeclareScriptMembers(scripthost::ClassBuilder<TransformPoseSet>& c)
{
    c.Flags(kSerializableClassFlag)
        .Field<&TransformPoseSet::reference>("reference")
        .Field<&TransformPoseSet::poses>("poses")
        .Method<&TransformPoseSet::DeepCopy>("DeepCopy");
}

void DeclareTransformPoseScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<TransformPose>();
    m.Class<TransformPoseSet>();
}
