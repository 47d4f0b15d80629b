/*
 * Turns Box2D contact callbacks into one record per collider pair, and the records into enter,
 * stay and exit messages. ShouldCollide filters the fixtures; BeginTouch, PreSolve and EndTouch
 * then keep the records current. PrepareStep has to run before the step, since it decides whether
 * PreSolve stores contact data. ReportContacts settles the records, copies what is to be reported
 * into m_Pending and delivers from the copies, so a handler can change the records meanwhile. A
 * partly sorted list of owner links finds the records of a collider or rigidbody without a walk
 * over the whole map.
 */
#include "Runtime/Physics2D/CollisionListener2D.h"

#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Collision2DScriptTypes.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

#include <algorithm>
#include <functional>

namespace
{
bool IsEnabledAndActive(const Collider2D* collider)
{
    GameObject* gameObject = collider->GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy() && collider->GetEnabled();
}

// A rigidbody without a body counts as awake, so a pair that includes it goes on reporting stays.
bool IsBodyAsleep(const Rigidbody2D* rigidbody)
{
    return rigidbody->GetBody() != nullptr && !rigidbody->GetBody()->IsAwake();
}

GameObject* GameObjectOf(const Component* component)
{
    return component != nullptr ? component->GetGameObjectPtr() : nullptr;
}
} // namespace

// --- Filter --------------------------------------------------------------------------------------------------

bool ContactFilter2D::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
    const bool dynamicA = fixtureA->GetBody()->GetType() == b2_dynamicBody;
    const bool dynamicB = fixtureB->GetBody()->GetType() == b2_dynamicBody;
    // Two bodies that are not dynamic have no collision to solve, but a sensor on either side lets
    // the pair through: a kinematic body can enter a static trigger, while a kinematic body and a
    // static wall are refused.
    if (!dynamicA && !dynamicB && !fixtureA->IsSensor() && !fixtureB->IsSensor())
        return false;
    const Collider2D* colliderA = ColliderOfFixture(fixtureA);
    const Collider2D* colliderB = ColliderOfFixture(fixtureB);
    if (colliderA == nullptr || colliderB == nullptr || !colliderA->GetEnabled() || !colliderB->GetEnabled())
        return false;
    const GameObject* objectA = colliderA->GetGameObjectPtr();
    const GameObject* objectB = colliderB->GetGameObjectPtr();
    if (objectA == nullptr || objectB == nullptr)
        return false;
    if (const Physics2DSettings* settings = GetPhysics2DSettingsPtr())
        if (settings->GetIgnoreLayerCollision(static_cast<int>(objectA->GetLayer()),
                                              static_cast<int>(objectB->GetLayer())))
            return false;
    const Physics2DManager* manager = GetPhysics2DManager();
    // A missing manager ignores no pair, just as missing settings ignore no layers.
    return manager == nullptr || !manager->IsPairIgnored(colliderA, colliderB);
}

// --- Listener ------------------------------------------------------------------------------------------------

size_t CollisionListener2D::PairHash::operator()(const PairKey& key) const
{
    const size_t a = reinterpret_cast<uintptr_t>(key.first);
    const size_t b = reinterpret_cast<uintptr_t>(key.second);
    return physics2d::MixPointerPair(a, b);
}

// Ordered by address: the key only has to name the pair whichever fixture comes first, and the addresses are
// at hand where the instance IDs would cost two more memory reads per callback.
CollisionListener2D::PairKey CollisionListener2D::MakeKey(const Collider2D* a, const Collider2D* b)
{
    return b < a ? PairKey(b, a) : PairKey(a, b);
}

CollisionListener2D::CollisionListener2D()
{
    // The dense hash map needs both reserved keys before its first insert, and no real key may
    // equal them. Both have a null first half, which BeginTouch rules out by rejecting null
    // colliders.
    m_Records.set_empty_key(PairKey(nullptr, nullptr));
    m_Records.set_deleted_key(PairKey(nullptr, reinterpret_cast<const Collider2D*>(uintptr_t(1))));
}

void CollisionListener2D::PushOwnerLinks(const PairKey& key, const Collision2DReport& record)
{
    m_OwnerLinks.push_back({key.first, key});
    m_OwnerLinks.push_back({key.second, key});
    if (record.rigidbodyA != nullptr)
        m_OwnerLinks.push_back({record.rigidbodyA, key});
    // A rigidbody on both sides is linked once, so that LinkedKeys does not return the same key
    // twice for it.
    if (record.rigidbodyB != nullptr && record.rigidbodyB != record.rigidbodyA)
        m_OwnerLinks.push_back({record.rigidbodyB, key});
}

