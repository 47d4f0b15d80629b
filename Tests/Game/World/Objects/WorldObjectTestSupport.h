#pragma once
// The world-object tests' fixture: the started player on a flat layer-0 world at height 0 with the camera
// over its start (SlopePlayerTest), players placed where a test wants them (probe forms on motors without
// gravity, held still), a probe behaviour module, and readers of what the engine side did (one-shots of an
// audio source, a 2D body's velocity).

#include "Game/Flow/SlopeGameManager.h"
#include "Game/Flow/Sound.h"
#include "Game/World/FlamePowerup.h"
#include "Game/World/WorldClasses.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"
#include "Tests/Game/Player/PlayerTestSupport.h"

#include <cstdio>
#include <string>
#include <vector>

// A behaviour of the probe module: counts the OnCollected calls a receiver collectable makes.
class CollectProbe : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(CollectProbe, ZorvaEngine::MonoBehaviour, "", "CollectProbe")
  public:
    int32_t collected = 0;
    void OnCollected() { ++collected; }
    static void DeclareScriptMembers(scripthost::ClassBuilder<CollectProbe>& c)
    {
        c.Field<&CollectProbe::collected>("collected").Method<&CollectProbe::OnCollected>("OnCollected");
    }
};

// A player form of the probe module that records the reactions the world objects ask of it in the stand-ins'
// call log ("Probe.TakeHit <speed loss> <flags>", "Probe.Freeze"); a freeze changes it into frozenForm when
// that is set.
class ProbeForm : public Player
{
    ZORVA_SCRIPT_CLASS(ProbeForm, Player, "", "ProbeForm")
  public:
    ZorvaEngine::GameObject* frozenForm = nullptr;

    void TakeHit(float speedLoss, int32_t flags) override
    {
        StandInCallLog::Record("Probe.TakeHit " + Number(speedLoss) + " " + std::to_string(flags));
    }
    bool Freeze() override
    {
        StandInCallLog::Record("Probe.Freeze");
        if (!flowtext::IsLive(frozenForm))
            return false;
        ZorvaEngine::Transform* t = get_transform();
        return ChangeForm(frozenForm, t->get_position(), t->get_rotation(), false,
                          ZorvaEngine::Vector3(0.0f, 0.0f, 0.0f), nullptr, false, false) != nullptr;
    }
    static void DeclareScriptMembers(scripthost::ClassBuilder<ProbeForm>& c)
    {
        c.Field<&ProbeForm::frozenForm>("frozenForm");
    }

  private:
    static std::string Number(float value)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%g", value);
        return text;
    }
};

inline void DeclareWorldObjectProbeModule(scripthost::ModuleBuilder& m)
{
    m.Class<CollectProbe>();
    m.Class<ProbeForm>();
}

class WorldObjectTest : public SlopePlayerTest
{
  protected:
    void SetUp() override
    {
        // Before the Data folder is made, so that it lists the module with the game's.
        scripthost::RegisterModule("WorldObjectTestScripts.dll", &DeclareWorldObjectProbeModule);
        ResetWorldStaticsForTests();
        SlopePlayerTest::SetUp();
    }
    void TearDown() override
    {
        SlopePlayerTest::TearDown();
        ResetWorldStaticsForTests();
    }

    // A registered player of a probe form at the point, held still: its motor steps nothing.
    ProbeForm* PlacePlayer(const char* name, Vector3 at, PlayerType type = PlayerType::Main,
                           const std::function<void(ProbeForm&)>& configure = {})
    {
        ProbeForm* prefab = NewForm<ProbeForm>(name, configure);
        auto* player = dynamic_cast<ProbeForm*>(Spawn(prefab, at, type));
        EXPECT_NE(player, nullptr);
        if (player != nullptr)
            Hold(player);
        return player;
    }
    static void Hold(Player* player) { player->GetMotor()->set_enabled(false); }
    static void MoveTo(Player* player, Vector3 at) { player->get_transform()->set_position(at); }

    // An inactive object with the behaviour, configured, then activated (so it wakes configured).
    template <class T> T* Make(const char* name, Vector3 at, const std::function<void(T&)>& configure = {})
    {
        ZorvaEngine::GameObject* object = NewObject(name);
        object->SetActive(false);
        object->get_transform()->set_position(at);
        auto* behaviour = object->AddComponent<T>();
        if (configure)
            configure(*behaviour);
        object->SetActive(true);
        return behaviour;
    }

    static Vector2f BodyVelocity(ZorvaEngine::GameObject* object)
    {
        auto* body = object->GetComponent<ZorvaEngine::Rigidbody2D>();
        ::Rigidbody2D* native = IsLive(body) ? ScriptingObjectToObject<::Rigidbody2D>(body) : nullptr;
        return native != nullptr ? native->GetVelocity() : Vector2f(0.0f, 0.0f);
    }

    // A flame power-up prefab with its four levels enabled (no effects), for forms whose power level counts.
    static ZorvaEngine::GameObject* FlamePrefab()
    {
        ZorvaEngine::GameObject* object = NewObject("Flame");
        object->SetActive(false);
        object->get_transform()->set_position({-5000.0f, 1000.0f, 0.0f});
        auto* power = object->AddComponent<FlamePowerup>();
        FlamePowerupLevel** levels[4] = {&power->level1, &power->level2, &power->level3, &power->level4};
        for (FlamePowerupLevel** level : levels)
            *level = scripthost::Heap::New<FlamePowerupLevel>(&scripthost::ClassOf<FlamePowerupLevel>());
        object->SetActive(true);
        return object;
    }

    static scripthost::ArrayOf<Sound*>* Sounds(std::initializer_list<Sound*> sounds) { return ArrayOf<Sound>(sounds); }
    static scripthost::ArrayOf<scripthost::ManagedString*>* Texts(std::initializer_list<const char*> texts)
    {
        auto* array = scripthost::NewArrayOf<scripthost::ManagedString*>(
            &scripthost::ClassOf<scripthost::ManagedString>(), static_cast<int32_t>(texts.size()));
        int32_t i = 0;
        for (const char* text : texts)
            (*array)[i++] = flowtext::Str(text);
        return array;
    }
};
