#pragma once
// Render-plugin delegates: a plug-in that draws with the engine's GL context sets one as the application
// controller's render delegate and learns when the main display's surface exists, before and after it is
// rebuilt, when the orientation changes and when a frame has been resolved. Every handler of the protocol is
// optional; the shell sends one only when the delegate responds to it (ShellNotifyRenderDelegate).
//
// Arguments: mainDisplayInited: a ZorvaRenderingSurface*, onBeforeMainDisplaySurfaceRecreate: a
// RenderingSurfaceParams (the parameters about to be used), onOrientationChange: an int engine orientation.

#include "Classes/PluginBase/SelectorResponder.h"

#include <memory>
#include <vector>

struct ZorvaRenderingSurface;

// The protocol's handlers.
inline constexpr const char* kRenderPluginDelegateProtocol = "RenderPluginDelegate";
inline constexpr const char* kMainDisplayInited = "mainDisplayInited:";
inline constexpr const char* kOnBeforeMainDisplaySurfaceRecreate = "onBeforeMainDisplaySurfaceRecreate:";
inline constexpr const char* kOnAfterMainDisplaySurfaceRecreate = "onAfterMainDisplaySurfaceRecreate";
inline constexpr const char* kOnOrientationChange = "onOrientationChange:";
inline constexpr const char* kOnFrameResolved = "onFrameResolved";
inline constexpr const char* kOnDidBecomeActive = "onDidBecomeActive";
inline constexpr const char* kOnWillResignActive = "onWillResignActive";
inline constexpr const char* kOnDidReceiveMemoryWarning = "onDidReceiveMemoryWarning";
inline constexpr const char* kOnWillTerminate = "onWillTerminate";

// The base class adopting the protocol: its mainDisplayInited: keeps the surface and registers the delegate
// as a life-cycle listener (ShellRegisterLifeCycleListener). Subclasses implement the handlers they want.
class RenderPluginDelegate : public SelectorResponder
{
  public:
    RenderPluginDelegate();
    bool conformsToProtocol(std::string_view protocol) const override;

    // The record received in mainDisplayInited: (null before).
    ZorvaRenderingSurface* mainDisplaySurface() const { return m_MainDisplaySurface; }
    // The base class's mainDisplayInited: (subclasses that replace the handler call it).
    void mainDisplayInited(ZorvaRenderingSurface* surface);

  private:
    ZorvaRenderingSurface* m_MainDisplaySurface = nullptr;
};

// Forwards every handler of the protocol to the delegates of its array, in order, to each that responds;
// mainDisplayInited: runs the base class's first. A member that is no render delegate is an assertion failure
// ("only render delegates can be added to RenderPluginArrayDelegate") and is passed over.
class RenderPluginArrayDelegate : public RenderPluginDelegate
{
  public:
    RenderPluginArrayDelegate();

    const std::vector<std::shared_ptr<SelectorResponder>>& delegateArray() const { return m_DelegateArray; }
    void setDelegateArray(std::vector<std::shared_ptr<SelectorResponder>> delegates);

    void callSelectorOnArray(std::string_view selector);
    void callSelectorOnArray(std::string_view selector, const std::any& argument);

  private:
    std::vector<std::shared_ptr<SelectorResponder>> m_DelegateArray;
};