// The record must already be in m_Records and filled in, because a rebuild takes its links from
// the map and not from the argument. With 10 records the rebuild starts above 376 links; the fixed
// 256 spares short lists from frequent rebuilds.
void CollisionListener2D::AddOwnerLinks(const PairKey& key, const Collision2DReport& record)
{
    // Records that began and ended leave their links behind: past three times the links the live records
    // need (at most four each), the list is rebuilt from them. The rebuild lists this record too.
    if (m_OwnerLinks.size() > 256 + 12 * m_Records.size())
        RebuildOwnerLinks();
    else
        PushOwnerLinks(key, record);
}

void CollisionListener2D::RebuildOwnerLinks()
{
    m_OwnerLinks.clear();
    for (const auto& [key, record] : m_Records)
        PushOwnerLinks(key, record);
    // std::less orders unrelated pointers consistently, which the built-in comparison does not
    // promise. The search in LinkedKeys must use the same order.
    std::sort(m_OwnerLinks.begin(), m_OwnerLinks.end(),
              [](const OwnerLink& a, const OwnerLink& b) { return std::less<const void*>()(a.owner, b.owner); });
    // Everything up to this count is sorted. Links pushed later form an unsorted tail behind it
    // until the next rebuild.
    m_SortedLinks = m_OwnerLinks.size();
}

// The result is a shared buffer that the next call overwrites. It may hold keys whose record has
// ended or now names other rigidbodies, so callers look each key up again. A tail that has grown
// too long is sorted in first: with 800 sorted links that happens above 132 unsorted ones.
const core::vector<CollisionListener2D::PairKey>& CollisionListener2D::LinkedKeys(const void* owner)
{
    m_LinkedKeys.clear();
    if (m_Records.empty())
        return m_LinkedKeys;
    // Scanning the tail costs about what sorting it would once it outgrows an eighth of the sorted part.
    if (m_OwnerLinks.size() - m_SortedLinks > 32 + m_SortedLinks / 8)
        RebuildOwnerLinks();
    // The sorted part is searched by bisection and yields a run of equal owners; the tail has to
    // be read link by link.
    const auto sortedEnd = m_OwnerLinks.begin() + static_cast<std::ptrdiff_t>(m_SortedLinks);
    const auto first = std::lower_bound(m_OwnerLinks.begin(), sortedEnd, owner,
                                        [](const OwnerLink& link, const void* wanted)
                                        { return std::less<const void*>()(link.owner, wanted); });
    for (auto it = first; it != sortedEnd && it->owner == owner; ++it)
        m_LinkedKeys.push_back(it->key);
    for (auto it = sortedEnd; it != m_OwnerLinks.end(); ++it)
        if (it->owner == owner)
            m_LinkedKeys.push_back(it->key);
    return m_LinkedKeys;
}

bool CollisionListener2D::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
    return ContactFilter2D::ShouldCollide(fixtureA, fixtureB);
}

void CollisionListener2D::BeginTouch(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
    Collider2D* colliderA = ColliderOfFixture(fixtureA);
    Collider2D* colliderB = ColliderOfFixture(fixtureB);
    if (colliderA == nullptr || colliderB == nullptr)
        return;
    auto [it, inserted] = m_Records.insert({MakeKey(colliderA, colliderB), Collision2DReport()});
    Collision2DReport& record = it->second;
    // Colliders can have several fixtures, so further touching pairs are just counted. A box
    // resting on two fixtures of one collider gives a count of 2 and a single enter.
    if (!inserted && (record.state == Collision2DReport::kEntered || record.state == Collision2DReport::kStaying))
    {
        ++record.touchingCount;
        return;
    }
    // Both values are read before the reset below wipes the record. A record that was dropped or
    // had exited but is not settled yet starts over as a new touch.
    const bool survivedRebuild = !inserted && record.state == Collision2DReport::kRecreated;
    const uint8_t enterReported = record.enterReported;
    record = Collision2DReport();
    record.rigidbodyA = colliderA->GetAttachedRigidbody();
    record.rigidbodyB = colliderB->GetAttachedRigidbody();
    record.colliderA = colliderA;
    record.colliderB = colliderB;
    record.touchingCount = 1;
    record.trigger = fixtureA->IsSensor() || fixtureB->IsSensor();
    // The rigidbodies must be filled in by now, since the links are made from them.
    AddOwnerLinks(it->first, record);
    // A pass without receivers visits just the queued keys, so each change of state has to queue
    // its key.
    m_Unsettled.push_back(it->first);
    // The pair was touching before its fixtures were rebuilt, so it goes on as staying and
    // handlers see no second enter.
    if (survivedRebuild)
    {
        record.state = Collision2DReport::kStaying;
        record.enterReported = enterReported;
    }
    else
        record.state = Collision2DReport::kEntered;
}

