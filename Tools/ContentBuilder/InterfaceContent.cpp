/*
 * Turns a described interface level into engine objects and the bytes of their script fields. The
 * first half packs settings into lists of tagged values; their order is the layout, since they are
 * written one after another without names. AddInterfaceHierarchy then makes materials, scripts,
 * game objects and components, and gives each behaviour a writer for its list. Those writers run
 * when the file is written and share a table of behaviour IDs with the loop that makes the
 * objects, which is how a callback can point at an object made after its own.
 */
#include "Tools/ContentBuilder/InterfaceContent.h"

#include "Game/Module/GameScriptModule.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/ScriptInterface/ZorvaEngineScriptModule.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentSession.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>
#include <utility>

// Kept as 0 or 1 in the integer slot; the kind is what makes FieldWriter write one byte and align
// instead of a whole integer.
InterfaceFieldValue InterfaceFieldValue::Bool(bool value)
{
    InterfaceFieldValue v;
    v.kind = Kind::Bool;
    v.integer = value ? 1 : 0;
    return v;
}

InterfaceFieldValue InterfaceFieldValue::Int(int32_t value)
{
    InterfaceFieldValue v;
    v.kind = Kind::Int;
    v.integer = value;
    return v;
}

// Uses the first float only and leaves count alone, as the writer does not read count for this
// kind.
InterfaceFieldValue InterfaceFieldValue::Float(float value)
{
    InterfaceFieldValue v;
    v.kind = Kind::Float;
    v.floats[0] = value;
    return v;
}

// The writer puts out exactly count floats, so count must match the number of slots filled here.
InterfaceFieldValue InterfaceFieldValue::Vector2(float x, float y)
{
    InterfaceFieldValue v;
    v.kind = Kind::Floats;
    v.floats[0] = x;
    v.floats[1] = y;
    v.count = 2;
    return v;
}

InterfaceFieldValue InterfaceFieldValue::Vector4(float x, float y, float z, float w)
{
    InterfaceFieldValue v;
    v.kind = Kind::Floats;
    v.floats[0] = x;
    v.floats[1] = y;
    v.floats[2] = z;
    v.floats[3] = w;
    v.count = 4;
    return v;
}

// A colour has no kind of its own: it is written as four floats, red first and alpha last.
InterfaceFieldValue InterfaceFieldValue::Colour(float r, float g, float b, float a)
{
    return Vector4(r, g, b, a);
}

// Only this factory fills the callback list. For other kinds it stays empty, and the last check of
// AddInterfaceHierarchy relies on that when it walks the list of every field without looking at
// the kind.
InterfaceFieldValue InterfaceFieldValue::Callbacks(std::vector<InterfaceCallbackValue> records)
{
    InterfaceFieldValue v;
    v.kind = Kind::Callbacks;
    v.callbacks = std::move(records);
    return v;
}

// Holds a position in the level's material list, not an instance ID. The range is not checked here
// but in AddInterfaceHierarchy, before the writer uses it as an index.
InterfaceFieldValue InterfaceFieldValue::MaterialAt(int index)
{
    InterfaceFieldValue v;
    v.kind = Kind::Material;
    v.integer = index;
    return v;
}

// Keeps the bare pointer and does not own the object, which must therefore live until the file is
// written, when its ID is read. Null is allowed and is written as 0.
InterfaceFieldValue InterfaceFieldValue::ReferenceTo(Object* object)
{
    InterfaceFieldValue v;
    v.kind = Kind::Reference;
    v.reference = object;
    return v;
}

InterfaceFieldValue InterfaceFieldValue::Text(const std::string& value)
{
    InterfaceFieldValue v;
    v.kind = Kind::String;
    v.text = value;
    return v;
}

// The order of this list is the order in the file. Adding, dropping or swapping an entry shifts
// every value after it, so it may only change together with the fields of the script class that
// reads it.
std::vector<InterfaceFieldValue> PanelFields(const InterfacePanelSettings& s)
{
    using V = InterfaceFieldValue;
    return {V::Bool(s.writeNormals),
            V::Bool(s.staticContent),
            V::Bool(s.cullDuringScroll),
            V::Float(s.alpha),
            V::Int(s.clipMode),
            V::Vector4(s.clipRect[0], s.clipRect[1], s.clipRect[2], s.clipRect[3]),
            V::Vector2(s.clipFeather[0], s.clipFeather[1]),
            V::Int(s.drawOrder)};
}

