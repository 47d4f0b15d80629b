/*
 * Keeps one process-wide record of acceleration and rotation rate behind a single mutex and passes
 * acceleration changes on to the registered managers. SetAcceleration stores the value, stamps a
 * sample and has each registered manager put a handler call on its operation queue. The rotation
 * rate is only stored, and managers read it by polling. The same mutex guards each manager's queue
 * pointer and handler, so starting, stopping and delivering can't overlap.
 */
#include "Platform/Shell/MotionManager.h"

#include "Platform/Clock/Clock.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace shell
{
namespace
{
// The list doesn't own the managers. A manager is in it exactly while its m_Queue is set, because
// both change under this mutex.
struct Hardware
{
    std::mutex mutex;
    MotionVector acceleration{0.0, 0.0, -1.0};
    MotionVector rotationRate;
    std::vector<MotionManager*> managers;
};

Hardware& TheHardware()
{
    // Never destroyed: managers held in statics stop their updates from their own destructors at exit,
    // which may run after this function's statics would have been destroyed.
    static Hardware* hardware = new Hardware();
    return *hardware;
}
} // namespace

namespace motionhardware
{
// The lock is held through the loop, so no manager can stop or be destroyed halfway. Handlers run
// later on the queue's worker, which is why they may call back into this code without deadlocking
// on the mutex.
void SetAcceleration(double x, double y, double z)
{
    Hardware& hardware = TheHardware();
    std::lock_guard<std::mutex> lock(hardware.mutex);
    hardware.acceleration = MotionVector{x, y, z};
    AccelerometerData sample;
    sample.acceleration = hardware.acceleration;
    sample.timestamp = GetTimeSinceStartup();
    for (MotionManager* manager : hardware.managers)
        manager->DeliverAccelerometerSample(sample);
}

MotionVector GetAcceleration()
{
    Hardware& hardware = TheHardware();
    std::lock_guard<std::mutex> lock(hardware.mutex);
    return hardware.acceleration;
}

void SetRotationRate(double x, double y, double z)
{
    Hardware& hardware = TheHardware();
    std::lock_guard<std::mutex> lock(hardware.mutex);
    hardware.rotationRate = MotionVector{x, y, z};
}

void Reset()
{
    Hardware& hardware = TheHardware();
    std::lock_guard<std::mutex> lock(hardware.mutex);
    // Stores the rest values without delivering a sample; running managers stay registered and
    // hear the next SetAcceleration.
    hardware.acceleration = MotionVector{0.0, 0.0, -1.0};
    hardware.rotationRate = MotionVector{};
}
} // namespace motionhardware

MotionManager::MotionManager() = default;

MotionManager::~MotionManager()
{
    StopAccelerometerUpdates();
}

void MotionManager::StartAccelerometerUpdates(OperationQueue& queue, AccelerometerHandler handler)
{
    Hardware& hardware = TheHardware();
    std::lock_guard<std::mutex> lock(hardware.mutex);
    m_Queue = &queue;
    m_Handler = std::move(handler);
    // Starting again replaces the queue and handler but adds no second entry, which would deliver
    // every sample twice.
    if (std::find(hardware.managers.begin(), hardware.managers.end(), this) == hardware.managers.end())
        hardware.managers.push_back(this);
}

void MotionManager::StopAccelerometerUpdates()
{
    Hardware& hardware = TheHardware();
    std::lock_guard<std::mutex> lock(hardware.mutex);
    hardware.managers.erase(std::remove(hardware.managers.begin(), hardware.managers.end(), this),
                            hardware.managers.end());
    m_Queue = nullptr;
    m_Handler = nullptr;
}

bool MotionManager::IsAccelerometerActive() const
{
    Hardware& hardware = TheHardware();
    std::lock_guard<std::mutex> lock(hardware.mutex);
    return m_Queue != nullptr;
}

// The caller must hold the hardware mutex: m_Queue and m_Handler are read here without locking,
// and std::mutex can't be locked again by the same thread.
void MotionManager::DeliverAccelerometerSample(const AccelerometerData& sample)
{
    // A manager started with an empty handler counts as active but queues nothing, since calling
    // an empty std::function throws.
    if (m_Queue == nullptr || !m_Handler)
        return;
    // The operation owns copies of the handler and the sample: it may run after the updates stopped.
    AccelerometerHandler handler = m_Handler;
    m_Queue->AddOperation([handler, sample] { handler(&sample); });
}

bool MotionManager::GetGyroRotationRate(MotionVector& outRate) const
{
    outRate = MotionVector{};
    if (!m_GyroActive)
        return false;
    Hardware& hardware = TheHardware();
    std::lock_guard<std::mutex> lock(hardware.mutex);
    outRate = hardware.rotationRate;
    return true;
}

bool MotionManager::GetDeviceMotion(DeviceMotion& outMotion) const
{
    outMotion = DeviceMotion{};
    if (!m_DeviceMotionActive)
        return false;
    Hardware& hardware = TheHardware();
    std::lock_guard<std::mutex> lock(hardware.mutex);
    // Only these two fields are filled. User acceleration stays zero and the attitude stays the
    // identity (0, 0, 0, 1), so the whole acceleration is reported as gravity.
    outMotion.rotationRate = hardware.rotationRate;
    outMotion.gravity = hardware.acceleration;
    return true;
}
} // namespace shell
