#include "Runtime/Mono/ScriptCoreClassTable.h"

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptClassLookup.h"
#include "Runtime/Mono/ScriptMethodLookup.h"

#include <cstring>

ScriptingClassPtr GetCoreClass(ScriptClassLookup& classes, const char* assemblyName, const char* nameSpace,
                               const char* name)
{
    ScriptingClassPtr klass = classes.FindClass(assemblyName, nameSpace, name);
    if (klass == nullptr)
        ReportMessage(FormatString("Unable to find type [%s]%s.%s", assemblyName, nameSpace, name).c_str(), 0, "", 0,
                      kModeError);
    return klass;
}

ScriptingMethodPtr GetCoreMethod(ScriptMethodLookup& methods, const char* assemblyName, const char* nameSpace,
                                 const char* className, const char* methodName)
{
    ScriptingMethodPtr method = methods.FindMethodByNames(assemblyName, nameSpace, className, methodName, 0);
    if (method == nullptr)
        ReportMessage(
            FormatString("Unable to find method %s in [%s]%s.%s", methodName, assemblyName, nameSpace, className)
                .c_str(),
            0, "", 0, kModeError);
    return method;
}

namespace
{
constexpr const char* kGameCenterNamespace = "ZorvaEngine.SocialPlatforms.GameCenter";

struct Filler
{
    ScriptClassLookup& classes;
    ScriptMethodLookup& methods;
    MonoManager& manager;

    ScriptingClassPtr Required(const char* name)
    {
        return GetCoreClass(classes, kEngineAssemblyName, kEngineNamespace, name);
    }
    ScriptingClassPtr Optional(const char* name)
    {
        return classes.FindClass(kEngineAssemblyName, kEngineNamespace, name);
    }
    ScriptingClassPtr System(const char* nameSpace, const char* name)
    {
        return GetCoreClass(classes, kCoreLibraryAssemblyName, nameSpace, name);
    }
    ScriptingMethodPtr Method(const char* className, const char* methodName)
    {
        return GetCoreMethod(methods, kEngineAssemblyName, kEngineNamespace, className, methodName);
    }
    ScriptingMethodPtr OptionalMethod(const char* className, const char* methodName)
    {
        return methods.FindMethodByNames(kEngineAssemblyName, kEngineNamespace, className, methodName, 0);
    }
    ScriptingMethodPtr SystemMethod(const char* nameSpace, const char* className, const char* methodName)
    {
        return GetCoreMethod(methods, kCoreLibraryAssemblyName, nameSpace, className, methodName);
    }
    ScriptingClassPtr Attribute(const char* name) { return manager.GetEngineScriptClass(name, false); }
    ScriptingClassPtr SocialPlatform(const char* name)
    {
        return manager.FindScriptClassInAllImages(kGameCenterNamespace, name);
    }
};
} // namespace

