#pragma once
// The device's motion hardware and the manager that reads it. The back ends drive the hardware: the SDL2
// back end tilts the device from the keyboard, the headless one from ZORVA_SHELL_SCRIPT's "tilt" lines.
// Gravity of a device at rest is its acceleration; rotation rates stay zero unless set.
//
// Accelerometer samples go to the operation queue of every manager whose accelerometer updates run, one
// sample per change of the hardware's acceleration (the hardware holds still between changes, and a sample
// at each interval would repeat the last one). Gyroscope and device-motion values are read by polling.
// Managers are made and started on the main thread; the hardware is driven from the main thread.

#include "Platform/Shell/OperationQueue.h"

#include <functional>

namespace shell
{
struct MotionVector
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

struct MotionQuaternion
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 1.0;
};

// In units of g (9.81 m/s^2); the timestamp in seconds on the shell's monotonic clock.
struct AccelerometerData
{
    MotionVector acceleration;
    double timestamp = 0.0;
};

struct DeviceMotion
{
    MotionVector rotationRate; // radians per second, bias removed
    MotionVector userAcceleration;
    MotionVector gravity;
    MotionQuaternion attitude;
};

// The simulated hardware of the one device.
namespace motionhardware
{
// Sends one sample to every running accelerometer.
void SetAcceleration(double x, double y, double z);
MotionVector GetAcceleration();
void SetRotationRate(double x, double y, double z);
// Back to rest: lying flat face up, acceleration (0, 0, -1), no rotation (tests).
void Reset();
} // namespace motionhardware

class MotionManager
{
  public:
    // Called on the queue's thread with the sample (null when the hardware gave none).
    using AccelerometerHandler = std::function<void(const AccelerometerData* data)>;

    MotionManager();
    ~MotionManager();
    MotionManager(const MotionManager&) = delete;
    MotionManager& operator=(const MotionManager&) = delete;

    bool IsAccelerometerAvailable() const { return true; }
    bool IsGyroAvailable() const { return true; }
    bool IsDeviceMotionAvailable() const { return true; }

    // Seconds between samples (informational here: samples follow the hardware's changes).
    void SetAccelerometerUpdateInterval(double seconds) { m_AccelerometerInterval = seconds; }
    double GetAccelerometerUpdateInterval() const { return m_AccelerometerInterval; }
    // The queue must outlive the updates (StopAccelerometerUpdates or the manager's end).
    void StartAccelerometerUpdates(OperationQueue& queue, AccelerometerHandler handler);
    void StopAccelerometerUpdates();
    bool IsAccelerometerActive() const;

    void SetGyroUpdateInterval(double seconds) { m_GyroInterval = seconds; }
    double GetGyroUpdateInterval() const { return m_GyroInterval; }
    void StartGyroUpdates() { m_GyroActive = true; }
    void StopGyroUpdates() { m_GyroActive = false; }
    bool IsGyroActive() const { return m_GyroActive; }
    // The latest rotation rate; false (and zeros) while gyroscope updates are off.
    bool GetGyroRotationRate(MotionVector& outRate) const;

    void SetDeviceMotionUpdateInterval(double seconds) { m_DeviceMotionInterval = seconds; }
    double GetDeviceMotionUpdateInterval() const { return m_DeviceMotionInterval; }
    void StartDeviceMotionUpdates() { m_DeviceMotionActive = true; }
    void StopDeviceMotionUpdates() { m_DeviceMotionActive = false; }
    bool IsDeviceMotionActive() const { return m_DeviceMotionActive; }
    // The latest device motion; false while device-motion updates are off.
    bool GetDeviceMotion(DeviceMotion& outMotion) const;

    // Called by the hardware (under its lock).
    void DeliverAccelerometerSample(const AccelerometerData& sample);

  private:
    OperationQueue* m_Queue = nullptr;
    AccelerometerHandler m_Handler;
    double m_AccelerometerInterval = 0.01;
    double m_GyroInterval = 0.01;
    double m_DeviceMotionInterval = 0.01;
    bool m_GyroActive = false;
    bool m_DeviceMotionActive = false;
};
} // namespace shell
