#pragma once
// The console transcript of the boot test as this build prints it: the script host's start, the engine's
// version line, the module loads (the runtime manager finds every script class it looks up), the reports of
// the shaders this test's device cannot draw, the level loads and the unused-asset pass.
// The revision, the temporary folder, the times and the device's identifier are masked ("<version>",
// "<bundle>", "<t>", "<device>"). When a subsystem lands and a report goes away, this transcript changes
// with it: run the boot test with
// ZORVA_DUMP_BOOT=1 and paste the text it prints between the markers "<<<BOOT" and ">>>BOOT".
//
// kExpectedOpenSeams: the wiring report's open seams ("<layer> <name>") right after the real start, before
// level 1 loads. A subsystem that lands fills its seams and takes them off this list, a stand-in that is
// replaced takes its own line with it; the same dump prints the list between "<<<SEAMS" and ">>>SEAMS". The
// seams the shell fills (the device's shell, the abnormal termination, the touch and keyboard functions, ...)
// stay open here, where no shell runs: the shell's process test checks them in the real program's report.

inline const char* const kExpectedBootTranscript = R"transcript(Mono path[0] = '<bundle>/Data/Managed'
Mono config path = '<bundle>/Data/Managed'
Initialize engine version: <version>
Begin MonoManager ReloadAssembly
Loading <bundle>/Data/Managed/ZorvaEngine.dll into Zorva Child Domain
Platform assembly: <bundle>/Data/Managed/ZorvaEngine.dll (this message is harmless)
Loading <bundle>/Data/Managed/Assembly-CSharp.dll into Zorva Child Domain
Platform assembly: <bundle>/Data/Managed/Assembly-CSharp.dll (this message is harmless)
- Completed reload, in <t> seconds
WARNING: Shader Unsupported: 'Toolkit/Unlit Colored' - Pass '' shader state not supported
ERROR: Shader Toolkit/Unlit Colored - Has No SubShaders - Setting to default shader.
No valid subshaders in 'Toolkit/Unlit Colored'.shader
 
(Filename:  Line: 0)

WARNING: Shader Unsupported: 'Diffuse' - Pass 'FORWARD' shader state not supported
WARNING: Shader Unsupported: 'Tumblecrest/Unlit Tinted' - Pass '' shader state not supported
WARNING: Shader Unsupported: 'Tumblecrest/Unlit Tinted Transparent' - Pass '' shader state not supported
ServiceBootstrap: starting the game's services
 
(Filename: artifacts/iPhonePlayer-armv7Generated/ZorvaEngineDebug Line: 49)

ServiceBootstrap: creating the service set iOS
 
(Filename: artifacts/iPhonePlayer-armv7Generated/ZorvaEngineDebug Line: 49)

Profile '<device>': no storage service to load from
 
(Filename: artifacts/iPhonePlayer-armv7Generated/ZorvaEngineDebug Line: 49)

Progress: no storage service to sync with
 
(Filename: artifacts/iPhonePlayer-armv7Generated/ZorvaEngineDebug Line: 49)

Profile '<device>': no storage service to save to
 
(Filename: artifacts/iPhonePlayer-armv7Generated/ZorvaEngineDebug Line: 49)

Applying the bundle Winter from the resources
 
(Filename: artifacts/iPhonePlayer-armv7Generated/ZorvaEngineDebug Line: 49)


Unloading 227 unused Assets to reduce memory usage. Loaded Objects now: 3870.
Total: <t> ms (FindLiveObjects: <t> ms CreateObjectMapping: <t> ms MarkObjects: <t> ms  DeleteObjects: <t> ms)

UnloadTime: <t> ms

Unloading 2024 unused Assets to reduce memory usage. Loaded Objects now: 219.
Total: <t> ms (FindLiveObjects: <t> ms CreateObjectMapping: <t> ms MarkObjects: <t> ms  DeleteObjects: <t> ms)

)transcript";

inline const char* const kExpectedOpenSeams = R"seams(Audio SetCaptureTextureCacheHooks
Bundles SetPlatformDownloadFactory
Camera SetDisplayCountQuery
GfxDevice SetGfxDeviceFactory
GfxDevice SetGfxShell
GfxDevice SetGlslGpuProgramFactory
Input KeyboardShellFunctions.getText
Input KeyboardShellFunctions.hide
Input KeyboardShellFunctions.isActive
Input KeyboardShellFunctions.isDone
Input KeyboardShellFunctions.setText
Input KeyboardShellFunctions.show
Input KeyboardShellFunctions.wasCanceled
Input SetTouchInputHooks
Input SetTouchViewGeometry
Player ModuleHookTable.legacyAnimationFixedUpdate
Player PlayerServices.deliverGameNetworkResult
Player PlayerServices.isStereoActive
Player PlayerServices.setStereoEye
Player PlayerShellServices.isGPUSupported
Player PlayerShellServices.openURL
Player PlayerShellServices.prepareFirstPresent
Player PlayerShellServices.releaseHardwareStatistics
Player PlayerShellServices.startHardwareStatistics
Player PlayerShellServices.targetFrameRateChanged
ScriptInterface SetAbnormalTerminationFunction
)seams";