void CollisionListener2D::EndTouch(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
    Collider2D* colliderA = ColliderOfFixture(fixtureA);
    Collider2D* colliderB = ColliderOfFixture(fixtureB);
    if (colliderA == nullptr || colliderB == nullptr)
        return;
    auto it = m_Records.find(MakeKey(colliderA, colliderB));
    if (it == m_Records.end())
        return;
    Collision2DReport& record = it->second;
    // The touch ends with the last fixture pair: at a count of 2 the first call returns here and
    // the second goes on.
    if (--record.touchingCount > 0)
        return;
    // An exit is reported just when both colliders are still enabled and active. Otherwise the
    // record is dropped without a message.
    if (IsEnabledAndActive(colliderA) && IsEnabledAndActive(colliderB))
    {
        // The fixtures are being destroyed, and MarkColliderContacts has already set the state and
        // queued the key. Changing it to an exit here would undo a rebuild that keeps its
        // contacts.
        if (record.state == Collision2DReport::kDropped || record.state == Collision2DReport::kRecreated)
            return;
        // The touch began and ended between two report passes. No handler heard of the enter, so
        // the record goes without an exit. Its leftover links and queued key later find nothing
        // and are skipped.
        if (!record.enterReported)
        {
            m_Records.erase(it);
            return;
        }
        record.state = Collision2DReport::kExited;
    }
    else
        record.state = Collision2DReport::kDropped;
    m_Unsettled.push_back(it->first);
}

void CollisionListener2D::PreSolve(b2Contact* contact, const b2Manifold*)
{
    // Without a handler for contact messages nobody would read the points, so the lookup and the
    // manifold work are spared.
    if (!m_StoresContactData)
        return;
    b2Fixture* fixtureA = contact->GetFixtureA();
    b2Fixture* fixtureB = contact->GetFixtureB();
    Collider2D* colliderA = ColliderOfFixture(fixtureA);
    Collider2D* colliderB = ColliderOfFixture(fixtureB);
    if (colliderA == nullptr || colliderB == nullptr)
        return;
    auto it = m_Records.find(MakeKey(colliderA, colliderB));
    if (it == m_Records.end())
        return;
    Collision2DReport& record = it->second;
    // An ended or dropped record keeps the contact data it last had.
    if (record.state != Collision2DReport::kEntered && record.state != Collision2DReport::kStaying &&
        record.state != Collision2DReport::kRecreated)
        return;
    b2WorldManifold world;
    contact->GetWorldManifold(&world);
    // The record's A is the fixture A of the contact that made it; another fixture pair may see it reversed.
    const bool swapped = record.colliderA != colliderA;
    const b2Body* bodyA = swapped ? fixtureB->GetBody() : fixtureA->GetBody();
    const b2Body* bodyB = swapped ? fixtureA->GetBody() : fixtureB->GetBody();
    // Each call overwrites the last one, so for colliders with several touching fixtures the
    // record holds the points of the pair solved last, not a collection of them all.
    record.pointCount = contact->GetManifold()->pointCount;
    const float sign = swapped ? -1.0f : 1.0f;
    // Box2D's normal points from fixture A to fixture B. The sign keeps it pointing from the
    // record's A to the record's B when the contact has them reversed.
    record.normal = Vector2f(world.normal.x * sign, world.normal.y * sign);
    // Both slots are copied, but just the first pointCount of them hold contact points.
    for (int i = 0; i < 2; ++i)
    {
        record.points[i] = Vector2f(world.points[i].x, world.points[i].y);
        record.separations[i] = world.separations[i];
    }
    const b2Vec2 point = world.points[0];
    // This is the velocity of B as seen from A at the first point: with A at rest and B moving at
    // (-3, 0) it is (-3, 0).
    const b2Vec2 velocity =
        bodyB->GetLinearVelocityFromWorldPoint(point) - bodyA->GetLinearVelocityFromWorldPoint(point);
    record.relativeVelocity = Vector2f(velocity.x, velocity.y);
}

