#pragma once
// The 3D contact, trigger and joint-break reports: the kit's callbacks record during a step what touched, and
// after the step ProcessReports turns the records into the messages "OnTriggerEnter", "OnTriggerExit",
// "OnTriggerStay" (argument: the other Collider) and "OnCollisionEnter", "OnCollisionExit", "OnCollisionStay"
// (argument: the ContactRecord, parameter kind 100004) to the game objects concerned, and each broken joint
// into "OnJointBreak" (argument: the breaking impulse) to its game object before the joint is destroyed.

#include "Platform/Physics3D/PhysicsKit.h"
#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>

class Collider;
class Rigidbody;

struct TriggerRecord
{
    uint32_t status = 0; // 1 enter, 2 leave, 4 stay
    Collider* trigger = nullptr;
    Collider* other = nullptr;
};

struct ContactPointRecord
{
    Collider* collider0 = nullptr; // none when the kit reports the shape deleted
    Collider* collider1 = nullptr;
    Vector3f point;
    Vector3f normal; // from side 1 towards side 0
};

// One reported actor pair.
struct ContactRecord
{
    uint32_t events = 0;  // 2 start touch, 4 end touch, 8 touch
    bool swapped = false; // false while side 0 receives, true while side 1 receives
    Rigidbody* body0 = nullptr;
    Rigidbody* body1 = nullptr;
    Collider* collider0 = nullptr; // each actor's first shape's collider
    Collider* collider1 = nullptr;
    Vector3f normalForce;
    Vector3f frictionForce;
    Vector3f relativeVelocity; // actor 0 minus actor 1, a non-dynamic actor counting as at rest
    core::vector<ContactPointRecord> points;
};

// A joint the kit broke: the impulse and the joint component's instance ID.
struct BrokenJointRecord
{
    float impulse = 0.0f;
    int jointInstanceID = 0;
};

// The records of the last step, filled by the kit's callbacks.
class PhysicsReportLists : public physkit::TriggerReport, public physkit::ContactReport
{
  public:
    void OnTrigger(physkit::ShapeHandle triggerShape, physkit::ShapeHandle otherShape, uint32_t status) override;
    void OnContact(const physkit::ContactPairInfo& pair, uint32_t events) override;

    // The kit's joint-break notice, handed on by the joint component whose kit joint broke (the kit releases
    // the joint).
    void RecordBrokenJoint(float impulse, int jointInstanceID);

    core::vector<TriggerRecord> triggers;
    core::vector<ContactRecord> contacts;
    core::vector<BrokenJointRecord> brokenJoints;
};

// The lists the main scene's callbacks fill; installed on the scene (again after it is rebuilt) and cleared.
PhysicsReportLists& GetPhysicsReportLists();
void InstallSceneCallbacks(physkit::SceneHandle scene);
// Sends the messages of the recorded reports in record order, with immediate destruction forbidden, and
// empties the lists.
void ProcessReports();
