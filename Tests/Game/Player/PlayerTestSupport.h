#pragma once
// The slope tests' started player with a flat layer-0 world at height 0 and the camera over its start, and
// helpers that make player-form prefabs (a motor and a skiing form, without a Skier unless asked), attach
// points, attachments and carried layers. Prefabs are live objects far from the slope, without gravity (copies keep a
// prefab's active state), and never registered, so they raise no events.

#include "Game/Flow/Attachment.h"
#include "Game/Flow/PlayerManager.h"
#include "Game/Player/CarriedLayer.h"
#include "Game/Player/CircleCollider.h"
#include "Game/Player/Player.h"
#include "Game/Player/PlayerSkier.h"
#include "Game/World/Hazard.h"
#include "Game/World/Terrain/ObjectPool.h"
#include "Game/World/Terrain/StandIns/StandInCallLog.h"
#include "Tests/Game/World/Terrain/TerrainTestSupport.h"

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

class SlopePlayerTest : public TerrainPlayerTest
{
  protected:
    void SetUp() override
    {
        TerrainPlayerTest::SetUp();
        if (HasFatalFailure())
            return;
        if (ObjectPool::instance == nullptr)
            NewBehaviour<ObjectPool>("Pool");
        m_World = FlatWorld(0.0f);
        PlaceCamera(m_World->activeChunks.front()->firstIndex + 20.0f, 0.0f);
        Frame(0.02);
        Frame(0.02);
        StandInCallLog::Clear();
    }

    // A form prefab: a motor of radius 0.5 without gravity and a form (the plain skiing form by default),
    // configured before it wakes.
    template <class T = PlayerSkier>
    T* NewForm(const char* name, const std::type_identity_t<std::function<void(T&)>>& configure = {})
    {
        ZorvaEngine::GameObject* object = NewObject(name);
        object->SetActive(false);
        object->get_transform()->set_position({-5000.0f, 5000.0f, 0.0f});
        auto* motor = object->AddComponent<CircleCollider>();
        motor->gravity = 0.0f;
        auto* form = object->AddComponent<T>();
        form->identifier = flowtext::Str(name);
        if (configure)
            configure(*form);
        object->SetActive(true);
        return form;
    }
    Player* Spawn(Player* prefab, Vector3 at, PlayerType type = PlayerType::Main)
    {
        return PlayerManager::Spawn(prefab->get_gameObject(), at, ZorvaEngine::Quaternion::get_identity(), type);
    }
    // The ground point of the world at the start of its slope plus x, y above it.
    Vector3 OnGround(float dx, float dy = 0.5f)
    {
        return {m_World->activeChunks.front()->firstIndex + 20.0f + dx, dy, 0.0f};
    }

    static AttachNode* NewNode(Player* owner, const char* name, int32_t kinds)
    {
        ZorvaEngine::GameObject* object = NewObject(name);
        object->get_transform()->set_parent(owner->get_transform());
        object->get_transform()->set_localPosition({0.0f, 1.0f, 0.0f});
        auto* node = object->AddComponent<AttachNode>();
        node->acceptedKinds = kinds;
        return node;
    }
    static Attachment* NewAttachment(const char* name, int32_t kind)
    {
        auto* attachment = NewBehaviour<Attachment>(name);
        attachment->attachmentName = flowtext::Str(name);
        attachment->kind = kind;
        attachment->get_transform()->set_position({-5000.0f, 4000.0f, 0.0f});
        return attachment;
    }
    static CarriedLayer* NewLayerPrefab(const char* name, Player* form, float spacing)
    {
        auto* layer = NewBehaviour<CarriedLayer>(name);
        layer->layerName = flowtext::Str(name);
        layer->playerPrefab = form;
        layer->spacing = spacing;
        layer->get_transform()->set_position({-5000.0f, 3000.0f, 0.0f});
        return layer;
    }
    template <class T> static scripthost::ArrayOf<T*>* ArrayOf(std::initializer_list<T*> items)
    {
        auto* array = scripthost::NewArrayOf<T*>(&scripthost::ClassOf<T>(), static_cast<int32_t>(items.size()));
        int32_t i = 0;
        for (T* item : items)
            (*array)[i++] = item;
        return array;
    }
    static scripthost::ArrayOf<ZorvaEngine::MonoBehaviour*>* Nodes(std::initializer_list<AttachNode*> nodes)
    {
        auto* array = scripthost::NewArrayOf<ZorvaEngine::MonoBehaviour*>(
            &scripthost::ClassOf<ZorvaEngine::MonoBehaviour>(), static_cast<int32_t>(nodes.size()));
        int32_t i = 0;
        for (AttachNode* node : nodes)
            (*array)[i++] = node;
        return array;
    }

    TerrainWorld* m_World = nullptr;
};
