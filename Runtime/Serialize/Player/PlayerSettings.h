#pragma once
// PlayerSettings: the project's player-level options (global manager, slot 0, stored in "mainData" and
// loaded first at start-up). Screen orientation and autorotation, display buffers, target resolution and
// graphics level, accelerometer frequency, the default cursor, rendering path and colour space, company,
// product and bundle names, and options of other platforms that are stored but not used here.
//
// The fields carry the names they are stored under, so readers (the shell, the screen manager, the render
// loops) name them as the data does. Nothing in the running player writes them after loading.

#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Scene/GameManager.h"

#include <cstdint>

class Texture2D;

// Which display aspect ratios the project supports; stored as five bools, then an alignment.
struct AspectRatios
{
    bool aspect4by3 = true;
    bool aspect5by4 = true;
    bool aspect16by10 = true;
    bool aspect16by9 = true;
    bool others = true;

    static const char* GetTypeString() { return "AspectRatios"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(aspect4by3, "4:3");
        transfer.Transfer(aspect5by4, "5:4");
        transfer.Transfer(aspect16by10, "16:10");
        transfer.Transfer(aspect16by9, "16:9");
        transfer.Transfer(others, "Others");
        transfer.Align();
    }
};

class PlayerSettings : public GlobalGameManager
{
    ZORVA_DECLARE_OBJECT_CLASS(PlayerSettings, GlobalGameManager, 129, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit PlayerSettings(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~PlayerSettings() override;

    void AwakeAfterLoad(int awakeMode) override;
    // Clamps m_RenderingPath to 0..2 and m_ActiveColorSpace to 0..1.
    void CheckConsistency() override;

    // Whether the device may autorotate into orientation 0 portrait, 1 portrait upside down, 2 landscape
    // right, 3 landscape left. Any other value reports "orientation out of range" and answers false.
    bool GetAutoRotationAllowed(int orientation) const;
    // m_ActiveColorSpace (0 gamma, 1 linear) when the graphics device can read and write sRGB, else 0.
    int GetValidatedColorSpace() const;
    // The rendering path the player uses: the mobile one.
    int GetRuntimeRenderingPath() const { return m_MobileRenderingPath; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    static void RegisterClass() { RegisterObjectClass<PlayerSettings>(); }
    // Class initialiser: registers the renames of the web screen size fields, so data written under the
    // old names still loads.
    static void InitializeClass();

    // Serialized version of the record.
    static constexpr int kSerializedVersion = 3;

    // --- Stored fields, in record order ---------------------------------------------------------------
    bool AndroidProfiler = false;
    int32_t defaultScreenOrientation = 4;
    int32_t targetDevice = 2;
    int32_t targetGlesGraphics = 1;
    // Older data used 2 and 1 for what is now 0 and 6; the transfer maps them (see MapOldTargetResolution).
    int32_t targetResolution = 0;
    int32_t accelerometerFrequency = 60; // Hz
    core::string companyName;
    core::string productName;
    // Read, written and kept; the player draws no cursor.
    PPtr<Texture2D> defaultCursor;
    Vector2f cursorHotspot = Vector2f(0.0f, 0.0f);
    int32_t defaultScreenWidth = 1024;
    int32_t defaultScreenHeight = 768;
    int32_t defaultScreenWidthWeb = 960;
    int32_t defaultScreenHeightWeb = 600;
    int32_t m_RenderingPath = 1;
    int32_t m_MobileRenderingPath = 1;
    int32_t m_ActiveColorSpace = 0; // 0 gamma, 1 linear
    bool m_MTRendering = true;
    bool m_MobileMTRendering = false;
    bool m_UseDX11 = true;
    bool m_Stereoscopic3D = false;
    int32_t iosShowActivityIndicatorOnLoading = -1;
    int32_t androidShowActivityIndicatorOnLoading = -1;
    int32_t displayResolutionDialog = 1;
    bool allowedAutorotateToPortrait = true;
    bool allowedAutorotateToPortraitUpsideDown = true;
    bool allowedAutorotateToLandscapeRight = true;
    bool allowedAutorotateToLandscapeLeft = true;
    bool useOSAutorotation = true;
    bool use32BitDisplayBuffer = true;
    bool use24BitDepthBuffer = true;
    bool defaultIsFullScreen = true;
    bool defaultIsNativeResolution = true;
    bool runInBackground = false;
    bool captureSingleScreen = false;
    bool overrideIPodMusic = false;      // stored as "Override IPod Music"
    bool prepareIOSForRecording = false; // stored as "Prepare IOS For Recording"
    bool enableHWStatistics = true;      // the hardware statistics report runs only when set
    bool usePlayerLog = true;
    bool stripPhysics = false;
    bool forceSingleInstance = false;
    bool resizableWindow = false;
    // A flag of another platform whose name the data does not tell; it keeps its place in the record so the
    // fields after it read correctly, and is neither read nor changed.
    bool unnamedPlatformFlag = false;
    bool gpuSkinning = false;
    bool xboxPIXTextureCapture = false;
    bool xboxEnableAvatar = false;
    bool xboxEnableKinect = false;
    bool xboxEnableKinectAutoTracking = false;
    bool xboxEnableFitness = false;
    bool visibleInBackground = false;
    int32_t macFullscreenMode = 2;
    int32_t d3d9FullscreenMode = 1;
    bool d3d11ForceExclusiveMode = false;
    uint32_t xboxSpeechDB = 0;
    bool xboxEnableHeadOrientation = false;
    bool xboxEnableGuest = false;
    int32_t videoMemoryForVertexBuffers = 0;
    AspectRatios m_SupportedAspectRatios;
    core::string iPhoneBundleIdentifier;
    bool metroEnableIndependentInputSource = false;
    bool metroEnableLowLatencyPresentationAPI = false;
};

// Maps the older target-resolution codes to the current ones: 2 becomes 0 and 1 becomes 6; any other value
// stays. Repeating it changes nothing.
int32_t MapOldTargetResolution(int32_t targetResolution);

// The manager in slot 0, or null before it exists. Both return the same object.
PlayerSettings* GetPlayerSettings();
PlayerSettings* GetPlayerSettingsPtr();

// The stored type-tree node of "cursorHotspot" carries this meta flag; the player gives it no meaning.
constexpr int32_t kCursorHotspotMetaFlags = 0x200000;
