#pragma once
// Interface hierarchies described in code: game objects with panels, widgets (any toolkit behaviour or a
// subclass of one, with its serialized fields), box colliders and an optional camera, plus the materials the
// widgets use. The screens' levels and the toolkit's fixture levels are written with it.
//
// A behaviour's serialized fields are written as the player reads them: the public fields of its class and
// of its base classes, base classes first, in declaration order (a bool is one byte, then aligned to 4; an
// enumeration an int; colours and vectors their floats; an object reference a file-relative pointer). The
// field lists of the toolkit's panel and widget base classes are made by PanelFields and WidgetFields; a
// subclass appends its own fields after them.

#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>
#include <string>
#include <vector>

class ContentFile;
class ContentSession;
class Object;
class Shader;

// One record of a callback list (the toolkit's UICallback): the behaviour it calls, by the index of its object
// in the level and the index of the behaviour among that object's behaviours (object -1: none), the name of
// the function and whether the record runs once.
struct InterfaceCallbackValue
{
    int object = -1;
    int behaviour = 0;
    std::string functionName;
    bool runOnce = false;
};

struct InterfaceFieldValue
{
    enum class Kind
    {
        Bool,
        Int,
        Float,
        Floats,   // count floats (colours, vectors)
        Material, // a material of the level, by index
        Reference,
        String,    // text: its length, its UTF-8 bytes, aligned to 4
        Callbacks, // a callback list: its count, then each record's target, function name and run-once switch
    };
    Kind kind = Kind::Int;
    int32_t integer = 0;
    float floats[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int count = 0;
    Object* reference = nullptr;
    std::string text;
    std::vector<InterfaceCallbackValue> callbacks;

    static InterfaceFieldValue Bool(bool value);
    static InterfaceFieldValue Int(int32_t value);
    static InterfaceFieldValue Float(float value);
    static InterfaceFieldValue Vector2(float x, float y);
    static InterfaceFieldValue Vector4(float x, float y, float z, float w);
    static InterfaceFieldValue Colour(float r, float g, float b, float a);
    static InterfaceFieldValue MaterialAt(int index);
    static InterfaceFieldValue ReferenceTo(Object* object);
    static InterfaceFieldValue Text(const std::string& value);
    static InterfaceFieldValue Callbacks(std::vector<InterfaceCallbackValue> records);
};

// A script behaviour: its class (namespace, name, module) and its serialized field values in order.
struct InterfaceBehaviourDescription
{
    std::string nameSpace;
    std::string className;
    std::string moduleName;
    std::vector<InterfaceFieldValue> fields;
};

// The serialized fields of the toolkit's UIPanel.
struct InterfacePanelSettings
{
    bool writeNormals = false;
    bool staticContent = false;
    bool cullDuringScroll = false;
    float alpha = 1.0f;
    int32_t clipMode = 0;                         // UIDrawBatch/ClipMode: 0 Off, 1 HardEdge, 2 HardEdgeAlt, 3 SoftEdge
    float clipRect[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // centre x, centre y, width, height
    float clipFeather[2] = {40.0f, 40.0f};
    int32_t drawOrder = 0;
};

// The serialized fields of the toolkit's UIWidget base.
struct InterfaceWidgetSettings
{
    ColorRGBAf color{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t pivot = 4; // UIWidget/PivotPoint: Middle
    int32_t width = 100;
    int32_t height = 100;
    int32_t drawOrder = 0;
    bool resizeColliderOnChange = false;
};

std::vector<InterfaceFieldValue> PanelFields(const InterfacePanelSettings& settings);
std::vector<InterfaceFieldValue> WidgetFields(const InterfaceWidgetSettings& settings);
// The serialized fields of the toolkit's UICamera, with its defaults.
struct InterfaceInputCameraSettings
{
    std::string wheelAxis = "Mouse ScrollWheel";
    std::string navVerticalAxis = "Vertical";
    std::string navHorizontalAxis = "Horizontal";
    int32_t hitMode = 1; // UICamera/HitMode: 0 NearestHit, 1 WidgetDepth
    int32_t receiverLayers = -1;
    bool mouseInput = true;
    bool touchInput = true;
    bool multiTouch = true;
    bool keyboardInput = true;
    bool controllerInput = true;
    bool pressStaysOnTarget = true;
    bool keepTooltipOnMove = true;
    float tooltipWait = 1.0f;
    float mouseDragStart = 4.0f;
    float mouseClickSlop = 10.0f;
    float touchDragStart = 40.0f;
    float touchClickSlop = 40.0f;
    float rayLength = -1.0f;
    int32_t confirmKeyPrimary = 13;
    int32_t confirmKeySecondary = 330;
    int32_t backKeyPrimary = 27;
    int32_t backKeySecondary = 331;
};

std::vector<InterfaceFieldValue> InputCameraFields(const InterfaceInputCameraSettings& settings);
// The serialized fields of the toolkit's UIClickButton (its tint's, then its own), with its defaults.
struct InterfaceClickButtonSettings
{
    ColorRGBAf hoverColor{0.6f, 1.0f, 0.2f, 1.0f};
    ColorRGBAf pressedColor{0.5f, 0.5f, 0.5f, 1.0f};
    float tweenSeconds = 0.2f;
    std::vector<InterfaceCallbackValue> clickCallbacks;
    ColorRGBAf disabledColor{0.5f, 0.5f, 0.5f, 1.0f};
};

std::vector<InterfaceFieldValue> ClickButtonFields(const InterfaceClickButtonSettings& settings);
// A UIClickButton of the game's module (it tints its own object: no tint target is written).
InterfaceBehaviourDescription ClickButtonBehaviour(const InterfaceClickButtonSettings& settings = {});
// A UIPanel of the game's module.
InterfaceBehaviourDescription PanelBehaviour(const InterfacePanelSettings& settings);
// The toolkit's input camera (UICamera of the game's module), for a camera object; every serialized field is
// written (the player reads them all), with the class's defaults unless settings are given.
InterfaceBehaviourDescription InputCameraBehaviour(const InterfaceInputCameraSettings& settings = {});
// A widget of the class given, its base fields followed by the subclass's own.
InterfaceBehaviourDescription WidgetBehaviour(const char* nameSpace, const char* className, const char* moduleName,
                                              const InterfaceWidgetSettings& settings,
                                              const std::vector<InterfaceFieldValue>& ownFields = {});

struct InterfaceCameraSettings
{
    bool orthographic = true;
    float orthographicSize = 5.0f;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    uint32_t cullingMask = 0xFFFFFFFFu;
    ColorRGBAf background{0.0f, 0.0f, 0.0f, 1.0f};
};

// One game object; objects are listed parents first (parent: the index of an earlier entry, -1 for a root).
struct InterfaceObjectDescription
{
    std::string name;
    int parent = -1;
    Vector3f localPosition{0.0f, 0.0f, 0.0f};
    Vector3f localScale{1.0f, 1.0f, 1.0f};
    uint32_t layer = 0;
    bool active = true;
    std::vector<InterfaceBehaviourDescription> behaviours;
    bool hasBoxCollider = false;
    Vector3f boxCenter{0.0f, 0.0f, 0.0f};
    Vector3f boxSize{1.0f, 1.0f, 1.0f};
    bool boxIsTrigger = true;
    bool hasCamera = false;
    InterfaceCameraSettings camera;
};

// A material of the level's shared assets: a shader of the build by name and a main colour.
struct InterfaceMaterialDescription
{
    std::string name;
    std::string shaderName;
    ColorRGBAf color{1.0f, 1.0f, 1.0f, 1.0f};
};

struct InterfaceLevelDescription
{
    std::string scenePath; // as the build settings list it ("Assets/Scenes/<name>.scene")
    std::vector<InterfaceMaterialDescription> materials;
    std::vector<InterfaceObjectDescription> objects;
};

// The script modules the levels' behaviours name beyond the build's own (the engine's and the game's), each
// once, in the order first named.
std::vector<std::string> ModulesNamedBy(const std::vector<InterfaceLevelDescription>& levels);

// The shader of the name (its own or its object name) among the files' objects; null when none is.
Shader* FindBuildShader(const std::vector<const ContentFile*>& files, const std::string& name);

// Adds the hierarchy's objects to the level's file and its scripts and materials to the shared file (shaders
// looked up among the files given). False when a class cannot be made, a shader or a material index is
// unknown, a parent index is not an earlier entry, or a callback names no behaviour of the level.
bool AddInterfaceHierarchy(ContentSession& session, const InterfaceLevelDescription& level, ContentFile& levelFile,
                           ContentFile& sharedFile, const std::vector<const ContentFile*>& shaderFiles,
                           core::string* error);
