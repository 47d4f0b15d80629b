#pragma once
// Pose records for configuration data: TransformPose keeps a transform's local position and rotation;
// TransformPoseSet pairs a reference (shared by copies) with a list of poses. Nothing in the game makes or
// reads them at run time.

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

class TransformPose : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(TransformPose, scripthost::ManagedObject, "", "TransformPose")
  public:
    ZorvaEngine::Vector3 localPosition{0.0f, 0.0f, 0.0f};
    ZorvaEngine::Quaternion localRotation{0.0f, 0.0f, 0.0f, 1.0f};

    static TransformPose* Create();
    // Copies the transform's local position and rotation.
    void Capture(ZorvaEngine::Transform* transform);

    static void DeclareScriptMembers(scripthost::ClassBuilder<TransformPose>& c);
};

class TransformPoseSet : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(TransformPoseSet, scripthost::ManagedObject, "", "TransformPoseSet")
  public:
    ZorvaEngine::Object* reference = nullptr;
    scripthost::ArrayOf<TransformPose*>* poses = nullptr;

    static TransformPoseSet* Create();
    // A new set for each set (null stays null) with the same reference and a new copy of every pose.
    static scripthost::ArrayOf<TransformPoseSet*>* DeepCopy(scripthost::ArrayOf<TransformPoseSet*>* sets);

    static void DeclareScriptMembers(scripthost::ClassBuilder<TransformPoseSet>& c);
};

void DeclareTransformPoseScriptClasses(scripthost::ModuleBuilder& m);
