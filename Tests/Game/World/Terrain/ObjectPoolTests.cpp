// The object pool in the started player, frame by frame through the real loop: reuse only after the next
// flush, handles of earlier spawns, objects the pool never made, returns under parents, preloading and
// prefab substitution.

#include "Game/World/Terrain/ObjectPool.h"
#include "Game/World/Terrain/PooledParticleEffect.h"
#include "Runtime/Particles/ParticleEmitter.h"
#include "Tests/Game/World/Terrain/TerrainTestSupport.h"

namespace
{
using PoolObject = ZorvaEngine::GameObject;
using ZorvaEngine::Quaternion;

// Sets up one live pool per test and counts the calls to the static despawned event. Tests move
// time on with Frame, because returned objects become free only in the pool's flush: a spawn in
// the same frame as a despawn gets another object, and one after the next Frame may get the same.
class ObjectPoolTest : public TerrainPlayerTest
{
  protected:
    void SetUp() override
    {
        TerrainPlayerTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Pool = NewBehaviour<ObjectPool>("Pool");
        ASSERT_EQ(m_Pool, ObjectPool::instance);
        // One frame passes first, so that the pool's start is over before a test begins to count
        // frames.
        Frame();
        m_Despawned = ObjectPool::despawned.Add([this](PoolObject*) { ++m_DespawnCalls; });
    }
    void TearDown() override
    {
        // The event is static and outlives the fixture, while the handler holds this. Left in
        // place, it would write to a destroyed test object on the next despawn.
        ObjectPool::despawned.Remove(m_Despawned);
        TerrainPlayerTest::TearDown();
    }

    static PoolObject* Spawn(PoolObject* prefab, Vector3 at = {0.0f, 0.0f, 0.0f})
    {
        return ObjectPool::Spawn(prefab, at, Quaternion::get_identity());
    }

    ObjectPool* m_Pool = nullptr;
    // Handler calls since the last zeroing. Despawn raises it on each call, even for an object
    // that was already returned.
    int m_DespawnCalls = 0;
    GameEvent<PoolObject*>::Token m_Despawned = 0;
};
} // namespace

TEST_F(ObjectPoolTest, AReturnedObjectIsReusedOnlyAfterTheNextFlush)
{
    PoolObject* prefab = NewObject("Crate");
    PoolObject* first = Spawn(prefab, {1.0f, 2.0f, 0.0f});
    ASSERT_TRUE(IsLive(first));
    EXPECT_EQ("Crate", NameOf(first)) << "no clone suffix";
    EXPECT_TRUE(first->get_activeSelf());
    // The handle stands for this one spawn and not just for the object, which is why it stays dead
    // below when the same object is handed out again.
    PooledRef handle = first;
    EXPECT_TRUE(handle.IsAlive());

    ObjectPool::Despawn(first);
    EXPECT_FALSE(first->get_activeSelf());
    // A parked object is inactive and has hide flags 1; the reuse sets them back to 0.
    EXPECT_EQ(1, first->get_hideFlags());
    EXPECT_FALSE(handle.IsAlive());
    EXPECT_EQ(1, m_DespawnCalls);
    PoolObject* second = Spawn(prefab);
    EXPECT_NE(first, second) << "the first is still pending in this frame";
    // Until the flush a returned object still counts as in use, so both are counted here and only
    // one after the frame.
    EXPECT_EQ(2, m_Pool->CountInUse(prefab));

    Frame();
    EXPECT_FALSE(m_Pool->get_enabled()) << "the pool sleeps after its flush";
    EXPECT_EQ(1, m_Pool->CountInUse(prefab));
    PoolObject* reused = Spawn(prefab, {5.0f, 6.0f, 0.0f});
    EXPECT_EQ(first, reused);
    // The spawn has woken the pool again, which had switched itself off after the flush.
    EXPECT_TRUE(m_Pool->get_enabled());
    EXPECT_TRUE(reused->get_activeSelf());
    EXPECT_EQ(0, reused->get_hideFlags());
    EXPECT_EQ(5.0f, reused->get_transform()->get_position().x);
    EXPECT_EQ(nullptr, handle.Resolve()) << "a handle of the earlier spawn stays dead";
    PooledRef again = reused;
    EXPECT_EQ(reused, again.Resolve());
}

TEST_F(ObjectPoolTest, ANewInstanceKeepsThePrefabsActiveStateAReusedOneIsActivated)
{
    PoolObject* prefab = NewObject("Hidden Prefab");
    prefab->SetActive(false);
    PoolObject* made = Spawn(prefab);
    ASSERT_TRUE(IsLive(made));
    EXPECT_FALSE(made->get_activeSelf()) << "a new instance keeps the prefab's state";
    ObjectPool::Despawn(made);
    Frame();
    // The same object now comes from the free list, and a reuse activates it whatever the prefab's
    // own state is.
    EXPECT_EQ(made, Spawn(prefab));
    EXPECT_TRUE(made->get_activeSelf());
}