// The six values shared by widgets; WidgetBehaviour puts them ahead of a widget's own.
std::vector<InterfaceFieldValue> WidgetFields(const InterfaceWidgetSettings& s)
{
    using V = InterfaceFieldValue;
    return {V::Colour(s.color.r, s.color.g, s.color.b, s.color.a),
            V::Int(s.pivot),
            V::Int(s.width),
            V::Int(s.height),
            V::Int(s.drawOrder),
            V::Bool(s.resizeColliderOnChange)};
}

InterfaceBehaviourDescription PanelBehaviour(const InterfacePanelSettings& settings)
{
    return {"Toolkit", "UIPanel", kGameScriptModuleName, PanelFields(settings)};
}

// Here too position is everything: neighbouring entries often have the same kind, so two swapped
// key codes or drag distances would still be written without complaint and end up in each other's
// field.
std::vector<InterfaceFieldValue> InputCameraFields(const InterfaceInputCameraSettings& s)
{
    using V = InterfaceFieldValue;
    return {V::Text(s.wheelAxis),        V::Text(s.navVerticalAxis),    V::Text(s.navHorizontalAxis),
            V::Int(s.hitMode),           V::Int(s.receiverLayers),      V::Bool(s.mouseInput),
            V::Bool(s.touchInput),       V::Bool(s.multiTouch),         V::Bool(s.keyboardInput),
            V::Bool(s.controllerInput),  V::Bool(s.pressStaysOnTarget), V::Bool(s.keepTooltipOnMove),
            V::Float(s.tooltipWait),     V::Float(s.mouseDragStart),    V::Float(s.mouseClickSlop),
            V::Float(s.touchDragStart),  V::Float(s.touchClickSlop),    V::Float(s.rayLength),
            V::Int(s.confirmKeyPrimary), V::Int(s.confirmKeySecondary), V::Int(s.backKeyPrimary),
            V::Int(s.backKeySecondary)};
}

InterfaceBehaviourDescription InputCameraBehaviour(const InterfaceInputCameraSettings& settings)
{
    return {"Toolkit", "UICamera", kGameScriptModuleName, InputCameraFields(settings)};
}

// The first entry is a reference left empty. It is written as 0 and has to stay, because it holds
// the place in front of the hover colour.
std::vector<InterfaceFieldValue> ClickButtonFields(const InterfaceClickButtonSettings& s)
{
    using V = InterfaceFieldValue;
    auto colour = [](const ColorRGBAf& c) { return V::Colour(c.r, c.g, c.b, c.a); };
    return {V::ReferenceTo(nullptr),  colour(s.hoverColor),           colour(s.pressedColor),
            V::Float(s.tweenSeconds), V::Callbacks(s.clickCallbacks), colour(s.disabledColor)};
}

InterfaceBehaviourDescription ClickButtonBehaviour(const InterfaceClickButtonSettings& settings)
{
    return {"Toolkit", "UIClickButton", kGameScriptModuleName, ClickButtonFields(settings)};
}

// Builds the list for any widget class: the shared values fill positions 0 to 5, so the first of
// ownFields lands at position 6. ownFields may be empty.
InterfaceBehaviourDescription WidgetBehaviour(const char* nameSpace, const char* className, const char* moduleName,
                                              const InterfaceWidgetSettings& settings,
                                              const std::vector<InterfaceFieldValue>& ownFields)
{
    InterfaceBehaviourDescription behaviour{nameSpace, className, moduleName, WidgetFields(settings)};
    behaviour.fields.insert(behaviour.fields.end(), ownFields.begin(), ownFields.end());
    return behaviour;
}

