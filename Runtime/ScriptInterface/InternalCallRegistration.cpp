/*
 * Collects the engine's natives and hands them to the script host by name. Installing only stores
 * a pointer to the full list; when the script interface later runs it, each binding unit is asked
 * in turn to register its natives. A unit either has a registration function of its own or returns
 * a table that is walked here. Table entries and the RegisterInternalCallFunction template both
 * end in RegisterInternalCall, which passes the pair on to the host.
 */
#include "Runtime/ScriptInterface/InternalCallRegistration.h"

#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Objects/ModuleRegistry.h"
#include "Runtime/ScriptInterface/AnimationBindings.h"
#include "Runtime/ScriptInterface/AudioBindings.h"
#include "Runtime/ScriptInterface/CameraBindings.h"
#include "Runtime/ScriptInterface/ComponentBindings.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesBindings.h"
#include "Runtime/ScriptInterface/EventBindings.h"
#include "Runtime/ScriptInterface/GUIStateBindings.h"
#include "Runtime/ScriptInterface/GUIStyleBindings.h"
#include "Runtime/ScriptInterface/GUIUtilityBindings.h"
#include "Runtime/ScriptInterface/GUIWindowBindings.h"
#include "Runtime/ScriptInterface/GameObjectBindings.h"
#include "Runtime/ScriptInterface/GradientBindings.h"
#include "Runtime/ScriptInterface/GraphicsBindings.h"
#include "Runtime/ScriptInterface/InputBindings.h"
#include "Runtime/ScriptInterface/LineRendererBindings.h"
#include "Runtime/ScriptInterface/Math/BoundsBindings.h"
#include "Runtime/ScriptInterface/Math/Matrix4x4Bindings.h"
#include "Runtime/ScriptInterface/Math/QuaternionBindings.h"
#include "Runtime/ScriptInterface/Math/VectorBindings.h"
#include "Runtime/ScriptInterface/MeshBindings.h"
#include "Runtime/ScriptInterface/MeshFilterBindings.h"
#include "Runtime/ScriptInterface/MonoBehaviourBindings.h"
#include "Runtime/ScriptInterface/ObjectBindings.h"
#include "Runtime/ScriptInterface/ParticleEmitterBindings.h"
#include "Runtime/ScriptInterface/ParticleSystemBindings.h"
#include "Runtime/ScriptInterface/PhysicsBindings.h"
#include "Runtime/ScriptInterface/RenderingBindings.h"
#include "Runtime/ScriptInterface/RuntimeSupportClasses.h"
#include "Runtime/ScriptInterface/ScriptMessageBindings.h"
#include "Runtime/ScriptInterface/SkinnedMeshRendererBindings.h"
#include "Runtime/ScriptInterface/SmallScriptTypes.h"
#include "Runtime/ScriptInterface/TextAssetBindings.h"
#include "Runtime/ScriptInterface/TextBindings.h"
#include "Runtime/ScriptInterface/TextureBindings.h"
#include "Runtime/ScriptInterface/TransformBindings.h"
#include "Runtime/ScriptInterface/WWWBindings.h"

void RegisterInternalCall(const char* fullName, ZorvaEngine::InternalCallFunction function,
                          scripthost::InternalCallSignature signature)
{
    // The host stores natives of every shape under one generic function pointer type, so the real
    // type is lost in this cast. A native must be called through its true type again, as calling
    // it through another is undefined behaviour. The signature travels beside the pointer to keep
    // that type known; a caller that leaves it out registers the name with an empty one.
    scripthost::AddInternalCall(fullName, reinterpret_cast<scripthost::InternalCallFunction>(function), signature);
}

void RegisterInternalCallTable(ZorvaEngine::InternalCallTable table)
{
    // An entry is used for its name and function alone, so these natives are registered with the
    // default, empty signature. Natives that go through RegisterInternalCallFunction have theirs
    // deduced from the function type. An empty table registers nothing.
    for (const ZorvaEngine::InternalCallEntry& entry : table)
        RegisterInternalCall(entry.name, entry.function);
}