TEST_F(ObjectPoolTest, EachObjectIsReturnedOnceAndDespawnAllCallsNoHandler)
{
    PoolObject* prefab = NewObject("Coin");
    PoolObject* a = Spawn(prefab);
    PoolObject* b = Spawn(prefab);
    PoolObject* c = Spawn(prefab);
    ObjectPool::Despawn(a);
    // Returned a second time while still pending, and a third time below, after the flush. Neither
    // may put the object into the free list again.
    ObjectPool::Despawn(a);
    Frame();
    ObjectPool::Despawn(a);
    EXPECT_EQ(3, m_DespawnCalls) << "every despawn call reaches the handlers";
    m_DespawnCalls = 0;
    ObjectPool::DespawnAll();
    EXPECT_EQ(0, m_DespawnCalls);
    EXPECT_FALSE(b->get_activeSelf());
    EXPECT_FALSE(c->get_activeSelf());
    Frame();
    PrefabPool* pool = ObjectPool::GetPool(prefab);
    EXPECT_EQ(0, pool->CountInUse());
    // Only a, b and c were made. A repeated return that got through would show here as a fourth
    // entry.
    EXPECT_EQ(3, pool->CountFree()) << "no object is held twice";
    // Four spawns from three free objects use up the free list and add a new one. After sorting,
    // an object handed out twice would sit next to itself, which adjacent_find detects.
    std::vector<PoolObject*> handedOut = {Spawn(prefab), Spawn(prefab), Spawn(prefab), Spawn(prefab)};
    std::sort(handedOut.begin(), handedOut.end());
    EXPECT_EQ(handedOut.end(), std::adjacent_find(handedOut.begin(), handedOut.end()));
}