namespace
{
// Returns false in every case, so a caller can report and leave in one statement. A null error
// only drops the text.
bool Fail(core::string* error, const std::string& text)
{
    if (error != nullptr)
        *error = text.c_str();
    return false;
}

// The instance IDs of the level's behaviours, per object in the order described.
using BehaviourIDs = std::vector<std::vector<int32_t>>;

// Tells whether a callback's pair of indices can be resolved. A negative object means "no target"
// and counts as valid, whatever the behaviour index. With one behaviour on object 0 and none on
// object 1, (0, 0) is valid and (1, 0) is not. The object index is tested first because the
// behaviour test reads that object's row.
bool NamesBehaviour(const BehaviourIDs& ids, const InterfaceCallbackValue& record)
{
    if (record.object < 0)
        return true;
    return static_cast<size_t>(record.object) < ids.size() && record.behaviour >= 0 &&
           static_cast<size_t>(record.behaviour) < ids[static_cast<size_t>(record.object)].size();
}

// The values after the behaviour's own transfer, as the player's script-field reader takes them (behaviour IDs
// are read when the file is written, once the whole level is made).
ContentFile::TrailingData FieldWriter(std::vector<InterfaceFieldValue> fields, std::vector<int> materialIDs,
                                      std::shared_ptr<const BehaviourIDs> behaviourIDs)
{
    // The fields and material IDs are the writer's own copies, but the behaviour table is shared:
    // rows filled after this writer was made are visible when it runs, and the table outlives the
    // function that built it.
    return [fields = std::move(fields), materialIDs = std::move(materialIDs),
            behaviourIDs = std::move(behaviourIDs)](BinaryWriteTransfer& transfer)
    {
        for (const InterfaceFieldValue& v : fields)
            switch (v.kind)
            {
            case InterfaceFieldValue::Kind::Bool:
                // One byte, then alignment, so that the next value starts on an aligned position.
                transfer.TransferBasicData(static_cast<uint8_t>(v.integer));
                transfer.Align();
                break;
            case InterfaceFieldValue::Kind::Int:
                transfer.TransferBasicData(v.integer);
                break;
            case InterfaceFieldValue::Kind::Float:
                transfer.TransferBasicData(v.floats[0]);
                break;
            case InterfaceFieldValue::Kind::Floats:
                for (int i = 0; i < v.count; ++i)
                    transfer.TransferBasicData(v.floats[i]);
                break;
            case InterfaceFieldValue::Kind::Material:
                // Indexed without a check; AddInterfaceHierarchy has refused indices outside the
                // material list by then.
                TransferPPtrWrite(transfer, materialIDs[static_cast<size_t>(v.integer)]);
                break;
            case InterfaceFieldValue::Kind::Reference:
                TransferPPtrWrite(transfer, v.reference != nullptr ? v.reference->GetInstanceID() : 0);
                break;
            case InterfaceFieldValue::Kind::String:
            {
                core::string text(v.text.c_str());
                transfer.TransferString(text);
                break;
            }
            case InterfaceFieldValue::Kind::Callbacks:
                // The count comes first, then for each record its target, function name and
                // run-once byte with alignment. An empty list is just the count 0.
                transfer.TransferBasicData(static_cast<uint32_t>(v.callbacks.size()));
                for (const InterfaceCallbackValue& record : v.callbacks)
                {
                    // The test for a negative object is needed beside NamesBehaviour, which
                    // accepts it: without it, -1 would be used as an index. Such a record is
                    // written with target 0, as a null reference is.
                    const int32_t target =
                        record.object >= 0 && NamesBehaviour(*behaviourIDs, record)
                            ? (*behaviourIDs)[static_cast<size_t>(record.object)][static_cast<size_t>(record.behaviour)]
                            : 0;
                    TransferPPtrWrite(transfer, target);
                    core::string name(record.functionName.c_str());
                    transfer.TransferString(name);
                    transfer.TransferBasicData(static_cast<uint8_t>(record.runOnce ? 1 : 0));
                    transfer.Align();
                }
                break;
            }
    };
}
} // namespace

// A shader answers to either of its two names, as they may differ. Files are searched in the order
// given and the first match is returned, null if there is none.
Shader* FindBuildShader(const std::vector<const ContentFile*>& files, const std::string& name)
{
    for (const ContentFile* file : files)
        for (const ContentFile::Entry& entry : file->GetObjects())
            if (auto* shader = dynamic_cast<Shader*>(entry.object);
                shader != nullptr && (name == shader->GetName() || name == shader->NamedObject::GetName()))
                return shader;
    return nullptr;
}

