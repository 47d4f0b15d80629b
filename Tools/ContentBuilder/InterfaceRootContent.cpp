/*
 * Assembles the interface root as a small hierarchy in the shared assets: a scaled root with two
 * children, one holding the camera and its input behaviour, the other the panel behaviour. The
 * resource manager and the layer are looked up first, then scripts and objects are made and linked
 * in memory. Only when all of that has succeeded are they added to shared0 and the root entered
 * under its resource path, so a failure returns before either step.
 */
#include "Tools/ContentBuilder/InterfaceRootContent.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/TagManager.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/ResourceManager.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentScripts.h"
#include "Tools/ContentBuilder/ContentSession.h"

#include <string>
#include <vector>

namespace
{
bool RootFail(core::string* error, const std::string& text)
{
    if (error != nullptr)
        *error = text.c_str();
    return false;
}

// Takes the first entry whose class ID matches, which is what makes the static_cast valid; null
// when there is none.
ResourceManager* FindRootResources(ContentFile& mainData)
{
    for (const ContentFile::Entry& entry : mainData.GetObjects())
        if (entry.object->GetClassID() == ResourceManager::kClassID)
            return static_cast<ResourceManager*>(entry.object);
    return nullptr;
}

// One object of the prefab on the layer, with its transform; a child of parent when one is given.
struct RootPart
{
    GameObject* object = nullptr;
    Transform* transform = nullptr;
    // Components besides the transform, in the order they were appended; the final loop writes
    // them to the file from here.
    std::vector<Component*> components;
};

// The parent must already have been made, because its transform is dereferenced.
bool MakePart(ContentSession& session, const char* name, int layer, RootPart* parent, RootPart& part)
{
    part.object = session.Create<GameObject>();
    part.transform = session.Create<Transform>();
    if (part.object == nullptr || part.transform == nullptr)
        return false;
    part.object->SetName(name);
    part.object->SetLayer(static_cast<uint32_t>(layer));
    part.transform->SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
    part.transform->SetLocalScale(Vector3f(1.0f, 1.0f, 1.0f));
    part.object->AppendComponentNoNotify(part.transform);
    // The link is stored on both sides, the parent's child list and the child's parent reference,
    // so the two must be changed together.
    if (parent != nullptr)
    {
        parent->transform->GetChildrenForAssembly().push_back(part.transform);
        part.transform->SetParentReferenceForAssembly(parent->transform);
    }
    return true;
}

bool AddBehaviourTo(ContentSession& session, ContentScripts& scripts, MonoScript& script, RootPart& part)
{
    MonoBehaviour* behaviour = scripts.CreateBehaviour(session, script);
    if (behaviour == nullptr)
        return false;
    part.object->AppendComponentNoNotify(behaviour);
    part.components.push_back(behaviour);
    return true;
}
} // namespace

bool AddInterfaceRoot(ContentSession& session, ContentScripts& scripts, ContentFile& mainData, ContentFile& shared0,
                      core::string* error)
{
    ResourceManager* resources = FindRootResources(mainData);
    if (resources == nullptr)
        return RootFail(error, "No resource manager in mainData for the interface root");
    // A negative layer has to stop here, since the value is later cast to unsigned and used as a
    // shift count.
    const int layer = NameToLayer(kInterfaceLayerName);
    if (layer < 0)
        return RootFail(error, std::string("The tag manager names no layer \"") + kInterfaceLayerName + "\"");
    MonoScript* scalerScript = scripts.CreateScript(session, "UIRootScaler", "Toolkit");
    MonoScript* cameraScript = scripts.CreateScript(session, "UICamera", "Toolkit");
    MonoScript* panelScript = scripts.CreateScript(session, "UIPanel", "Toolkit");
    if (scalerScript == nullptr || cameraScript == nullptr || panelScript == nullptr)
        return RootFail(error, "Cannot make the scripts of the interface root");

    RootPart root, camera, panel;
    Camera* engineCamera = nullptr;
    // The checks run left to right and stop at the first failure, so the root exists before its
    // children link to it.
    if (!MakePart(session, kInterfaceRootName, layer, nullptr, root) ||
        !MakePart(session, kInterfaceCameraName, layer, &root, camera) ||
        !MakePart(session, kInterfacePanelName, layer, &root, panel) ||
        (engineCamera = session.Create<Camera>()) == nullptr)
        return RootFail(error, "Cannot make the objects of the interface root");
    // The root scales itself by 2 / active height, so a camera two units high shows the active height.
    engineCamera->SetOrthographic(true);
    // The orthographic size is half the view height. With an active height of 720 the root's scale
    // is 2/720, so 720 interface units span 2 world units.
    engineCamera->SetOrthographicSize(1.0f);
    // The negative near plane keeps widgets at the camera's own depth visible, as all three parts
    // sit at local position zero.
    engineCamera->SetNearClipPlane(-10.0f);
    engineCamera->SetFarClipPlane(10.0f);
    engineCamera->SetDepth(kInterfaceCameraDepth);
    engineCamera->StoreClearMode(kClearDepthOnly);
    engineCamera->StoreLayerMask(1u << layer);
    camera.object->AppendComponentNoNotify(engineCamera);
    camera.components.push_back(engineCamera);
    if (!AddBehaviourTo(session, scripts, *scalerScript, root) ||
        !AddBehaviourTo(session, scripts, *cameraScript, camera) ||
        !AddBehaviourTo(session, scripts, *panelScript, panel))
        return RootFail(error, "Cannot bind the behaviours of the interface root");

    // Thirteen objects are added: three scripts, then three for the root, four for the camera and
    // three for the panel.
    for (MonoScript* script : {scalerScript, cameraScript, panelScript})
        shared0.Add(*script);
    for (RootPart* part : {&root, &camera, &panel})
    {
        part->object->Activate();
        shared0.Add(*part->object);
        shared0.Add(*part->transform);
        for (Component* component : part->components)
            shared0.Add(*component);
    }
    resources->AddResource(kInterfaceRootResourcePath, root.object);
    return true;
}