// Which object the next spawn reuses must not hang on where the objects sit in memory: everything returned at
// once goes back in the order of the objects' instance IDs.
TEST_F(ObjectPoolTest, DespawnAllReturnsInTheOrderOfTheInstanceIds)
{
    PoolObject* prefab = NewObject("Coin");
    std::vector<PoolObject*> spawned;
    // A dozen objects, so that an order by address is unlikely to match the order by ID by chance.
    for (int i = 0; i < 12; ++i)
        spawned.push_back(Spawn(prefab));
    ObjectPool::DespawnAll();
    Frame();
    std::sort(spawned.begin(), spawned.end(),
              [](PoolObject* a, PoolObject* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    std::vector<PoolObject*> reused;
    for (size_t i = 0; i < spawned.size(); ++i)
        reused.push_back(Spawn(prefab));
    // The spawns give back the lowest ID first, the same order in which the objects were returned.
    EXPECT_EQ(spawned, reused);
}

TEST_F(ObjectPoolTest, AnObjectThePoolNeverMadeIsDestroyed)
{
    PoolObject* stranger = NewObject("Stranger");
    ObjectPool::Despawn(stranger);
    // The handlers are called for a foreign object too, so a listener cannot assume that the pool
    // made what it receives.
    EXPECT_EQ(1, m_DespawnCalls);
    Frame();
    EXPECT_FALSE(IsLive(stranger));
}

TEST_F(ObjectPoolTest, AReturnUnderAnInactiveParentKeepsTheParentAndWarns)
{
    PoolObject* prefab = NewObject("Flag");
    PoolObject* activeParent = NewObject("Open Parent");
    PoolObject* inactiveParent = NewObject("Closed Parent");
    PoolObject* a = Spawn(prefab);
    PoolObject* b = Spawn(prefab);
    a->get_transform()->set_parent(activeParent->get_transform());
    b->get_transform()->set_parent(inactiveParent->get_transform());
    // Closed only after b has been attached, so that b is spawned and parented normally and just
    // its return meets the inactive parent.
    inactiveParent->SetActive(false);
    ObjectPool::Despawn(a);
    ObjectPool::Despawn(b);
    // Under an active parent a returned object is detached; under an inactive one it stays where
    // it is, and the console names both objects.
    EXPECT_EQ(nullptr, a->get_transform()->get_parent());
    EXPECT_EQ(inactiveParent->get_transform(), b->get_transform()->get_parent());
    EXPECT_TRUE(ConsoleHas("Pooled object Flag was returned under the inactive parent Closed Parent")) << ConsoleText();
}

TEST_F(ObjectPoolTest, PreloadFillsOnlyWhatThePoolLacks)
{
    PoolObject* prefab = NewObject("Tree");
    std::vector<PoolObject*> live = {Spawn(prefab), Spawn(prefab), Spawn(prefab), Spawn(prefab)};
    ObjectPool::Despawn(live[2]);
    ObjectPool::Despawn(live[3]);
    Frame();
    PrefabPool* pool = ObjectPool::GetPool(prefab);
    // Two in use and two free: the pool holds four, and Preload measures its count against that
    // total.
    ASSERT_EQ(2, pool->CountInUse());
    ASSERT_EQ(2, pool->CountFree());
    m_Pool->Preload(prefab, 3);
    EXPECT_EQ(2, pool->CountFree()) << "3 is less than the 4 held";
    // Six wanted and four held means two new objects, which raises the free ones from two to four.
    m_Pool->Preload(prefab, 6);
    EXPECT_EQ(4, pool->CountFree());
    // Objects made by a preload must look like returned ones: inactive, with hide flags 1.
    for (PoolObject* made : pool->free)
    {
        EXPECT_FALSE(made->get_activeSelf());
        EXPECT_EQ(1, made->get_hideFlags());
    }
}

TEST_F(ObjectPoolTest, SubstitutingAPrefabSwapsItsPoolAndRestoringReusesTheOldOne)
{
    PoolObject* a = NewObject("Rock A");
    PoolObject* b = NewObject("Rock B");
    std::vector<PoolObject*> rocks = {Spawn(a), Spawn(a), Spawn(a)};
    PrefabPool* poolA = ObjectPool::GetPool(a);
    ObjectPool::SubstitutePrefab(a, b);
    for (PoolObject* rock : rocks)
        EXPECT_FALSE(rock->get_activeSelf()) << "old objects vanish at once";
    // The substitution takes the old objects away without calling the despawn handlers, as
    // DespawnAll does.
    EXPECT_EQ(0, m_DespawnCalls);
    // Pools are still looked up by the original prefab: asking for a now gives the pool that makes
    // copies of b.
    PrefabPool* poolB = ObjectPool::GetPool(a);
    ASSERT_NE(poolA, poolB);
    EXPECT_EQ(b, poolB->GetPrefab());
    // Pool A held three objects in all, so three copies of b are ready before the first spawn.
    EXPECT_EQ(3, poolB->CountFree()) << "preloaded with the old total";
    PoolObject* spawned = Spawn(a);
    EXPECT_EQ("Rock B", NameOf(spawned));
    Frame();

    const size_t poolCount = m_Pool->pools.size();
    ObjectPool::RestorePrefab(a);
    EXPECT_EQ(poolA, ObjectPool::GetPool(a));
    EXPECT_EQ(poolCount, m_Pool->pools.size()) << "no new pool";
    // The three are the old rocks, kept by their pool through the substitution; restoring adds
    // none.
    EXPECT_EQ(3, poolA->CountInUse() + poolA->CountFree()) << "no preload";
    Frame();
    EXPECT_EQ("Rock A", NameOf(Spawn(a)));

    // A prefab without a pool cannot be substituted.
    PoolObject* unknown = NewObject("Unknown");
    ObjectPool::SubstitutePrefab(unknown, b);
    EXPECT_TRUE(ConsoleHas("Cannot substitute for Unknown")) << ConsoleText();
    // The failed substitution must not leave a record behind for the unknown prefab.
    EXPECT_EQ(nullptr, m_Pool->GetSpawnRecord(unknown));
}

TEST_F(ObjectPoolTest, WithoutAPoolSpawnsGiveNullDespawnsDoNothingAndHandlesArePlain)
{
    PoolObject* prefab = NewObject("Orphan");
    // From here on there is no current pool, and the static calls have to cope with that.
    ObjectPool::DestroyImmediate(m_Pool->get_gameObject());
    EXPECT_EQ(nullptr, Spawn(prefab));
    EXPECT_EQ(nullptr, ObjectPool::SpawnComponent(prefab->get_transform()));
    // With a pool present, a foreign object would be destroyed; without one the call leaves it
    // alone.
    ObjectPool::Despawn(prefab);
    Frame();
    EXPECT_TRUE(IsLive(prefab)) << "neither pooled nor destroyed";
    PooledRef plain = prefab;
    // Without a pool there is no spawn to refer to, so the handle has no record and resolves for
    // as long as the object itself lives.
    EXPECT_EQ(nullptr, plain.record);
    EXPECT_EQ(prefab, plain.Resolve());
    ZorvaEngine::Object::DestroyImmediate(prefab);
    EXPECT_EQ(nullptr, plain.Resolve());
}

TEST_F(ObjectPoolTest, ThePreloadListFillsThePoolsWhenThePoolStarts)
{
    PoolObject* prefab = NewObject("Gate");
    PoolObject* object = NewObject("Preloading Pool");
    // Inactive until its list is filled, since the pool reads the list when it starts.
    object->SetActive(false);
    auto* pool = object->AddComponent<ObjectPool>();
    auto* entry = scripthost::Heap::New<PoolPreload>(&scripthost::ClassOf<PoolPreload>());
    entry->prefab = prefab;
    entry->count = 2;
    pool->preload = scripthost::NewArrayOf<PoolPreload*>(&scripthost::ClassOf<PoolPreload>(), 1);
    (*pool->preload)[0] = entry;
    object->SetActive(true);
    Frame();
    // The fixture's pool is still around; the one activated later has become the current instance.
    EXPECT_EQ(pool, ObjectPool::instance);
    // The preloading mark must be off again once the start is over.
    EXPECT_FALSE(pool->isPreloading);
    EXPECT_EQ(2, ObjectPool::GetPool(prefab)->CountFree());
}

namespace
{
// An effect prefab's part: a child object with the named particle components.
PoolObject* AddPart(PoolObject* parent, const char* name, std::initializer_list<const char*> components)
{
    PoolObject* part = ZorvaEngine::GameObject::Create(flowtext::Str(name));
    // Components are added by name, so a name the engine does not know shows up here and not as a
    // puzzling failure later.
    for (const char* component : components)
        EXPECT_NE(nullptr, part->AddComponent(flowtext::Str(component))) << component;
    // With no parent the part is a root object itself, which the legacy test uses to put an
    // emitter on the effect's root.
    if (parent != nullptr)
        part->get_transform()->set_parent(parent->get_transform());
    return part;
}

// Legacy sparks that live a tenth of a second, emitted densely enough to show on the first frame, so an
// emitter that stops is empty a few frames later.
void ShortLived(PoolObject* part)
{
    auto* emitter = dynamic_cast<ZorvaEngine::ParticleEmitter*>(part->get_particleEmitter());
    ASSERT_NE(nullptr, emitter);
    // The settings belong to the native emitter behind the script object. They are changed on the
    // prefab before the first spawn, so the clones start with them.
    ParticleEmitterSettings& s = static_cast<::ParticleEmitter*>(emitter->m_CachedPtr)->GetSettings();
    // A life of 0.1 seconds is five frames of 0.02, and 1000 per second is about 20 new particles
    // in each of them.
    s.minEnergy = s.maxEnergy = 0.1f;
    s.minEmission = s.maxEmission = 1000.0f;
}

ZorvaEngine::ParticleSystem* SystemOf(PoolObject* object)
{
    return object->GetComponentInChildren<ZorvaEngine::ParticleSystem>();
}
} // namespace

TEST_F(ObjectPoolTest, APooledEffectReturnsOnceNotAllItsSystemsLiveAndPlaysAgainOnReuse)
{
    PoolObject* prefab = NewObject("Burst");
    AddPart(prefab, "Flare", {"ParticleSystem"});
    AddPart(prefab, "Embers", {"ParticleSystem"});
    PoolObject* effect = Spawn(prefab);
    auto* pooled = effect->GetComponent<PooledParticleEffect>();
    // The prefab itself was given no such component; the pool adds it to the clone when it finds
    // particles there.
    ASSERT_TRUE(IsLive(pooled)) << "the pool equips clones with particle effects";
    ASSERT_EQ(2u, pooled->systems.size());
    EXPECT_EQ(2u, pooled->emittingSystems.size());
    ZorvaEngine::ParticleSystem* flare = SystemOf(effect->get_transform()->GetChild(0)->get_gameObject());
    ZorvaEngine::ParticleSystem* embers = SystemOf(effect->get_transform()->GetChild(1)->get_gameObject());
    // Five frames take the effect past the grace after its enable, so a finished system counts
    // from here on.
    for (int frame = 0; frame < 5; ++frame)
        Frame(0.02);
    EXPECT_TRUE(effect->get_activeSelf()) << "both systems live";

    // The embers are done; the flare lives on with its emission off, as a burning-out effect would.
    embers->Stop();
    embers->Clear();
    // The flare still has live particles, so only the embers are finished. One dead system is
    // enough to return the whole effect.
    flare->set_enableEmission(false);
    EXPECT_TRUE(flare->IsAlive());
    Frame(0.02);
    EXPECT_FALSE(effect->get_activeSelf()) << "systems count as alive only together";
    EXPECT_EQ(1, m_DespawnCalls);

    // The frame above returned the effect; this one flushes it, so the spawn gets the same object.
    Frame(0.02);
    ASSERT_EQ(effect, Spawn(prefab)) << "reused after the flush";
    // Emission was switched off by hand above, so it is the reuse that restores it.
    EXPECT_TRUE(flare->get_enableEmission()) << "emission on again";
    EXPECT_TRUE(embers->IsAlive()) << "the reused effect plays again";
    // The watch starts again with the enable: two frames of grace, the third returns it.
    embers->Stop();
    embers->Clear();
    // The embers are dead from the first of these frames, yet the effect has to last through two
    // of them. The grace keeps an effect from being returned before it has begun to show.
    Frame(0.02);
    Frame(0.02);
    EXPECT_TRUE(effect->get_activeSelf());
    Frame(0.02);
    EXPECT_FALSE(effect->get_activeSelf());

    PoolObject* plain = Spawn(NewObject("Plain"));
    EXPECT_EQ(nullptr, plain->GetComponent<PooledParticleEffect>()) << "no particles, no effect component";
}

TEST_F(ObjectPoolTest, ALegacyEffectReturnsThroughItsRootEmitterInsteadOfDestroyingItself)
{
    // Here the emitter sits on the effect's root, while the smoke below has it on a child. That
    // difference decides which of the two returns itself.
    PoolObject* sparksPrefab = AddPart(nullptr, "Sparks", {"EllipsoidParticleEmitter", "ParticleAnimator"});
    ShortLived(sparksPrefab);
    dynamic_cast<ZorvaEngine::ParticleAnimator*>(sparksPrefab->GetComponentByName(flowtext::Str("ParticleAnimator")))
        ->set_autodestruct(true);
    // The same on a child: its emitter never returns the effect.
    PoolObject* smokePrefab = NewObject("Smoke");
    PoolObject* puff = AddPart(smokePrefab, "Puff", {"EllipsoidParticleEmitter", "ParticleAnimator"});
    ShortLived(puff);
    dynamic_cast<ZorvaEngine::ParticleAnimator*>(puff->GetComponentByName(flowtext::Str("ParticleAnimator")))
        ->set_autodestruct(true);

    PoolObject* sparks = Spawn(sparksPrefab);
    PoolObject* smoke = Spawn(smokePrefab);
    auto* pooledSparks = sparks->GetComponent<PooledParticleEffect>();
    auto* pooledSmoke = smoke->GetComponent<PooledParticleEffect>();
    ASSERT_TRUE(IsLive(pooledSparks));
    ASSERT_TRUE(IsLive(pooledSmoke));
    EXPECT_TRUE(pooledSparks->rootSelfDestruct);
    EXPECT_FALSE(pooledSmoke->rootSelfDestruct);
    // On the clone the animator's self-destruction is switched off; otherwise the engine would
    // destroy an object that the pool still holds.
    EXPECT_FALSE(pooledSparks->animators[0]->get_autodestruct()) << "the pool's return replaces self-destruction";
    auto* emitter = dynamic_cast<ZorvaEngine::ParticleEmitter*>(sparks->get_particleEmitter());
    for (int frame = 0; frame < 5; ++frame)
        Frame(0.02);
    EXPECT_GT(emitter->get_particleCount(), 0);
    EXPECT_TRUE(sparks->get_activeSelf());

    // Both emitters stop, so the smoke meets the same condition as the sparks and differs only in
    // where its emitter sits.
    emitter->set_emit(false);
    dynamic_cast<ZorvaEngine::ParticleEmitter*>(
        smoke->get_transform()->GetChild(0)->get_gameObject()->get_particleEmitter())
        ->set_emit(false);
    // The last sparks live 0.1 seconds, about five frames. Fifteen leave room for that, and the
    // loop ends as soon as the effect is returned.
    for (int frame = 0; frame < 15 && sparks->get_activeSelf(); ++frame)
        Frame(0.02);
    EXPECT_FALSE(sparks->get_activeSelf()) << "returned once its emitter is empty";
    EXPECT_TRUE(IsLive(sparks)) << "not destroyed";
    EXPECT_TRUE(smoke->get_activeSelf()) << "a child's self-destructing emitter does not return the effect";

    Frame(0.02);
    ASSERT_EQ(sparks, Spawn(sparksPrefab));
    // Emission was turned off by the test before the return, so the reuse must have turned it on.
    EXPECT_TRUE(emitter->get_emit()) << "emits again on reuse";
    // Without the clearing, sparks of the earlier use could appear at the new place.
    EXPECT_EQ(0, emitter->get_particleCount()) << "cleared when it was returned";
}
