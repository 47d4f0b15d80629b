#pragma once
// The skiing tests' fixture: the slope player fixture with skiing-form prefabs laid out as the content builder
// lays them out (motor, skier, form), body sprites with named clips, sounds over constant clips and a recorder
// of the player events the skiing forms raise. Steps are whole fixed steps of the time manager.

#include "Game/Flow/Sound.h"
#include "Game/Flow/SoundEmitters.h"
#include "Game/Player/PlayerSkier.h"
#include "Game/Player/Skier.h"
#include "Game/World/AnimatedQuadSprite.h"
#include "Game/World/FlamePowerup.h"
#include "Game/World/WorldClasses.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Tests/Game/Player/PlayerTestSupport.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

// Every player event with the players it named, as "Event" or "Event a b" with object names.
class PlayerEventRecorder
{
  public:
    PlayerEventRecorder()
    {
        auto one = [this](const char* name) { return [this, name](Player* p) { Add(name, p, nullptr); }; };
        auto two = [this](const char* name) { return [this, name](Player* a, Player* b) { Add(name, a, b); }; };
        m_Tokens1 = {{&Player::TookOff, Player::TookOff.Add(one("TookOff"))},
                     {&Player::Landed, Player::Landed.Add(one("Landed"))},
                     {&Player::FlipCompleted, Player::FlipCompleted.Add(one("FlipCompleted"))},
                     {&Player::CrashLanded, Player::CrashLanded.Add(one("CrashLanded"))},
                     {&Player::FreezeResisted, Player::FreezeResisted.Add(one("FreezeResisted"))}};
        m_Tokens2 = {{&Player::FormChanged, Player::FormChanged.Add(two("FormChanged"))},
                     {&Player::Frozen, Player::Frozen.Add(two("Frozen"))}};
    }
    ~PlayerEventRecorder()
    {
        for (auto& [event, token] : m_Tokens1)
            event->Remove(token);
        for (auto& [event, token] : m_Tokens2)
            event->Remove(token);
    }
    struct Entry
    {
        std::string name;
        Player* first;
        Player* second;
    };
    const std::vector<Entry>& Entries() const { return m_Entries; }
    int Count(const std::string& name) const
    {
        int n = 0;
        for (const Entry& entry : m_Entries)
            n += entry.name == name ? 1 : 0;
        return n;
    }
    void Clear() { m_Entries.clear(); }

  private:
    void Add(const char* name, Player* a, Player* b) { m_Entries.push_back({name, a, b}); }
    std::vector<std::pair<GameEvent<Player*>*, GameEvent<Player*>::Token>> m_Tokens1;
    std::vector<std::pair<GameEvent<Player*, Player*>*, GameEvent<Player*, Player*>::Token>> m_Tokens2;
    std::vector<Entry> m_Entries;
};

class SkierPlayerTest : public SlopePlayerTest
{
  protected:
    // A motor's world index outside the four layers: it never meets the ground (it moves freely).
    static constexpr int32_t kNoWorld = 5;

    // The quad meshes' shared arrays belong to one script heap: the sprites of one test must not meet the
    // arrays of the last.
    void SetUp() override
    {
        ResetWorldStaticsForTests();
        SlopePlayerTest::SetUp();
    }
    void TearDown() override
    {
        SlopePlayerTest::TearDown();
        ResetWorldStaticsForTests();
    }

    // A skiing-form prefab: a motor of radius 0.5 without gravity, a skier and the form, configured before
    // they wake.
    template <class T = PlayerSkier>
    T* NewSkierForm(const char* name,
                    const std::type_identity_t<std::function<void(T&, Skier&, CircleCollider&)>>& configure = {})
    {
        ZorvaEngine::GameObject* object = NewObject(name);
        object->SetActive(false);
        object->get_transform()->set_position({-5000.0f, 5000.0f, 0.0f});
        auto* motor = object->AddComponent<CircleCollider>();
        motor->gravity = 0.0f;
        auto* skier = object->AddComponent<Skier>();
        auto* form = object->AddComponent<T>();
        form->identifier = flowtext::Str(name);
        if (configure)
            configure(*form, *skier, *motor);
        object->SetActive(true);
        return form;
    }
    template <class T = PlayerSkier> T* SpawnForm(T* prefab, Vector3 at) { return dynamic_cast<T*>(Spawn(prefab, at)); }

    // A sprite child of the object with the named clips (none plays until asked).
    static AnimatedQuadSprite* NewSprite(ZorvaEngine::Component& owner, std::initializer_list<const char*> clips)
    {
        ZorvaEngine::GameObject* object = NewObject("Body");
        object->get_transform()->set_parent(owner.get_transform());
        EXPECT_NE(nullptr, object->AddComponent(flowtext::Str("MeshFilter")));
        EXPECT_NE(nullptr, object->AddComponent(flowtext::Str("MeshRenderer")));
        auto* sprite = object->AddComponent<AnimatedQuadSprite>();
        sprite->animations = scripthost::NewArrayOf<QuadSpriteAnimation*>(&scripthost::ClassOf<QuadSpriteAnimation>(),
                                                                          static_cast<int32_t>(clips.size()));
        int32_t i = 0;
        for (const char* clip : clips)
            (*sprite->animations)[i++] = QuadSpriteAnimation::Create(flowtext::Str(clip));
        return sprite;
    }
    static std::string ClipOf(AnimatedQuadSprite* sprite) { return flowtext::Utf8(sprite->GetAnimationName()); }

    static scripthost::ArrayOf<SoundRef*>* SoundsOf(std::initializer_list<Sound*> sounds)
    {
        auto* array = scripthost::NewArrayOf<SoundRef*>(&scripthost::ClassOf<ZorvaEngine::Object>(),
                                                        static_cast<int32_t>(sounds.size()));
        int32_t i = 0;
        for (Sound* sound : sounds)
            (*array)[i++] = sound;
        return array;
    }

    // A flame power-up prefab with a first level, so a form reaches power level 1.
    static ZorvaEngine::GameObject* NewPowerUpPrefab()
    {
        ZorvaEngine::GameObject* prefab = NewObject("Power-up");
        prefab->SetActive(false);
        auto* power = prefab->AddComponent<FlamePowerup>();
        power->level1 = scripthost::Heap::New<FlamePowerupLevel>(&scripthost::ClassOf<FlamePowerupLevel>());
        prefab->SetActive(true);
        return prefab;
    }

    static float FixedStep() { return ZorvaEngine::Time::get_fixedDeltaTime(); }
    // Frames of one fixed step each until the condition holds or the seconds have passed; whether it held.
    bool StepUntil(const std::function<bool()>& condition, float seconds)
    {
        for (float passed = 0.0f; passed < seconds; passed += FixedStep())
        {
            if (condition())
                return true;
            Frame(FixedStep());
        }
        return condition();
    }
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame(FixedStep());
    }
};
