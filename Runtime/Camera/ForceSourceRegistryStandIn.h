#pragma once
// ForceSourceRegistryStandIn: the process-wide registry of force sources (scene components that push
// particles and vegetation along their forward axis or towards their position), standing in until the force
// source components and their sampling are built. It keeps the registry's form: one intrusive circular doubly
// linked list whose head points to itself when empty; each node carries what a source's readers take of it.
// Nothing in the engine adds entries yet; tests link nodes in and out.
//
// Main thread only.

class Transform;

struct ForceSourceStandIn
{
    ForceSourceStandIn* prev = this;
    ForceSourceStandIn* next = this;

    Transform* transform = nullptr; // the source's Transform: its position and forward (local +z) axis
    int mode = 0;                   // 0 directional; the particle module takes 1 as spherical
    float radius = 1.0f;            // reach of a spherical source
    float strength = 1.0f;          // main force magnitude
    float turbulence = 0.0f;
    float pulseMagnitude = 0.0f; // depth of the periodic pulse
    float pulseFrequency = 0.0f; // frequency of the pulse

    ForceSourceStandIn() = default;
    ~ForceSourceStandIn() { Unlink(); }
    ForceSourceStandIn(const ForceSourceStandIn&) = delete;
    ForceSourceStandIn& operator=(const ForceSourceStandIn&) = delete;

    bool IsLinked() const { return next != this; }
    void Unlink()
    {
        prev->next = next;
        next->prev = prev;
        prev = next = this;
    }
};

class ForceSourceRegistryStandIn
{
  public:
    // Links the source at the end of the list (unlinking it first from any list).
    void PushBack(ForceSourceStandIn& source);
    bool IsEmpty() const { return m_Head.next == &m_Head; }
    ForceSourceStandIn* Begin() { return m_Head.next; }
    ForceSourceStandIn* End() { return &m_Head; }
    // Unlinks every source (the process's exit does this).
    void Clear();

  private:
    ForceSourceStandIn m_Head;
};

// The registry head.
ForceSourceRegistryStandIn& GetDirectionalForceSources();
