#include "Tools/ContentBuilder/ProgressContent.h"

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentScripts.h"
#include "Tools/ContentBuilder/ContentSession.h"

namespace
{
// One prefab: a root object of the name with a transform and one behaviour of the script.
bool AddServicePrefab(ContentSession& session, ContentScripts& scripts, ContentFile& shared0, const char* objectName,
                      const char* scriptName)
{
    MonoScript* script = scripts.CreateScript(session, scriptName);
    GameObject* gameObject = session.Create<GameObject>();
    Transform* transform = session.Create<Transform>();
    if (script == nullptr || gameObject == nullptr || transform == nullptr)
        return false;
    shared0.Add(*script);
    gameObject->SetName(objectName);
    transform->SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
    transform->SetLocalScale(Vector3f(1.0f, 1.0f, 1.0f));
    gameObject->AppendComponentNoNotify(transform);
    MonoBehaviour* behaviour = scripts.CreateBehaviour(session, *script);
    if (behaviour == nullptr)
        return false;
    gameObject->AppendComponentNoNotify(behaviour);
    shared0.Add(*gameObject);
    shared0.Add(*transform);
    shared0.Add(*behaviour);
    return true;
}
} // namespace

bool AddProgressContent(ContentSession& session, ContentScripts& scripts, ContentFile& shared0)
{
    return AddServicePrefab(session, scripts, shared0, "GameStateStore", "GameStateStore") &&
           AddServicePrefab(session, scripts, shared0, "StorageService", "DocumentCloudStorageService");
}
