#pragma once
// 2D contacts and messages. ContactFilter2D decides which fixtures may touch (the trigger rule, enabled
// colliders, the layer collision matrix, the manager's ignored pairs); CollisionListener2D keeps one record
// per touching collider pair while the world steps and, in the report pass after the step, sends
// "OnCollisionEnter2D"/"Stay2D"/"Exit2D" and "OnTriggerEnter2D"/"Stay2D"/"Exit2D". Contacts are tracked per
// collider pair, so a collider of several fixtures gives one enter and one exit. Box2D reaches both through
// our 2D layer's contact sink.

#include "Platform/Physics2D/Physics2DWorld.h"
#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>
#include <sparsehash/dense_hash_map>

class Collider2D;
class Rigidbody2D;

// The value part of a contact record; a collision message (kind 100007) carries a pointer to one.
struct Collision2DReport
{
    enum State : int
    {
        kDropped = 0,
        kEntered = 1,
        kExited = 2,
        kStaying = 3,
        kRecreated = 4,
    };

    Rigidbody2D* rigidbodyA = nullptr;
    Rigidbody2D* rigidbodyB = nullptr;
    Collider2D* colliderA = nullptr; // Box2D's fixture A of the contact that made the record
    Collider2D* colliderB = nullptr;
    int32_t pointCount = 0;
    int32_t touchingCount = 0;
    Vector2f normal;    // from A towards B
    Vector2f points[2]; // world points of the last solved manifold
    float separations[2] = {0.0f, 0.0f};
    Vector2f relativeVelocity; // velocity of B minus that of A at the first point
    int32_t state = kDropped;
    uint8_t sideA = 0; // set while side A's targets receive the report
    uint8_t trigger = 0;
    uint8_t enterReported = 0;
};

class ContactFilter2D
{
  public:
    static bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB);
};

class CollisionListener2D final : public physics2d::ContactSink
{
  public:
    CollisionListener2D();

    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
    void BeginTouch(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
    void EndTouch(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

    // Before each world step: whether any class handles a collision message. Only collision messages carry
    // the points, normal and relative velocity that PreSolve stores, so without a receiver PreSolve leaves
    // the records alone (nothing could read what it would store before the next step's PreSolve).
    void PrepareStep();
    // The report pass, after each world step, with immediate destruction forbidden.
    void ReportContacts();
    void MarkColliderContacts(const Collider2D* collider, int state);
    void ForgetCollider(const Collider2D* collider);
    void ForgetRigidbody(const Rigidbody2D* rigidbody);
    // Drops every record and pending report (module clean-up).
    void Clear();

    size_t GetRecordCount() const { return m_Records.size(); }
    const Collision2DReport* FindRecord(const Collider2D* a, const Collider2D* b) const;

  private:
    using PairKey = std::pair<const Collider2D*, const Collider2D*>;
    struct PairHash
    {
        size_t operator()(const PairKey& key) const;
    };
    static PairKey MakeKey(const Collider2D* a, const Collider2D* b);
    void Deliver(Collision2DReport& report, const bool receivers[6]);

    // The owner links: a record's key under each of its two colliders and its rigidbodies, so that taking a
    // collider or rigidbody away visits its own records instead of scanning them all. Appending is all a
    // step pays; a link whose record went or changed is skipped when read (the records are what counts), and
    // the list is rebuilt from the records, sorted by owner, when its unsorted tail grows long.
    struct OwnerLink
    {
        const void* owner;
        PairKey key;
    };
    void AddOwnerLinks(const PairKey& key, const Collision2DReport& record);
    void PushOwnerLinks(const PairKey& key, const Collision2DReport& record);
    void RebuildOwnerLinks();
    // The keys linked to the owner (some may name records that went or changed since), into m_LinkedKeys.
    const core::vector<PairKey>& LinkedKeys(const void* owner);

    // Open addressing: the per-fixture callbacks cost one probe. Empty key (null, null), deleted (null, 1).
    google::dense_hash_map<PairKey, Collision2DReport, PairHash> m_Records;
    core::vector<Collision2DReport> m_Pending;
    // The records whose state changed since the last report pass (a key may repeat, or name a record gone
    // since): without a receiver the pass settles only these.
    core::vector<PairKey> m_Unsettled;
    // Sorted by owner up to m_SortedLinks; appended to after that.
    core::vector<OwnerLink> m_OwnerLinks;
    size_t m_SortedLinks = 0;
    core::vector<PairKey> m_LinkedKeys;
    // Set by PrepareStep; true until the first one (a step without it stores everything).
    bool m_StoresContactData = true;
};

// The script-side Collision2D for one receiving behaviour (parameter kind 100007), seen from the side whose
// flag is set; null when the script classes are missing.
ScriptingObjectPtr CreateCollision2DScriptObject(const Collision2DReport& report);
