#pragma once
// The 2D physics module: the one Box2D world of the process (through our 2D layer), its static ground body,
// the contact listener, and the Physics2DManager that the player loop steps through IPhysics2D.
//
// Index: module state and start-up (InitializePhysics2DModule / CleanupPhysics2DModule, the initialise and
// clean-up callbacks of class 19); Physics2DManager (depth lists, interpolation list, ignored pairs, the
// transform-notification switch, FixedStep2D, AfterFixedSteps2D).

#include "Platform/Physics2D/Physics2DWorld.h"
#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/Physics2D/Physics2DQueries.h"

#include <cstddef>
#include <cstdint>
#include <unordered_set>

class Collider2D;
class CollisionListener2D;
class Rigidbody2D;

// A link of one of the manager's intrusive lists; it lives inside the Rigidbody2D it points back to.
struct Rigidbody2DListNode
{
    Rigidbody2DListNode* prev = nullptr;
    Rigidbody2DListNode* next = nullptr;
    Rigidbody2D* owner = nullptr;

    bool IsInList() const { return prev != nullptr; }
    void Unlink();
};

// A doubly linked list with a root node; appending keeps insertion order.
class Rigidbody2DList
{
  public:
    Rigidbody2DList();
    Rigidbody2DList(const Rigidbody2DList&) = delete;
    Rigidbody2DList& operator=(const Rigidbody2DList&) = delete;
    ~Rigidbody2DList() { Clear(); }

    void PushBack(Rigidbody2DListNode& node);
    void Clear();
    bool IsEmpty() const { return m_Root.next == &m_Root; }
    Rigidbody2DListNode* First() { return m_Root.next != &m_Root ? m_Root.next : nullptr; }
    Rigidbody2DListNode* Next(Rigidbody2DListNode* node) { return node->next != &m_Root ? node->next : nullptr; }

  private:
    Rigidbody2DListNode m_Root;
};

class Physics2DManager : public IPhysics2D
{
  public:
    static constexpr int kDepthListCount = 64;

    Physics2DManager();
    ~Physics2DManager() override;

    void FixedStep2D() override;
    void AfterFixedSteps2D() override;

    void AddToDepthList(Rigidbody2D& rigidbody);
    void RemoveRigidbody(Rigidbody2D& rigidbody);
    // Sets or clears the "OnTransformChanged" bit of every collider class, then stores the flag.
    void SetTransformMessagesEnabled(bool enabled);
    bool AreTransformMessagesEnabled() const { return m_TransformMessagesEnabled != 0; }

    bool IsPairIgnored(const Collider2D* a, const Collider2D* b) const;
    void RemoveIgnoredPairsWith(const Collider2D* collider);

    void MarkColliderContacts(const Collider2D* collider, int state);
    void ForgetCollider(const Collider2D* collider);
    void ForgetRigidbody(const Rigidbody2D* rigidbody);

    // Queries (main thread, between steps). Depth ranges are normalised: infinities become the float limits and
    // a minimum not below the maximum is swapped with it. Triggers count only with m_RaycastsHitTriggers.
    // The colliders whose shapes hold the point, their z within the range, sorted by z ascending.
    int OverlapPoint(const Vector2f& point, int layerMask, float minDepth, float maxDepth,
                     core::vector<Collider2D*>& results);
    // Colliders holding the start first (fraction 0), then those the ray crosses, each once with its nearest
    // hit, sorted by fraction.
    int Raycast(const Vector2f& start, const Vector2f& end, int layerMask, float minDepth, float maxDepth,
                core::vector<RaycastHit2D>& results);
    // The 3D ray against each collider's plane z, nearest plane first; at most capacity hits are written.
    // Distance and fraction are both t / d (t itself for an infinite distance).
    int GetRayIntersection(const Vector3f& origin, const Vector3f& direction, float distance, int layerMask,
                           RaycastHit2D* results, int capacity);

    // For tests: the depth list a rigidbody sits in (-1 for none).
    int FindDepthListOf(const Rigidbody2D& rigidbody);
    const core::vector<int>& GetColliderClassIDs() const { return m_ColliderClassIDs; }

  private:
    struct PairHash
    {
        size_t operator()(const std::pair<const Collider2D*, const Collider2D*>& pair) const;
    };
    std::unordered_set<std::pair<const Collider2D*, const Collider2D*>, PairHash> m_IgnoredPairs;
    Rigidbody2DList m_DepthLists[kDepthListCount];
    Rigidbody2DList m_InterpolationList;
    core::vector<int> m_ColliderClassIDs;
    uint8_t m_TransformMessagesEnabled = 1;
    uint8_t m_ListsDirty = 1;
    // Where the previous write-back found each rigidbody it visited, in visiting order: the objects the next
    // write-back reads, fetched into the cache a few rigidbodies ahead. Only hints: a stale entry (a list changed
    // since) costs a useless fetch, never a wrong read.
    struct WriteBackHint
    {
        const void* rigidbody = nullptr;
        const void* gameObject = nullptr;
        const void* components = nullptr;
        const void* transform = nullptr;
    };
    core::vector<WriteBackHint> m_WriteBackHints;
    static void PrefetchWriteBack(const WriteBackHint& hint);
    WriteBackHint& NoteWriteBack(size_t visit, const Rigidbody2D& rigidbody);
};

// Initialise and clean-up callbacks of the Physics2DSettings registration.
void InitializePhysics2DModule();
void CleanupPhysics2DModule();

// Null outside the module's lifetime.
physics2d::World* GetPhysics2DWorld();
b2Body* GetPhysics2DGroundBody();
Physics2DManager* GetPhysics2DManager();
CollisionListener2D* GetCollisionListener2D();