namespace
{
// The order is fixed by ReportMessageIndex: triggers first, then contacts, each as enter, exit,
// stay.
const MessageIdentifier* const kReportMessages[6] = {&kEnterTrigger2D, &kExitTrigger2D, &kStayTrigger2D,
                                                     &kEnterContact2D, &kExitContact2D, &kStayContact2D};

// Which of the six messages any class handles at all.
void FindReceivers(bool receivers[6])
{
    const MessageHandlerTable* table = GetMessageHandlerTable();
    for (int i = 0; i < 6; ++i)
        receivers[i] = table != nullptr && table->AnyClassHandles(kReportMessages[i]->messageID);
}

// A state other than entered or exited counts as a stay. An exit of a solid contact gives 3 + 1 =
// 4, the exit of a trigger gives 1.
int ReportMessageIndex(const Collision2DReport& report)
{
    const int kind = report.state == Collision2DReport::kEntered  ? 0
                     : report.state == Collision2DReport::kExited ? 1
                                                                  : 2;
    return (report.trigger ? 0 : 3) + kind;
}
} // namespace

void CollisionListener2D::PrepareStep()
{
    bool receivers[6];
    FindReceivers(receivers);
    // Trigger messages carry just the other collider, so the three contact messages alone decide
    // whether points are stored.
    m_StoresContactData = receivers[3] || receivers[4] || receivers[5];
}

void CollisionListener2D::ReportContacts()
{
    m_Pending.clear();
    // A report whose message nobody handles is not kept.
    bool receivers[6];
    FindReceivers(receivers);
    auto keep = [&](const Collision2DReport& report)
    {
        if (receivers[ReportMessageIndex(report)])
            m_Pending.push_back(report);
    };
    const bool anyReceiver =
        receivers[0] || receivers[1] || receivers[2] || receivers[3] || receivers[4] || receivers[5];
    // Without a receiver nothing is kept, and a record that stays (its enter passed) keeps its state: only
    // the records whose state changed since the last pass need it. With one, every staying record reports.
    const auto settle = [&](decltype(m_Records)::iterator it)
    {
        Collision2DReport& record = it->second;
        switch (record.state)
        {
        // A dropped record leaves without a message.
        case Collision2DReport::kDropped:
            m_Records.erase(it);
            return;
        // The rebuilt fixtures did not touch again, or BeginTouch would have made this a stay, so
        // the pair has parted and reports an exit.
        case Collision2DReport::kRecreated:
            record.state = Collision2DReport::kExited;
            [[fallthrough]];
        case Collision2DReport::kExited:
            keep(record);
            m_Records.erase(it);
            return;
        default:
            // This is set even when no one handles the enter, so that a later EndTouch treats the
            // touch as known and records an exit for it.
            record.enterReported = 1;
            // Nothing is kept without a receiver: the sleep test would only read two bodies for nothing.
            if (anyReceiver &&
                !(record.state == Collision2DReport::kStaying && record.rigidbodyA != nullptr &&
                  record.rigidbodyB != nullptr && IsBodyAsleep(record.rigidbodyA) && IsBodyAsleep(record.rigidbodyB)))
                keep(record);
            // The state changes after keep has copied the record; the other way round an enter
            // would be delivered as a stay.
            record.state = Collision2DReport::kStaying;
        }
    };
    if (anyReceiver)
    {
        // Dense hash iterators stay valid across erase (erase only marks the slot).
        for (auto it = m_Records.begin(); it != m_Records.end(); ++it)
            settle(it);
    }
    else
        for (const PairKey& key : m_Unsettled)
            if (auto it = m_Records.find(key); it != m_Records.end())
                settle(it);
    // The queue is emptied before delivery, so whatever handlers change is queued for the next
    // pass and not lost.
    m_Unsettled.clear();
    // Handlers cannot add pending reports, so the array keeps its storage while the pass runs.
    for (size_t i = 0; i < m_Pending.size(); ++i)
        Deliver(m_Pending[i], receivers);
    // Swapping with an empty vector gives the storage back, where clear would keep its capacity.
    core::vector<Collision2DReport>().swap(m_Pending);
}