// Lists further script modules once each, in order of first appearance; the game's and the
// engine's own modules are left out. The linear search for repeats suits a handful of names.
std::vector<std::string> ModulesNamedBy(const std::vector<InterfaceLevelDescription>& levels)
{
    std::vector<std::string> names;
    for (const InterfaceLevelDescription& level : levels)
        for (const InterfaceObjectDescription& object : level.objects)
            for (const InterfaceBehaviourDescription& b : object.behaviours)
                if (b.moduleName != kGameScriptModuleName && b.moduleName != kZorvaEngineModuleName &&
                    std::find(names.begin(), names.end(), b.moduleName) == names.end())
                    names.push_back(b.moduleName);
    return names;
}

// Works in three passes: materials, then objects with their components, then a check of the
// callbacks. The objects need the material IDs, and the check needs the whole table of behaviours.
// A failure returns at once and takes nothing back, so the two files may already hold part of the
// level.
bool AddInterfaceHierarchy(ContentSession& session, const InterfaceLevelDescription& level, ContentFile& levelFile,
                           ContentFile& sharedFile, const std::vector<const ContentFile*>& shaderFiles,
                           core::string* error)
{
    std::vector<int> materialIDs;
    for (const InterfaceMaterialDescription& description : level.materials)
    {
        Shader* shader = FindBuildShader(shaderFiles, description.shaderName);
        Material* material = session.Create<Material>();
        if (shader == nullptr || material == nullptr)
            return Fail(error, "No shader \"" + description.shaderName + "\" for the material " + description.name);
        material->SetName(description.name.c_str());
        material->SetShader(shader);
        material->GetSavedProperties().m_Colors[Lumaquill::FastPropertyName::Make("_Color")] = description.color;
        sharedFile.Add(*material);
        // Pushed once per description, so position i here is material i of the level, which is
        // what MaterialAt refers to.
        materialIDs.push_back(material->GetInstanceID());
    }

    // One script object per module, namespace and class for this call, however many behaviours use
    // it: ten panels share a single UIPanel script.
    std::map<std::tuple<std::string, std::string, std::string>, MonoScript*> scripts;
    std::vector<Transform*> transforms;
    // Sized up front with a row for every object, so row i belongs to object i even when that
    // object has no behaviours.
    auto behaviourIDs = std::make_shared<BehaviourIDs>(level.objects.size());
    for (size_t i = 0; i < level.objects.size(); ++i)
    {
        const InterfaceObjectDescription& description = level.objects[i];
        // Parents come before their children, as the parent's transform is looked up among those
        // already made. Object 3 may name 0, 1 or 2, or a negative number for a root; naming
        // itself or a later object is refused, which also rules out cycles.
        if (description.parent >= static_cast<int>(i))
            return Fail(error, "The parent of " + description.name + " is not an earlier object");
        GameObject* gameObject = session.Create<GameObject>();
        Transform* transform = session.Create<Transform>();
        if (gameObject == nullptr || transform == nullptr)
            return Fail(error, "Cannot make the game object " + description.name);
        gameObject->SetName(description.name.c_str());
        gameObject->SetLayer(description.layer);
        transform->SetLocalPosition(description.localPosition);
        transform->SetLocalScale(description.localScale);
        gameObject->AppendComponentNoNotify(transform);
        // Holds the camera and collider until the game object and transform have been added to the
        // file, so these follow them there.
        std::vector<Object*> components;

        if (description.hasCamera)
        {
            Camera* camera = session.Create<Camera>();
            if (camera == nullptr)
                return Fail(error, "Cannot make the camera of " + description.name);
            const InterfaceCameraSettings& c = description.camera;
            camera->SetOrthographic(c.orthographic);
            camera->SetOrthographicSize(c.orthographicSize);
            camera->SetNearClipPlane(c.nearClip);
            camera->SetFarClipPlane(c.farClip);
            // Not taken from the description: cameras made here clear to a solid colour, the
            // background set on the next line.
            camera->StoreClearMode(kClearSolidColor);
            camera->StoreBackdropColour(c.background);
            camera->StoreLayerMask(c.cullingMask);
            gameObject->AppendComponentNoNotify(camera);
            components.push_back(camera);
        }
        if (description.hasBoxCollider)
        {
            BoxCollider* box = session.Create<BoxCollider>();
            if (box == nullptr)
                return Fail(error, "Cannot make the box collider of " + description.name);
            box->SetCenter(description.boxCenter);
            box->SetSize(description.boxSize);
            box->SetIsTrigger(description.boxIsTrigger);
            gameObject->AppendComponentNoNotify(box);
            components.push_back(box);
        }
        // Pairs each new behaviour with its description, whose fields are needed again when the
        // writer is attached. The pointers stay valid because the level is not changed here.
        std::vector<std::pair<MonoBehaviour*, const InterfaceBehaviourDescription*>> behaviours;
        for (const InterfaceBehaviourDescription& b : description.behaviours)
        {
            // A reference into the map: the first use of a class inserts null, and assigning to
            // script below stores the new object under that key for later behaviours to find.
            MonoScript*& script = scripts[{b.moduleName, b.nameSpace, b.className}];
            if (script == nullptr)
            {
                script = session.Create<MonoScript>();
                if (script == nullptr)
                    return Fail(error, "Cannot make the script " + b.className);
                script->SetName(b.className.c_str());
                script->InitMonoScript(core::string(), core::string(b.className.c_str()),
                                       core::string(b.nameSpace.c_str()), core::string(b.moduleName.c_str()), false);
                sharedFile.Add(*script);
            }
            MonoBehaviour* behaviour = session.Create<MonoBehaviour>();
            if (behaviour == nullptr)
                return Fail(error, "Cannot make the behaviour " + b.className);
            behaviour->m_Script = script->GetInstanceID();
            gameObject->AppendComponentNoNotify(behaviour);
            // The ID goes into row i on the next line, in the order of the description, so a
            // callback's behaviour index counts the object's described behaviours only; its
            // transform, camera and collider are not included.
            behaviours.push_back({behaviour, &b});
            (*behaviourIDs)[i].push_back(behaviour->GetInstanceID());
            // Checked now because the writer runs much later and could no longer report a failure.
            // With two materials, 0 and 1 pass; -1 and 2 are refused.
            for (const InterfaceFieldValue& v : b.fields)
                if (v.kind == InterfaceFieldValue::Kind::Material &&
                    (v.integer < 0 || static_cast<size_t>(v.integer) >= materialIDs.size()))
                    return Fail(error, "A field of " + b.className + " names no material of the level");
        }

        if (description.parent >= 0)
        {
            // The link is made on both sides, the parent's child list and the child's parent
            // reference, and both must agree. Children are listed in the order they are described.
            Transform* parent = transforms[static_cast<size_t>(description.parent)];
            parent->GetChildrenForAssembly().push_back(transform);
            transform->SetParentReferenceForAssembly(parent);
        }
        if (description.active)
            gameObject->Activate();
        // Must happen for every object, roots and inactive ones included, so that positions match
        // the description's indices for later children.
        transforms.push_back(transform);
        levelFile.Add(*gameObject);
        levelFile.Add(*transform);
        for (Object* component : components)
            levelFile.Add(*component);
        for (const auto& [behaviour, b] : behaviours)
        {
            // Add comes first because it yields the path ID under which the trailing data is
            // stored.
            const int32_t pathID = levelFile.Add(*behaviour);
            // The material IDs can be copied, being complete by now; the behaviour table cannot,
            // since rows of later objects are still empty.
            levelFile.SetTrailingData(pathID, FieldWriter(b->fields, materialIDs, behaviourIDs));
        }
    }
    // Done after the loop because a callback may point forward: a button on object 2 may call a
    // behaviour of object 5, which has no row entries while object 2 is being made.
    for (const InterfaceObjectDescription& description : level.objects)
        for (const InterfaceBehaviourDescription& b : description.behaviours)
            for (const InterfaceFieldValue& v : b.fields)
                for (const InterfaceCallbackValue& record : v.callbacks)
                    if (!NamesBehaviour(*behaviourIDs, record))
                        return Fail(error, "A callback of " + b.className + " names no behaviour of the level");
    return true;
}
