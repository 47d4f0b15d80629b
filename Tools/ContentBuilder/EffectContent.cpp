#include "Tools/ContentBuilder/EffectContent.h"

#include "Game/World/Terrain/ObjectPool.h"
#include "Game/World/Terrain/TerrainText.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentScripts.h"
#include "Tools/ContentBuilder/ContentSession.h"

#include <utility>
#include <vector>

namespace
{
constexpr const char* kPoolObjectName = "Object Pool";

class EffectBuilder
{
  public:
    EffectBuilder(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0)
        : m_Session(session), m_Scripts(scripts), m_Level(level0), m_Shared(shared0)
    {
    }

    bool Build() { return MakePool(); }

  private:
    GameObject* NewGameObject(const char* name)
    {
        GameObject* gameObject = m_Session.Create<GameObject>();
        Transform* transform = m_Session.Create<Transform>();
        if (gameObject == nullptr || transform == nullptr)
            return nullptr;
        gameObject->SetName(name);
        transform->SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
        transform->SetLocalScale(Vector3f(1.0f, 1.0f, 1.0f));
        gameObject->AppendComponentNoNotify(transform);
        m_Pending.push_back(transform);
        return gameObject;
    }

    MonoScript* Script(const char* className)
    {
        for (const auto& [name, script] : m_ScriptsMade)
            if (name == className)
                return script;
        MonoScript* script = m_Scripts.CreateScript(m_Session, className);
        if (script == nullptr)
            return nullptr;
        m_Shared.Add(*script);
        m_ScriptsMade.emplace_back(className, script);
        return script;
    }

    template <class T> T* NewBehaviour(GameObject& gameObject, const char* className)
    {
        MonoScript* script = Script(className);
        MonoBehaviour* behaviour = script != nullptr ? m_Scripts.CreateBehaviour(m_Session, *script) : nullptr;
        if (behaviour == nullptr)
            return nullptr;
        gameObject.AppendComponentNoNotify(behaviour);
        m_Pending.push_back(behaviour);
        return dynamic_cast<T*>(behaviour->GetInstance());
    }

    // Activates the object and puts it with its components into the file.
    void Finish(GameObject& gameObject, ContentFile& file)
    {
        gameObject.Activate();
        file.Add(gameObject);
        for (Component* component : m_Pending)
            file.Add(*component);
        m_Pending.clear();
    }

    bool MakePool()
    {
        GameObject* gameObject = NewGameObject(kPoolObjectName);
        auto* pool = gameObject != nullptr ? NewBehaviour<ObjectPool>(*gameObject, "ObjectPool") : nullptr;
        if (pool == nullptr)
            return false;
        pool->preload = terraintext::NewArray<PoolPreload*>(static_cast<int32_t>(m_Preload.size()));
        for (size_t i = 0; i < m_Preload.size(); ++i)
        {
            auto* entry = scripthost::Heap::New<PoolPreload>(&scripthost::ClassOf<PoolPreload>());
            entry->prefab = m_Preload[i].first;
            entry->count = m_Preload[i].second;
            (*pool->preload)[static_cast<int32_t>(i)] = entry;
        }
        Finish(*gameObject, m_Level);
        return true;
    }

    ContentSession& m_Session;
    ContentScripts& m_Scripts;
    ContentFile& m_Level;
    ContentFile& m_Shared;
    std::vector<std::pair<const char*, MonoScript*>> m_ScriptsMade;
    std::vector<std::pair<ZorvaEngine::GameObject*, int32_t>> m_Preload;
    std::vector<Component*> m_Pending;
};
} // namespace

int GetEffectAssetCount()
{
    return 1; // the pool's script
}

bool AddEffectContent(ContentSession& session, ContentScripts& scripts, ContentFile& mainData, ContentFile& level0,
                      ContentFile& shared0, const ContentFile& defaultResources)
{
    (void)mainData;
    (void)defaultResources;
    return EffectBuilder(session, scripts, level0, shared0).Build();
}
