// The script side of ZorvaEngine.Display: the display list kept in static fields, and members that forward
// to the shell's internal calls, bound by name on first use.

#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/DisplayAPI.h"

namespace ZorvaEngine
{
namespace
{
using scripthost::InternalCallSite;

// Adjacent string literals join at compile time, so ZORVA_DISPLAY_CALL("ActivateDisplayImpl")
// becomes "ZorvaEngine.Display::ActivateDisplayImpl". The argument must therefore be a literal,
// and the result must match the name the shell registers, character for character.
#define ZORVA_DISPLAY_CALL(name) "ZorvaEngine.Display::" name
// Both size calls write through two pointers, width first and then height, so a getter that wants
// one value still has to supply room for both.
const InternalCallSite<void(void*, int32_t*, int32_t*)> s_GetSystemExt(ZORVA_DISPLAY_CALL("GetSystemExtImpl"));
const InternalCallSite<void(void*, int32_t*, int32_t*)> s_GetRenderingExt(ZORVA_DISPLAY_CALL("GetRenderingExtImpl"));
// Colour buffer first, then depth buffer. Both pointers have the same type, so the compiler would
// not notice a swap.
const InternalCallSite<void(void*, RenderBuffer*, RenderBuffer*)>
    s_GetRenderingBuffers(ZORVA_DISPLAY_CALL("GetRenderingBuffersImpl"));
const InternalCallSite<void(void*, int32_t, int32_t)>
    s_SetRenderingResolution(ZORVA_DISPLAY_CALL("SetRenderingResolutionImpl"));
const InternalCallSite<void(void*)> s_Activate(ZORVA_DISPLAY_CALL("ActivateDisplayImpl"));
#undef ZORVA_DISPLAY_CALL
} // namespace

// The function pointer is stored under the common callback type. Invoke must cast it back to
// Function before the call, because calling it through another type would be undefined behaviour.
DisplaysUpdatedDelegate* DisplaysUpdatedDelegate::Create(Function function, ManagedObject* target)
{
    auto* handler = static_cast<DisplaysUpdatedDelegate*>(
        scripthost::Heap::NewObject(&scripthost::ClassOf<DisplaysUpdatedDelegate>()));
    handler->m_Function = reinterpret_cast<ScriptCallbackList::AnyFunction>(function);
    handler->m_Target = target;
    return handler;
}

void DisplaysUpdatedDelegate::Invoke()
{
    // Runs the handlers one after the other in list order and reads the count again on each pass.
    // An entry without a C++ function is passed over. The target goes in as the first argument and
    // may be null, which is what Create stores by default.
    for (int32_t i = 0; i < GetInvocationCount(); ++i)
    {
        ScriptCallbackList* single = GetInvocation(i);
        if (single->m_Function != nullptr)
            reinterpret_cast<Function>(single->m_Function)(single->m_Target);
    }
}

void DisplaysUpdatedDelegate::DeclareScriptMembers(scripthost::ClassBuilder<DisplaysUpdatedDelegate>& c)
{
    DeclareCallbackFields(c);
    c.Method<&DisplaysUpdatedDelegate::Invoke>("Invoke");
}

// A null s_Displays is the one sign that the static state has still to be made. s_MainDisplay is
// filled along with it, while s_OnDisplaysUpdated stays null until a handler is added.
scripthost::ArrayOf<Display*>* Display::s_Displays = nullptr;
Display* Display::s_MainDisplay = nullptr;
DisplaysUpdatedDelegate* Display::s_OnDisplaysUpdated = nullptr;

// NewObject is followed by an explicit Construct call, which stores the handle just as the script
// constructor taking a handle would.
Display* Display::New(void* handle)
{
    auto* display = static_cast<Display*>(scripthost::Heap::NewObject(&scripthost::ClassOf<Display>()));
    display->Construct(handle);
    return display;
}

// What the class constructor makes: one placeholder display, which is also the main one.
void Display::EnsureStaticState()
{
    // Later calls leave the current list alone, so a list made by RecreateDisplayList is not
    // replaced by the placeholder.
    if (s_Displays != nullptr)
        return;
    s_Displays = scripthost::NewArrayOf<Display*>(&scripthost::ClassOf<Display>(), 1);
    (*s_Displays)[0] = New(nullptr);
    // Taken from the array rather than created separately, so get_main and the first element of
    // get_displays are the same object.
    s_MainDisplay = (*s_Displays)[0];
}

void Display::Construct()
{
    nativeDisplay = nullptr;
}
void Display::Construct(void* handle)
{
    nativeDisplay = handle;
}

int32_t Display::get_renderingWidth()
{
    // Starting from zero means that a size the native call leaves unwritten is reported as 0. The
    // other size getters rely on the same start values.
    int32_t width = 0, height = 0;
    s_GetRenderingExt(nativeDisplay, &width, &height);
    return width;
}
int32_t Display::get_renderingHeight()
{
    int32_t width = 0, height = 0;
    s_GetRenderingExt(nativeDisplay, &width, &height);
    return height;
}
int32_t Display::get_systemWidth()
{
    int32_t width = 0, height = 0;
    s_GetSystemExt(nativeDisplay, &width, &height);
    return width;
}
int32_t Display::get_systemHeight()
{
    int32_t width = 0, height = 0;
    s_GetSystemExt(nativeDisplay, &width, &height);
    return height;
}
RenderBuffer Display::get_colorBuffer()
{
    // The native call fills both buffers in one go, and the one not asked for is dropped. Default
    // member values make an unwritten buffer read as ID 0 with a null handle.
    RenderBuffer color, depth;
    s_GetRenderingBuffers(nativeDisplay, &color, &depth);
    return color;
}
RenderBuffer Display::get_depthBuffer()
{
    RenderBuffer color, depth;
    s_GetRenderingBuffers(nativeDisplay, &color, &depth);
    return depth;
}
void Display::Activate()
{
    s_Activate(nativeDisplay);
}
void Display::SetRenderingResolution(int32_t width, int32_t height)
{
    s_SetRenderingResolution(nativeDisplay, width, height);
}

scripthost::ArrayOf<Display*>* Display::get_displays()
{
    EnsureStaticState();
    return s_Displays;
}
Display* Display::get_main()
{
    EnsureStaticState();
    return s_MainDisplay;
}

namespace
{
// Narrows the general callback list that Combine and Remove return. Null is a valid value here and
// means that no handlers are left; only a non-null list of another class raises the cast error.
DisplaysUpdatedDelegate* AsDisplaysUpdated(ScriptCallbackList* value)
{
    if (value == nullptr)
        return nullptr;
    auto* handler = dynamic_cast<DisplaysUpdatedDelegate*>(value);
    if (handler == nullptr)
        scripthost::RaiseNew<scripthost::InvalidCastException>("Specified cast is not valid.");
    return handler;
}
} // namespace

void Display::add_onDisplaysUpdated(DisplaysUpdatedDelegate* handler)
{
    EnsureStaticState();
    // The field is assigned after the cast check has passed, so a failed cast leaves the previous
    // handler list in place.
    s_OnDisplaysUpdated = AsDisplaysUpdated(ScriptCallbackList::Combine(s_OnDisplaysUpdated, handler));
}
void Display::remove_onDisplaysUpdated(DisplaysUpdatedDelegate* handler)
{
    EnsureStaticState();
    s_OnDisplaysUpdated = AsDisplaysUpdated(ScriptCallbackList::Remove(s_OnDisplaysUpdated, handler));
}

// Builds new Display objects on every call, even for screens that were listed before. A Display
// that a script kept from an earlier list still holds its old handle and is no longer part of the
// list. Handlers are not told here; that is left to FireDisplaysUpdated.
void Display::RecreateDisplayList(scripthost::ArrayOf<scripthost::corlib::IntPtr>* handles)
{
    EnsureStaticState();
    // A null array is treated like an empty one, so both lead to the placeholder branch.
    const int32_t count = handles != nullptr ? handles->GetLength() : 0;
    if (count == 0)
    {
        // No screen reported: the placeholder stands for the main screen again.
        s_Displays = scripthost::NewArrayOf<Display*>(&scripthost::ClassOf<Display>(), 1);
        (*s_Displays)[0] = New(nullptr);
    }
    else
    {
        // The order of the handles is kept: for handles A and B the list has two displays, and the
        // one for A becomes the main display below.
        s_Displays = scripthost::NewArrayOf<Display*>(&scripthost::ClassOf<Display>(), count);
        for (int32_t i = 0; i < count; ++i)
            (*s_Displays)[i] = New((*handles)[i].value);
    }
    // Both branches leave at least one element, so index 0 exists. Without this step get_main
    // would go on returning a display from the previous list.
    s_MainDisplay = (*s_Displays)[0];
}

void Display::FireDisplaysUpdated()
{
    EnsureStaticState();
    if (s_OnDisplaysUpdated != nullptr)
        s_OnDisplaysUpdated->Invoke();
}

void Display::DeclareScriptMembers(scripthost::ClassBuilder<Display>& c)
{
    using C = Display;
    // Scripts find members by these strings, which differ from the C++ names for the static
    // fields. The casts on Construct pick one overload each, so that both constructors can be
    // declared under ".ctor".
    c.Field<&C::nativeDisplay>("nativeDisplay", scripthost::kFieldPrivate)
        .Field<&C::s_Displays>("displays")
        .Field<&C::s_MainDisplay>("_mainDisplay", scripthost::kFieldPrivate)
        .Field<&C::s_OnDisplaysUpdated>("onDisplaysUpdated", scripthost::kFieldPrivate)
        .Method<static_cast<void (C::*)()>(&C::Construct)>(".ctor")
        .Method<static_cast<void (C::*)(void*)>(&C::Construct)>(".ctor")
        .Method<&C::get_renderingWidth>("get_renderingWidth")
        .Method<&C::get_renderingHeight>("get_renderingHeight")
        .Method<&C::get_systemWidth>("get_systemWidth")
        .Method<&C::get_systemHeight>("get_systemHeight")
        .Method<&C::get_colorBuffer>("get_colorBuffer")
        .Method<&C::get_depthBuffer>("get_depthBuffer")
        .Method<&C::Activate>("Activate")
        .Method<&C::SetRenderingResolution>("SetRenderingResolution")
        .Method<&C::get_displays>("get_displays")
        .Method<&C::get_main>("get_main")
        .Method<&C::add_onDisplaysUpdated>("add_onDisplaysUpdated")
        .Method<&C::remove_onDisplaysUpdated>("remove_onDisplaysUpdated")
        .Method<&C::RecreateDisplayList>("RecreateDisplayList")
        .Method<&C::FireDisplaysUpdated>("FireDisplaysUpdated");
}

void DeclareDisplayClasses(scripthost::ModuleBuilder& m)
{
    // RenderBuffer is declared as a value type with its base class given explicitly, since it is a
    // plain struct without the ZORVA_SCRIPT_CLASS declaration that the two classes below carry.
    m.ValueType<RenderBuffer>("ZorvaEngine", "RenderBuffer", &scripthost::ClassOf<scripthost::corlib::ValueType>());
    m.Class<DisplaysUpdatedDelegate>();
    m.Class<Display>();
}
} // namespace ZorvaEngine