// A new binding unit needs its header included above and one line here; without that line its
// names stay unknown to the host even though the unit compiles and links. A native added to a unit
// already listed needs no change here.
void RegisterAllScriptInterfaceInternalCalls()
{
    // Case-insensitive alphabetical order of the class names, as the generated list has it.
    // AnimationEvent, AnimationClip, AnimationCurve, Animation, AnimationState and GameObject.SampleAnimation
    // share a unit; AnimationInfo and Animator another.
    ZorvaEngine::RegisterAnimationInternalCalls();
    ZorvaEngine::RegisterAnimationInfoInternalCalls();
    ZorvaEngine::RegisterAsyncOperationInternalCalls();
    // AudioSettings, AudioClip, AudioListener and AudioSource share a unit.
    ZorvaEngine::RegisterAudioInternalCalls();
    ZorvaEngine::RegisterBehaviourInternalCalls();
    // Bounds, Matrix4x4, Quaternion, ScriptableObject, TextAsset, Vector3 and WWW return tables
    // instead of registering themselves, so their getters are wrapped in
    // RegisterInternalCallTable. Calling such a getter alone would register nothing.
    RegisterInternalCallTable(ZorvaEngine::GetBoundsInternalCalls());
    ZorvaEngine::RegisterCameraInternalCalls();
    ZorvaEngine::RegisterComponentInternalCalls();
    ZorvaEngine::RegisterCoroutineInternalCalls();
    ZorvaEngine::RegisterDebugInternalCalls();
    ZorvaEngine::RegisterEventInternalCalls();
    ZorvaEngine::RegisterFontInternalCalls();
    ZorvaEngine::RegisterGameObjectInternalCalls();
    ZorvaEngine::RegisterGizmosInternalCalls();
    ZorvaEngine::RegisterGradientInternalCalls();
    ZorvaEngine::RegisterGraphicsInternalCalls();
    ZorvaEngine::RegisterGUILayerInternalCalls();
    ZorvaEngine::RegisterGUITextInternalCalls();
    ZorvaEngine::RegisterGUIStateInternalCalls();
    ZorvaEngine::RegisterGUIStyleInternalCalls();
    ZorvaEngine::RegisterGUIWindowInternalCalls();
    ZorvaEngine::RegisterGUIUtilityInternalCalls();
    // Input, TouchScreenKeyboard, iPhone and NotificationServices share a unit.
    ZorvaEngine::RegisterInputInternalCalls();
    // The message calls of Component and GameObject.
    ZorvaEngine::RegisterScriptMessageInternalCalls();
    ZorvaEngine::RegisterLightInternalCalls();
    // The TrailRenderer accessors are registered by this unit too, which is why TrailRenderer has
    // no line of its own.
    ZorvaEngine::RegisterLineRendererInternalCalls();
    ZorvaEngine::RegisterSkinnedMeshRendererInternalCalls();
    RegisterInternalCallTable(ZorvaEngine::GetMatrix4x4InternalCalls());
    ZorvaEngine::RegisterMeshInternalCalls();
    ZorvaEngine::RegisterMeshFilterInternalCalls();
    ZorvaEngine::RegisterParticleEmitterInternalCalls();
    ZorvaEngine::RegisterParticleSystemInternalCalls();
    ZorvaEngine::RegisterMonoBehaviourInternalCalls();
    // LayerMask, SystemInfo, Resources and Profiler share a unit.
    ZorvaEngine::RegisterAssetAndSystemInternalCalls();
    ZorvaEngine::RegisterObjectInternalCalls();
    ZorvaEngine::RegisterPhysicsInternalCalls();
    ZorvaEngine::RegisterPhysics2DInternalCalls();
    ZorvaEngine::RegisterPlayerPrefsInternalCalls();
    RegisterInternalCallTable(ZorvaEngine::GetQuaternionInternalCalls());
    ZorvaEngine::RegisterRandomInternalCalls();
    ZorvaEngine::RegisterRendererInternalCalls();
    RegisterInternalCallTable(ZorvaEngine::GetScriptableObjectInternalCalls());
    // Shader and Material share a unit.
    ZorvaEngine::RegisterShaderInternalCalls();
    RegisterInternalCallTable(ZorvaEngine::GetTextAssetInternalCalls());
    ZorvaEngine::RegisterTextGeneratorInternalCalls();
    ZorvaEngine::RegisterTextMeshInternalCalls();
    // Texture, Texture2D and RenderTexture share a unit.
    ZorvaEngine::RegisterTextureInternalCalls();
    ZorvaEngine::RegisterTimeInternalCalls();
    ZorvaEngine::RegisterTransformInternalCalls();
    ZorvaEngine::RegisterUnhandledExceptionHandlerInternalCalls();
    RegisterInternalCallTable(ZorvaEngine::GetVector3InternalCalls());
    RegisterInternalCallTable(ZorvaEngine::GetWWWInternalCalls());
    ZorvaEngine::RegisterZorvaLogWriterInternalCalls();
}

// Registers no native by itself. It has to run before the script interface performs its
// registration, since the list is reached only through the pointer stored here.
void InstallScriptInterfaceInternalCalls()
{
    // The function's address is passed, not its result, so the whole list runs later, when the
    // script interface calls it.
    SetScriptInterfaceInternalCallRegistration(&RegisterAllScriptInterfaceInternalCalls);
    // The seam is marked by the text of its setter's name, which the compiler does not compare
    // with the call above. If the setter is renamed, this text must be changed with it.
    MarkSeamFilledByProduction("SetScriptInterfaceInternalCallRegistration");
}