void CollisionListener2D::Deliver(Collision2DReport& report, const bool receivers[6])
{
    const int messageIndex = ReportMessageIndex(report);
    if (!receivers[messageIndex])
        return;
    const MessageIdentifier* message = kReportMessages[messageIndex];
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    const bool deleteStopsCallbacks = settings == nullptr || settings->m_DeleteStopsCallbacks;

    // Rigidbody A, collider A, rigidbody B, collider B; a collider on its rigidbody's own object is skipped.
    const Component* targets[4] = {report.rigidbodyA, report.colliderA, report.rigidbodyB, report.colliderB};
    if (report.rigidbodyA != nullptr && GameObjectOf(report.colliderA) == GameObjectOf(report.rigidbodyA))
        targets[1] = nullptr;
    if (report.rigidbodyB != nullptr && GameObjectOf(report.colliderB) == GameObjectOf(report.rigidbodyB))
        targets[3] = nullptr;
    for (int i = 0; i < 4; ++i)
    {
        // A handler that deactivated or removed a collider or rigidbody of the pair cleared the report.
        if (deleteStopsCallbacks && report.state == Collision2DReport::kDropped)
            return;
        GameObject* gameObject = GameObjectOf(targets[i]);
        if (gameObject == nullptr)
            continue;
        const bool sideA = i < 2;
        MessageData data;
        // Each side is told of the other one: targets on side A receive collider B, and those on
        // side B receive collider A.
        if (report.trigger)
            data = MessageData(Collider2D::kClassID,
                               reinterpret_cast<intptr_t>(sideA ? report.colliderB : report.colliderA));
        else
        {
            // Both sides share one report, so the side must be set anew before each send;
            // CreateCollision2DScriptObject reads it. The pointer is good for the duration of the
            // pass, as the pending storage is released afterwards.
            report.sideA = sideA ? 1 : 0;
            data = MessageData(kMessageParameterCollision2D, reinterpret_cast<intptr_t>(&report));
        }
        gameObject->SendMessage(*message, data);
    }
}

namespace
{
// Pending reports that concern a collider or rigidbody going away are not delivered.
template <class Concerns> void DropPendingReports(core::vector<Collision2DReport>& pending, Concerns concerns)
{
    for (Collision2DReport& report : pending)
        if (concerns(report))
            report.state = Collision2DReport::kDropped;
}
} // namespace

// A dropped record stays dropped, so a later call with another state cannot revive it. Changed
// records are queued, which lets a pass without receivers settle them. Pending reports of the
// collider are dropped whatever the state passed in.
void CollisionListener2D::MarkColliderContacts(const Collider2D* collider, int state)
{
    // A key may be linked twice (its record ended and began again): the second visit finds it marked.
    for (const PairKey& key : LinkedKeys(collider))
        if (auto it = m_Records.find(key);
            it != m_Records.end() && it->second.state != Collision2DReport::kDropped && it->second.state != state)
        {
            it->second.state = state;
            m_Unsettled.push_back(key);
        }
    DropPendingReports(m_Pending, [collider](const Collision2DReport& report)
                       { return report.colliderA == collider || report.colliderB == collider; });
}

// The records are erased at once and no exit is reported. They hold plain addresses, so one left
// behind could be matched by a new collider created at the same place. LinkedKeys returns copies
// of the keys, so erasing from the map does not disturb the loop.
void CollisionListener2D::ForgetCollider(const Collider2D* collider)
{
    for (const PairKey& key : LinkedKeys(collider))
        if (auto it = m_Records.find(key); it != m_Records.end())
            m_Records.erase(it);
    DropPendingReports(m_Pending, [collider](const Collision2DReport& report)
                       { return report.colliderA == collider || report.colliderB == collider; });
}

// This erases without an exit, as ForgetCollider does, but for the pairs of every collider
// attached to the rigidbody.
void CollisionListener2D::ForgetRigidbody(const Rigidbody2D* rigidbody)
{
    // Only a record that still names the rigidbody goes: its key may have been made anew for other bodies.
    for (const PairKey& key : LinkedKeys(rigidbody))
        if (auto it = m_Records.find(key);
            it != m_Records.end() && (it->second.rigidbodyA == rigidbody || it->second.rigidbodyB == rigidbody))
            m_Records.erase(it);
    DropPendingReports(m_Pending, [rigidbody](const Collision2DReport& report)
                       { return report.rigidbodyA == rigidbody || report.rigidbodyB == rigidbody; });
}

void CollisionListener2D::Clear()
{
    m_Records.clear();
    m_OwnerLinks.clear();
    // This must go back to 0 together with the links, or LinkedKeys would place the end of the
    // sorted part beyond the empty list.
    m_SortedLinks = 0;
    m_Unsettled.clear();
    core::vector<Collision2DReport>().swap(m_Pending);
}