void FillScriptCoreClassTable(ScriptCoreClassTable& table, MonoManager& manager)
{
    std::memset(&table, 0, sizeof(table));
    Filler f{manager.GetClassLookup(), manager.GetMethodLookup(), manager};
    ScriptCoreClassTable& t = table;

    t.monoBehaviour = f.Required("MonoBehaviour");
    t.component = f.Required("Component");
    t.scriptableObject = f.Required("ScriptableObject");
    t.vector2 = f.Required("Vector2");
    t.vector3 = f.Required("Vector3");
    t.vector4 = f.Required("Vector4");
    t.rect = f.Required("Rect");
    t.rectOffset = f.Required("RectOffset");
    t.quaternion = f.Required("Quaternion");
    t.matrix4x4 = f.Required("Matrix4x4");
    t.bounds = f.Required("Bounds");
    t.resolution = f.Required("Resolution");
    t.particle = f.Required("Particle");
    t.color = f.Required("Color");
    t.color32 = f.Required("Color32");
    t.raycastHit = f.Optional("RaycastHit");
    t.raycastHit2D = f.Optional("RaycastHit2D");
    t.animationState = f.Optional("AnimationState");
    t.collider = f.Optional("Collider");
    t.camera = f.Required("Camera");
    t.renderTexture = f.Required("RenderTexture");
    t.layerMask = f.Required("LayerMask");
    t.serializeField = f.Required("SerializeField");
    t.enumClass = scripthost::GetEnumClass();
    t.iEnumerator = f.System("System.Collections", "IEnumerator");
    t.systemObject = f.System("System", "Object");
    t.intPtr = f.System("System", "IntPtr");
    t.uInt16 = f.System("System", "UInt16");
    t.uInt32 = f.System("System", "UInt32");
    t.int16 = f.System("System", "Int16");
    t.multicastDelegate = f.System("System", "MulticastDelegate");
    t.byteClass = f.System("System", "Byte");
    t.int32 = f.System("System", "Int32");
    t.string = f.System("System", "String");
    t.floatSingle = f.System("System", "Single");
    t.floatDouble = f.System("System", "Double");
    t.waitForSeconds = f.Required("WaitForSeconds");
    t.waitForFixedUpdate = f.Required("WaitForFixedUpdate");
    t.waitForEndOfFrame = f.Required("WaitForEndOfFrame");
    t.characterInfo = f.Required("CharacterInfo");
    t.font_InvokeFontTextureRebuildCallback_Internal = f.Method("Font", "InvokeFontTextureRebuildCallback_Internal");
    t.assetBundleCreateRequest = f.Required("AssetBundleCreateRequest");
    t.www = f.Optional("WWW");
    t.mesh = f.Optional("Mesh");
    t.coroutine = f.Required("Coroutine");
    t.collision = f.Optional("Collision");
    t.contactPoint = f.Optional("ContactPoint");
    t.controllerColliderHit = f.Optional("ControllerColliderHit");
    t.collision2D = f.Optional("Collision2D");
    t.contactPoint2D = f.Optional("ContactPoint2D");
    t.event = f.Required("Event");
    t.engineObject = f.Required("Object");
    t.hideInInspector = f.Attribute("HideInInspector");
    t.serializePrivateVariables = f.Attribute("SerializePrivateVariables");
    t.iSerializationCallbackReceiver = f.Required("ISerializationCallbackReceiver");
    t.iSerializationCallbackReceiver_OnBeforeSerialize =
        f.Method("ISerializationCallbackReceiver", "OnBeforeSerialize");
    t.iSerializationCallbackReceiver_OnAfterDeserialize =
        f.Method("ISerializationCallbackReceiver", "OnAfterDeserialize");
    t.rpc = f.Optional("RPC");
    t.hostData = f.Optional("HostData");
    t.bitStream = f.Optional("BitStream");
    t.networkPlayer = f.Optional("NetworkPlayer");
    t.networkViewID = f.Optional("NetworkViewID");
    t.networkMessageInfo = f.Optional("NetworkMessageInfo");
    t.guiStyle = f.Required("GUIStyle");
    t.textGenerator = f.Required("TextGenerator");
    t.animationCurve = f.Required("AnimationCurve");
    t.keyframe = f.Required("Keyframe");
    t.boneWeight = f.Required("BoneWeight");
    t.setupCoroutine_InvokeMember = f.Method("SetupCoroutine", "InvokeMember");
    t.setupCoroutine_InvokeStatic = f.Method("SetupCoroutine", "InvokeStatic");
    t.attributeHelperEngine_CheckIsEditorScript = f.Method("AttributeHelperEngine", "CheckIsEditorScript");
    t.stackTraceUtility_ExtractStackTrace = f.Method("StackTraceUtility", "ExtractStackTrace");
    t.stackTraceUtility_ExtractStringFromExceptionInternal =
        f.Method("StackTraceUtility", "ExtractStringFromExceptionInternal");
    t.stackTraceUtility_PostprocessStacktrace = f.Method("StackTraceUtility", "PostprocessStacktrace");
    t.iEnumerator_MoveNext = f.SystemMethod("System.Collections", "IEnumerator", "MoveNext");
    t.application_CallLogCallback = f.Method("Application", "CallLogCallback");
    t.iEnumerator_Current = f.SystemMethod("System.Collections", "IEnumerator", "get_Current");
    t.iDisposable_Dispose = f.SystemMethod("System", "IDisposable", "Dispose");
    t.attributeHelperEngine_GetRequiredComponents = f.Method("AttributeHelperEngine", "GetRequiredComponents");
    t.attributeHelperEngine_GetParentTypeDisallowingMultipleInclusion =
        f.Method("AttributeHelperEngine", "GetParentTypeDisallowingMultipleInclusion");
    t.guiUtility_BeginGUI = f.Method("GUIUtility", "BeginGUI");
    t.guiUtility_EndGUI = f.Method("GUIUtility", "EndGUI");
    t.gui_CallWindowDelegate = f.Method("GUI", "CallWindowDelegate");
    t.terrain = f.Optional("Terrain");
    t.detailPrototype = f.Optional("DetailPrototype");
    t.treePrototype = f.Optional("TreePrototype");
    t.treeInstance = f.Optional("TreeInstance");
    t.splatPrototype = f.Optional("SplatPrototype");
    t.animationEvent = f.Required("AnimationEvent");
    t.assetBundleRequest = f.Required("AssetBundleRequest");
    t.resourceRequest = f.Required("ResourceRequest");
    t.asyncOperation = f.Required("AsyncOperation");
    t.cacheIndex = f.Required("CacheIndex");
    t.cachedFile = f.Optional("CachedFile");
    t.event2 = f.Required("Event");
    t.imageEffectOpaque = f.Optional("ImageEffectOpaque");
    t.imageEffectTransformsToLDR = f.Optional("ImageEffectTransformsToLDR");
    t.event_Internal_MakeMasterEventCurrent = f.Method("Event", "Internal_MakeMasterEventCurrent");
    t.sendMouseEvents_DoSendMouseEvents = f.Method("SendMouseEvents", "DoSendMouseEvents");
    t.stackTraceUtility_SetProjectFolder = f.Method("StackTraceUtility", "SetProjectFolder");
    t.gradient = f.Required("Gradient");
    t.gradientColorKey = f.Required("GradientColorKey");
    t.gradientAlphaKey = f.Required("GradientAlphaKey");
    t.proceduralPropertyDescription = f.Optional("ProceduralPropertyDescription");
    t.animatorStateInfo = f.Required("AnimatorStateInfo");
    t.animatorTransitionInfo = f.Required("AnimatorTransitionInfo");
    t.animationInfo = f.Required("AnimationInfo");
    t.floatSingleArray = t.floatSingle != nullptr ? scripthost::ArrayClassOf(t.floatSingle) : nullptr;
    t.skeletonBone = f.Required("SkeletonBone");
    t.humanBone = f.Required("HumanBone");
    t.uiVertex = f.Required("UIVertex");
    t.uiCharInfo = f.Required("UICharInfo");
    t.uiLineInfo = f.Required("UILineInfo");
    t.gameCenterPlatform = f.SocialPlatform("GameCenterPlatform");
    t.gcScoreData = f.SocialPlatform("GcScoreData");
    t.gcAchievementData = f.SocialPlatform("GcAchievementData");
    t.gcAchievementDescriptionData = f.SocialPlatform("GcAchievementDescriptionData");
    t.gcUserProfileData = f.SocialPlatform("GcUserProfileData");
    t.webCamDevice = f.Optional("WebCamDevice");
    t.display = f.Required("Display");
    t.display_RecreateDisplayList = f.Method("Display", "RecreateDisplayList");
    t.display_FireDisplaysUpdated = f.Method("Display", "FireDisplaysUpdated");
    t.adBannerView = f.Optional("ADBannerView");
    t.adInterstitialAd = f.Optional("ADInterstitialAd");
    t.adBannerView_FireBannerWasClicked = f.OptionalMethod("ADBannerView", "FireBannerWasClicked");
    t.adBannerView_FireBannerWasLoaded = f.OptionalMethod("ADBannerView", "FireBannerWasLoaded");
    t.adInterstitialAd_FireInterstitialWasLoaded = f.OptionalMethod("ADInterstitialAd", "FireInterstitialWasLoaded");
}
