/*
 * Loads, repairs and answers questions about the project-wide player settings, kept as one manager
 * object in the global manager table. Transfer moves the fields to or from serialized data and
 * converts old resolution values on the way, while CheckConsistency forces two of the enumerated
 * values into range. Other code reaches the object through GetPlayerSettings, which may answer
 * null, and then reads fields directly or through the small queries here.
 */
#include "Runtime/Serialize/Player/PlayerSettings.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/SerializationRenames.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsMath.h"

#include <algorithm>

namespace
{
// The line the orientation report has always carried.
constexpr int kOrientationReportLine = 198;
} // namespace

// The bundle identifier starts as a placeholder, which stays until a transfer reads a stored value
// over it.
PlayerSettings::PlayerSettings(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), iPhoneBundleIdentifier("com.Company.ProductName")
{
}

PlayerSettings::~PlayerSettings() = default;

void PlayerSettings::InitializeClass()
{
    // The middle argument is the older stored name and the last one the name Transfer uses now, so
    // data saved under the old name still reaches the field. The last string must stay equal to
    // the one in Transfer.
    RegisterRenamedSerializedField("PlayerSettings", "defaultWebScreenWidth", "defaultScreenWidthWeb");
    RegisterRenamedSerializedField("PlayerSettings", "defaultWebScreenHeight", "defaultScreenHeightWeb");
}

void PlayerSettings::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
}

void PlayerSettings::CheckConsistency()
{
    Super::CheckConsistency();
    // Out-of-range values go to the nearest end instead of a default: a stored 5 becomes 2 and a
    // stored -1 becomes 0.
    m_RenderingPath = std::clamp(m_RenderingPath, 0, 2);
    m_ActiveColorSpace = std::clamp(m_ActiveColorSpace, 0, 1);
}

// Orientation is an index from 0 to 3, with landscape right at 2 and landscape left at 3. Any
// other value is reported as an error and counts as not allowed, so the caller still gets a usable
// answer.
bool PlayerSettings::GetAutoRotationAllowed(int orientation) const
{
    switch (orientation)
    {
    case 0:
        return allowedAutorotateToPortrait;
    case 1:
        return allowedAutorotateToPortraitUpsideDown;
    case 2:
        return allowedAutorotateToLandscapeRight;
    case 3:
        return allowedAutorotateToLandscapeLeft;
    default:
        ReportMessage("orientation out of range", 0, "", kOrientationReportLine, kModeError);
        return false;
    }
}

// Without sRGB support the answer is 0 whatever is stored. The stored field is not changed, so a
// later transfer still writes the project's own choice.
int PlayerSettings::GetValidatedColorSpace() const
{
    return GetGraphicsCaps().hasSRGB ? m_ActiveColorSpace : 0;
}

// Old 2 becomes 0, old 1 becomes 6, and the rest pass through. Neither result is itself an input
// that gets mapped, so a second pass changes nothing: 1 gives 6, and 6 stays 6. A new mapping must
// keep this, because Transfer applies the function on each run.
int32_t MapOldTargetResolution(int32_t targetResolution)
{
    if (targetResolution == 2)
        return 0;
    if (targetResolution == 1)
        return 6;
    return targetResolution;
}

// The slot may be empty or hold an object of another class. Both cases give null, and the class
// check is what makes the static_cast valid, so callers must test the result.
PlayerSettings* GetPlayerSettings()
{
    Object* manager = GetManagerFromTable(kPlayerSettingsSlot);
    if (manager == nullptr || !manager->IsDerivedFrom(PlayerSettings::kClassID))
        return nullptr;
    return static_cast<PlayerSettings*>(manager);
}

// A second name for the same lookup, with the same null answer.
PlayerSettings* GetPlayerSettingsPtr()
{
    return GetPlayerSettings();
}