// The order of the arguments does not matter. The result points into the map, so it must not be
// kept across calls that add or remove records; null means the pair has none.
const Collision2DReport* CollisionListener2D::FindRecord(const Collider2D* a, const Collider2D* b) const
{
    auto it = m_Records.find(MakeKey(a, b));
    return it != m_Records.end() ? &it->second : nullptr;
}

// --- Script records ------------------------------------------------------------------------------------------

namespace ZorvaEngine
{
// Collision2D lists its own fields in DeclareScriptMembers, while those of the plain struct
// ContactPoint2D are listed here.
void DeclareCollision2DScriptTypes(scripthost::ModuleBuilder& module, const scripthost::HostClass* valueTypeBase)
{
    module.Class<Collision2D>();
    module.ValueType<ContactPoint2D>("ZorvaEngine", "ContactPoint2D", valueTypeBase)
        .Field<&ContactPoint2D::m_PointX>("m_PointX", scripthost::kFieldPrivate)
        .Field<&ContactPoint2D::m_PointY>("m_PointY", scripthost::kFieldPrivate)
        .Field<&ContactPoint2D::m_NormalX>("m_NormalX", scripthost::kFieldPrivate)
        .Field<&ContactPoint2D::m_NormalY>("m_NormalY", scripthost::kFieldPrivate)
        .Field<&ContactPoint2D::m_Collider>("m_Collider", scripthost::kFieldPrivate)
        .Field<&ContactPoint2D::m_OtherCollider>("m_OtherCollider", scripthost::kFieldPrivate);
}
} // namespace ZorvaEngine

ScriptingObjectPtr CreateCollision2DScriptObject(const Collision2DReport& report)
{
    const MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr)
        return nullptr;
    const ScriptCoreClassTable& table = manager->GetCoreClassTable();
    // Without the script classes there is nothing to create, and the caller gets null, as it does
    // when there is no manager or the object could not be made.
    if (table.collision2D == nullptr || table.contactPoint2D == nullptr)
        return nullptr;
    ScriptingObjectPtr object = NewScriptingObject(table.collision2D);
    auto* collision = static_cast<ZorvaEngine::Collision2D*>(object);
    if (collision == nullptr)
        return nullptr;
    // Seen from the receiver: side A receives B's data.
    const bool sideA = report.sideA != 0;
    Collider2D* collider = sideA ? report.colliderB : report.colliderA;
    Collider2D* otherCollider = sideA ? report.colliderA : report.colliderB;
    collision->m_Rigidbody = GetOrCreateScriptingObject(sideA ? report.rigidbodyB : report.rigidbodyA);
    collision->m_Collider = GetOrCreateScriptingObject(collider);
    // The record holds B's velocity relative to A and a normal from A to B. Side A gets both
    // reversed, so each receiver sees its own velocity relative to the other and a normal pointing
    // towards itself. If B falls at (0, -3) onto a resting A, B gets velocity (0, -3) and normal
    // (0, 1), and A gets (0, 3) and (0, -1).
    const float sign = sideA ? -1.0f : 1.0f;
    collision->m_RelativeVelocityX = report.relativeVelocity.x * sign;
    collision->m_RelativeVelocityY = report.relativeVelocity.y * sign;
    // The array has one element per stored point, so a count of 0 asks for an empty array and the
    // loop below does not run.
    ScriptingArrayPtr contacts = CreateScriptingArray(table.contactPoint2D, report.pointCount);
    collision->m_Contacts = contacts;
    ScriptingObjectPtr colliderObject = collision->m_Collider;
    ScriptingObjectPtr otherObject = GetOrCreateScriptingObject(otherCollider);
    for (int i = 0; i < report.pointCount; ++i)
    {
        // The elements are values lying inside the array, so they are written in place. The size
        // passed here is the stride and must match the script-side layout.
        auto* element = static_cast<ZorvaEngine::ContactPoint2D*>(
            ScriptingArrayElementAddress(contacts, i, sizeof(ZorvaEngine::ContactPoint2D)));
        element->m_PointX = report.points[i].x;
        element->m_PointY = report.points[i].y;
        element->m_NormalX = report.normal.x * sign;
        element->m_NormalY = report.normal.y * sign;
        // Collider means the other side's and other collider the receiver's own, the same two
        // objects for every point.
        element->m_Collider = colliderObject;
        element->m_OtherCollider = otherObject;
    }
    return object;
}
