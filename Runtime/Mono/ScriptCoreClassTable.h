#pragma once
// The engine's core table of script classes and methods that engine code needs by name, filled after every
// load of the engine's script module. Required entries that are missing are reported once per fill and
// stay null; optional ones stay null silently.

#include "Runtime/Mono/ScriptingMethod.h"
#include "Runtime/Mono/ScriptingTypes.h"

class ScriptClassLookup;
class ScriptMethodLookup;
class MonoManager;

// Assembly names of the entries.
constexpr const char* kEngineAssemblyName = "ZorvaEngine.dll";
constexpr const char* kCoreLibraryAssemblyName = "mscorlib.dll";
constexpr const char* kEngineNamespace = "ZorvaEngine";

struct ScriptCoreClassTable
{
    ScriptingClassPtr monoBehaviour, component, scriptableObject, vector2, vector3, vector4, rect, rectOffset,
        quaternion, matrix4x4, bounds, resolution, particle, color, color32;
    ScriptingClassPtr raycastHit, raycastHit2D, animationState, collider;
    ScriptingClassPtr camera, renderTexture, layerMask, serializeField;
    ScriptingClassPtr enumClass;
    ScriptingClassPtr iEnumerator;
    ScriptingClassPtr systemObject, intPtr, uInt16, uInt32, int16, multicastDelegate, byteClass, int32, string,
        floatSingle, floatDouble;
    ScriptingClassPtr waitForSeconds, waitForFixedUpdate, waitForEndOfFrame, characterInfo;
    ScriptingMethodPtr font_InvokeFontTextureRebuildCallback_Internal;
    ScriptingClassPtr assetBundleCreateRequest;
    ScriptingClassPtr www, mesh;
    ScriptingClassPtr coroutine;
    ScriptingClassPtr collision, contactPoint, controllerColliderHit, collision2D, contactPoint2D;
    ScriptingClassPtr event, engineObject;
    ScriptingClassPtr hideInInspector, serializePrivateVariables;
    ScriptingClassPtr iSerializationCallbackReceiver;
    ScriptingMethodPtr iSerializationCallbackReceiver_OnBeforeSerialize,
        iSerializationCallbackReceiver_OnAfterDeserialize;
    ScriptingClassPtr rpc, hostData, bitStream, networkPlayer, networkViewID, networkMessageInfo;
    ScriptingClassPtr guiStyle, textGenerator, animationCurve, keyframe, boneWeight;
    ScriptingMethodPtr setupCoroutine_InvokeMember, setupCoroutine_InvokeStatic;
    ScriptingMethodPtr attributeHelperEngine_CheckIsEditorScript;
    ScriptingMethodPtr stackTraceUtility_ExtractStackTrace, stackTraceUtility_ExtractStringFromExceptionInternal,
        stackTraceUtility_PostprocessStacktrace;
    ScriptingMethodPtr iEnumerator_MoveNext;
    ScriptingMethodPtr application_CallLogCallback;
    ScriptingMethodPtr iEnumerator_Current;
    ScriptingMethodPtr iDisposable_Dispose;
    ScriptingMethodPtr attributeHelperEngine_GetRequiredComponents,
        attributeHelperEngine_GetParentTypeDisallowingMultipleInclusion;
    ScriptingMethodPtr guiUtility_BeginGUI, guiUtility_EndGUI;
    ScriptingMethodPtr gui_CallWindowDelegate;
    ScriptingClassPtr terrain, detailPrototype, treePrototype, treeInstance, splatPrototype;
    ScriptingClassPtr animationEvent, assetBundleRequest, resourceRequest, asyncOperation, cacheIndex;
    ScriptingClassPtr cachedFile;
    ScriptingClassPtr event2;
    ScriptingClassPtr imageEffectOpaque, imageEffectTransformsToLDR;
    ScriptingMethodPtr event_Internal_MakeMasterEventCurrent;
    ScriptingMethodPtr sendMouseEvents_DoSendMouseEvents;
    ScriptingMethodPtr stackTraceUtility_SetProjectFolder;
    ScriptingClassPtr gradient, gradientColorKey, gradientAlphaKey;
    ScriptingClassPtr proceduralPropertyDescription;
    ScriptingClassPtr animatorStateInfo, animatorTransitionInfo, animationInfo;
    ScriptingClassPtr floatSingleArray;
    ScriptingClassPtr skeletonBone, humanBone, uiVertex, uiCharInfo, uiLineInfo;
    ScriptingClassPtr gameCenterPlatform, gcScoreData, gcAchievementData, gcAchievementDescriptionData,
        gcUserProfileData;
    ScriptingClassPtr webCamDevice;
    ScriptingClassPtr display;
    ScriptingMethodPtr display_RecreateDisplayList, display_FireDisplaysUpdated;
    ScriptingClassPtr adBannerView, adInterstitialAd;
    ScriptingMethodPtr adBannerView_FireBannerWasClicked, adBannerView_FireBannerWasLoaded;
    ScriptingMethodPtr adInterstitialAd_FireInterstitialWasLoaded;
};

// FindClass; a miss reports "Unable to find type [%s]%s.%s".
ScriptingClassPtr GetCoreClass(ScriptClassLookup& classes, const char* assemblyName, const char* nameSpace,
                               const char* name);
// FindMethodByNames with filter 0; a miss reports "Unable to find method %s in [%s]%s.%s".
ScriptingMethodPtr GetCoreMethod(ScriptMethodLookup& methods, const char* assemblyName, const char* nameSpace,
                                 const char* className, const char* methodName);
// Zeroes the table, then fills every entry in table order.
void FillScriptCoreClassTable(ScriptCoreClassTable& table, MonoManager& manager);
