#pragma once
// Directional force sources: scene objects that push particles and vegetation with a pulsing force, either along
// their forward axis (mode 0) or away from their position within a radius (any other mode). Every enabled source
// sits in one process-wide intrusive circular list; the particle systems' external-forces module and the terrain's
// vegetation read it, the latter through SumForcesOnBox. GradientNoise2D is the two-dimensional improved gradient
// noise the vegetation code sways with.
//
// Main thread only; no allocation (the list nodes live inside their sources).

#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Math/Vector4.h"

class Transform;
class DirectionalForceSource;

// One link of the registry. The head's source is null; a node that is in no list points to itself.
struct ForceSourceNode
{
    ForceSourceNode* prev = this;
    ForceSourceNode* next = this;
    DirectionalForceSource* source = nullptr;

    ForceSourceNode() = default;
    ~ForceSourceNode() { Unlink(); }
    ForceSourceNode(const ForceSourceNode&) = delete;
    ForceSourceNode& operator=(const ForceSourceNode&) = delete;

    bool IsLinked() const { return next != this; }
    void Unlink()
    {
        prev->next = next;
        next->prev = prev;
        prev = next = this;
    }
};

// The registry's head: walk from Begin() to End() through `next`.
class ForceSourceList
{
  public:
    bool IsEmpty() const { return m_Head.next == &m_Head; }
    ForceSourceNode* Begin() { return m_Head.next; }
    ForceSourceNode* End() { return &m_Head; }
    // Links the node at the end of the list (unlinking it first from wherever it was).
    void PushBack(ForceSourceNode& node);
    // Unlinks every node (the process's exit does this, so no source is left pointing at a dead head).
    void Clear();

  private:
    ForceSourceNode m_Head;
};

// A force source as the engine's code creates it: the source's settings and the Transform it sits on (position
// and local +z axis). It joins the registry while enabled and leaves it when disabled or destroyed.
class DirectionalForceSource
{
  public:
    static constexpr int kModeDirectional = 0;

    explicit DirectionalForceSource(Transform* transform = nullptr);
    ~DirectionalForceSource() = default;
    DirectionalForceSource(const DirectionalForceSource&) = delete;
    DirectionalForceSource& operator=(const DirectionalForceSource&) = delete;

    void SetEnabled(bool enabled);
    bool GetEnabled() const { return m_Node.IsLinked(); }
    Transform* GetTransform() const { return m_Transform; }
    void SetTransform(Transform* transform) { m_Transform = transform; }
    // World position and normalised forward axis; the origin and +z without a Transform.
    Vector3f GetPosition() const;
    Vector3f GetForward() const;

    int mode = kModeDirectional; // 0 directional, any other value spherical
    float radius = 1.0f;         // reach of a spherical source, world units
    float strength = 1.0f;       // main force magnitude
    float turbulence = 0.0f;     // returned in the force's fourth component
    float pulseMagnitude = 0.0f; // depth of the periodic pulse, usually 0..1
    float pulseFrequency = 0.0f; // pulses per 2 seconds (the phase advances by pi per second and unit)

  private:
    ForceSourceNode m_Node;
    Transform* m_Transform = nullptr;
};

// The registry of enabled sources.
ForceSourceList& GetDirectionalForceSources();

// The force of one source on a box (centre and extents) at time t in seconds: xyz the force, w the turbulence.
Vector4f ForceOfSourceOnBox(const DirectionalForceSource& source, const AABB& bounds, float t);
// The sum over every registered source at the time since the level was loaded; (0, 0, 0, 0) without sources.
Vector4f SumForcesOnBox(ForceSourceList& sources, const AABB& bounds);
// The same at an explicit time (seconds).
Vector4f SumForcesOnBoxAt(ForceSourceList& sources, const AABB& bounds, float t);

// Improved gradient noise at (|x|, |y|, 0); about -1..1, 0 on every integer lattice point.
float GradientNoise2D(float x, float y);
