#pragma once
// ZorvaEngine.Display: the device's screens (the main screen first) with their sizes and render buffers.
// The shell hands the screen handles to RecreateDisplayList when screens come and go, and the player loop
// then calls FireDisplaysUpdated. The internal calls behind the members are the shell's (registered by it,
// Classes/Zorva/DisplayBindings.h).

#include "Platform/ScriptHost/CoreLibrary.h"
#include "Platform/ScriptHost/ManagedTypes.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/ScriptCallbackList.h"

#include <cstdint>

namespace ZorvaEngine
{
// A render buffer as scripts see it: a zero word (no render texture), then the native buffer handle (a full
// pointer on this machine).
struct RenderBuffer
{
    int32_t m_RenderTextureInstanceID = 0;
    void* m_BufferPtr = nullptr;
};

// ZorvaEngine.Display/DisplaysUpdatedDelegate: told that the display list changed.
class DisplaysUpdatedDelegate : public ScriptCallbackList
{
    ZORVA_SCRIPT_CLASS(DisplaysUpdatedDelegate, scripthost::corlib::MulticastDelegate, "ZorvaEngine",
                       "Display/DisplaysUpdatedDelegate")
  public:
    using Function = void (*)(ManagedObject* target);
    static DisplaysUpdatedDelegate* Create(Function function, ManagedObject* target = nullptr);
    void Invoke();
    static void DeclareScriptMembers(scripthost::ClassBuilder<DisplaysUpdatedDelegate>& c);
};

class Display : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(Display, scripthost::ManagedObject, "ZorvaEngine", "Display")
  public:
    // The native screen handle; 0 for the placeholder display that stands for the main screen until the shell
    // hands over its list.
    void* nativeDisplay = nullptr;

    void Construct();
    void Construct(void* handle);

    int32_t get_renderingWidth();
    int32_t get_renderingHeight();
    int32_t get_systemWidth();
    int32_t get_systemHeight();
    RenderBuffer get_colorBuffer();
    RenderBuffer get_depthBuffer();
    void Activate();
    void SetRenderingResolution(int32_t width, int32_t height);

    // The list (main screen first) and its first element.
    static scripthost::ArrayOf<Display*>* get_displays();
    static Display* get_main();
    static void add_onDisplaysUpdated(DisplaysUpdatedDelegate* handler);
    static void remove_onDisplaysUpdated(DisplaysUpdatedDelegate* handler);

    // Called by the engine: the screens' handles, main screen first. An empty array keeps the placeholder
    // display, so the list and the main display never disagree.
    static void RecreateDisplayList(scripthost::ArrayOf<scripthost::corlib::IntPtr>* handles);
    static void FireDisplaysUpdated();

    static void DeclareScriptMembers(scripthost::ClassBuilder<Display>& c);

    // Static state, made on first use (the host clears it with the domain).
    static scripthost::ArrayOf<Display*>* s_Displays;
    static Display* s_MainDisplay;
    static DisplaysUpdatedDelegate* s_OnDisplaysUpdated;

  private:
    static void EnsureStaticState();
    static Display* New(void* handle);
};

void DeclareDisplayClasses(scripthost::ModuleBuilder& m);
} // namespace ZorvaEngine