// The sequence of calls, Align included, is the stored layout wherever data is read by position.
// Moving, adding or dropping a field changes that layout for data already written.
template <class TransferFunction> void PlayerSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Set after the base class's part and before the first field of this class, so the version is
    // known by the time those fields are handled.
    transfer.SetVersion(kSerializedVersion);

    transfer.Transfer(AndroidProfiler, "AndroidProfiler");
    transfer.Align();
    transfer.Transfer(defaultScreenOrientation, "defaultScreenOrientation");
    transfer.Transfer(targetDevice, "targetDevice");
    transfer.Transfer(targetGlesGraphics, "targetGlesGraphics");
    transfer.Transfer(targetResolution, "targetResolution");
    // Runs under every transfer kind, writing and remapping included; harmless when repeated.
    targetResolution = MapOldTargetResolution(targetResolution);
    transfer.Transfer(accelerometerFrequency, "accelerometerFrequency");
    transfer.Align();
    transfer.Transfer(companyName, "companyName");
    transfer.Align();
    transfer.Transfer(productName, "productName");
    transfer.Align();
    transfer.Transfer(defaultCursor, "defaultCursor");
    // The one field here passed with extra meta flags.
    transfer.Transfer(cursorHotspot, "cursorHotspot", kCursorHotspotMetaFlags);
    transfer.Transfer(defaultScreenWidth, "defaultScreenWidth");
    transfer.Transfer(defaultScreenHeight, "defaultScreenHeight");
    transfer.Transfer(defaultScreenWidthWeb, "defaultScreenWidthWeb");
    transfer.Transfer(defaultScreenHeightWeb, "defaultScreenHeightWeb");
    transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    transfer.Transfer(m_MobileRenderingPath, "m_MobileRenderingPath");
    transfer.Transfer(m_ActiveColorSpace, "m_ActiveColorSpace");
    transfer.Transfer(m_MTRendering, "m_MTRendering");
    transfer.Transfer(m_MobileMTRendering, "m_MobileMTRendering");
    transfer.Transfer(m_UseDX11, "m_UseDX11");
    transfer.Transfer(m_Stereoscopic3D, "m_Stereoscopic3D");
    transfer.Align();
    transfer.Transfer(iosShowActivityIndicatorOnLoading, "iosShowActivityIndicatorOnLoading");
    transfer.Transfer(androidShowActivityIndicatorOnLoading, "androidShowActivityIndicatorOnLoading");
    transfer.Transfer(displayResolutionDialog, "displayResolutionDialog");
    transfer.Transfer(allowedAutorotateToPortrait, "allowedAutorotateToPortrait");
    transfer.Transfer(allowedAutorotateToPortraitUpsideDown, "allowedAutorotateToPortraitUpsideDown");
    transfer.Transfer(allowedAutorotateToLandscapeRight, "allowedAutorotateToLandscapeRight");
    transfer.Transfer(allowedAutorotateToLandscapeLeft, "allowedAutorotateToLandscapeLeft");
    transfer.Transfer(useOSAutorotation, "useOSAutorotation");
    transfer.Transfer(use32BitDisplayBuffer, "use32BitDisplayBuffer");
    transfer.Transfer(use24BitDepthBuffer, "use24BitDepthBuffer");
    transfer.Align();
    transfer.Transfer(defaultIsFullScreen, "defaultIsFullScreen");
    transfer.Transfer(defaultIsNativeResolution, "defaultIsNativeResolution");
    transfer.Transfer(runInBackground, "runInBackground");
    transfer.Transfer(captureSingleScreen, "captureSingleScreen");
    // The string is the stored key, not the member's name. This key and the next contain spaces
    // and must stay exactly so, or data matched by name would no longer find its field.
    transfer.Transfer(overrideIPodMusic, "Override IPod Music");
    transfer.Transfer(prepareIOSForRecording, "Prepare IOS For Recording");
    transfer.Transfer(enableHWStatistics, "enableHWStatistics");
    transfer.Transfer(usePlayerLog, "usePlayerLog");
    transfer.Transfer(stripPhysics, "stripPhysics");
    transfer.Transfer(forceSingleInstance, "forceSingleInstance");
    transfer.Transfer(resizableWindow, "resizableWindow");
    transfer.Transfer(unnamedPlatformFlag, "unnamedPlatformFlag");
    transfer.Transfer(gpuSkinning, "gpuSkinning");
    transfer.Transfer(xboxPIXTextureCapture, "xboxPIXTextureCapture");
    transfer.Transfer(xboxEnableAvatar, "xboxEnableAvatar");
    transfer.Transfer(xboxEnableKinect, "xboxEnableKinect");
    transfer.Transfer(xboxEnableKinectAutoTracking, "xboxEnableKinectAutoTracking");
    transfer.Transfer(xboxEnableFitness, "xboxEnableFitness");
    transfer.Transfer(visibleInBackground, "visibleInBackground");
    transfer.Align();
    transfer.Transfer(macFullscreenMode, "macFullscreenMode");
    transfer.Transfer(d3d9FullscreenMode, "d3d9FullscreenMode");
    transfer.Transfer(d3d11ForceExclusiveMode, "d3d11ForceExclusiveMode");
    transfer.Align();
    transfer.Transfer(xboxSpeechDB, "xboxSpeechDB");
    transfer.Transfer(xboxEnableHeadOrientation, "xboxEnableHeadOrientation");
    transfer.Transfer(xboxEnableGuest, "xboxEnableGuest");
    transfer.Align();
    transfer.Transfer(videoMemoryForVertexBuffers, "videoMemoryForVertexBuffers");
    transfer.Transfer(m_SupportedAspectRatios, "m_SupportedAspectRatios");
    transfer.Transfer(iPhoneBundleIdentifier, "iPhoneBundleIdentifier");
    transfer.Align();
    transfer.Transfer(metroEnableIndependentInputSource, "metroEnableIndependentInputSource");
    transfer.Transfer(metroEnableLowLatencyPresentationAPI, "metroEnableLowLatencyPresentationAPI");
    transfer.Align();
}

// Transfer is a template whose body exists only in this source file, so this line has to stay
// here, below that body.
ZORVA_DEFINE_OBJECT_TRANSFERS(PlayerSettings)
