/*
 * Runs the platform's location manager and keeps its latest location and heading in one record
 * that lasts as long as the process. LocationServiceStart creates the manager on demand and
 * attaches the delegate, whose callbacks then fill the record that GetLocationServiceState exposes
 * read-only. LocationServiceStop destroys only the manager, so the last readings remain available.
 */
#include "Classes/LocationService.h"

#include "Classes/EngineEntrySurface.h"
#include "Classes/MotionSensors.h"

#include <cmath>
#include <memory>

namespace
{
LocationServiceState& ServiceState()
{
    static LocationServiceState state;
    return state;
}

// The manager is given the delegate's address, so the delegate is declared first: members are
// destroyed in reverse order, and the manager goes before it.
struct LocationServiceRuntime
{
    LocationServiceDelegate delegate;
    std::unique_ptr<shell::LocationManager> manager;
};

LocationServiceRuntime& Runtime()
{
    static LocationServiceRuntime runtime;
    return runtime;
}
} // namespace

const LocationServiceState& GetLocationServiceState()
{
    return ServiceState();
}

float HeadingInContentOrientation(int orientation, float heading)
{
    float offset = 0.0f;
    switch (orientation)
    {
    case 2:
        offset = -180.0f;
        break;
    case 3:
        offset = -270.0f;
        break;
    case 4:
        offset = -90.0f;
        break;
    default:
        break;
    }
    // fmod keeps the sign of its first argument, so 360 is added before the offset. Heading 30 in
    // orientation 4 gives 30 + 360 - 90 = 300 instead of -60; heading 300 gives 570, which wraps
    // to 210.
    return std::fmod(heading + 360.0f + offset, 360.0f);
}

void LocationServiceDelegate::DidUpdateToLocation(shell::LocationManager&, const shell::Location* newLocation,
                                                  const shell::Location*)
{
    LocationServiceState& state = ServiceState();
    state.locationStatus = kLocationServiceRunning;
    // A null location still counts as an update: the status becomes running and the default values
    // replace the previous reading.
    const shell::Location location = newLocation != nullptr ? *newLocation : shell::Location{};
    // The timestamp stays double: near present-day seconds since 1970, neighbouring floats lie 128
    // seconds apart.
    state.location.timestamp = location.timestamp;
    state.location.latitude = static_cast<float>(location.latitude);
    state.location.longitude = static_cast<float>(location.longitude);
    state.location.altitude = static_cast<float>(location.altitude);
    state.location.horizontalAccuracy = static_cast<float>(location.horizontalAccuracy);
    state.location.verticalAccuracy = static_cast<float>(location.verticalAccuracy);
}

void LocationServiceDelegate::DidUpdateHeading(shell::LocationManager&, const shell::Heading& heading)
{
    LocationServiceState& state = ServiceState();
    state.headingStatus = kLocationServiceRunning;
    // Read once, so that the raw vector and both angles are turned by the same orientation.
    const int orientation = ShellContentOrientation();
    float x = static_cast<float>(heading.x);
    float y = static_cast<float>(heading.y);
    float z = static_cast<float>(heading.z);
    RemapToContentOrientation(orientation, x, y, z);
    state.heading.raw[0] = x;
    state.heading.raw[1] = y;
    state.heading.raw[2] = z;
    state.heading.magneticHeading =
        HeadingInContentOrientation(orientation, static_cast<float>(heading.magneticHeading));
    state.heading.trueHeading = HeadingInContentOrientation(orientation, static_cast<float>(heading.trueHeading));
    state.heading.timestamp = heading.timestamp;
}

bool LocationServiceDelegate::ShouldDisplayHeadingCalibration(shell::LocationManager&)
{
    return false;
}

void LocationServiceDelegate::DidFailWithError(shell::LocationManager&, int)
{
    LocationServiceState& state = ServiceState();
    // The error code is ignored and both statuses fail together, while the readings are kept. The
    // next location or heading update sets its own status back to running.
    state.locationStatus = kLocationServiceFailed;
    state.headingStatus = kLocationServiceFailed;
}

void LocationServiceStart()
{
    LocationServiceRuntime& runtime = Runtime();
    // Accuracy and distance filter are applied only to a new manager; calling start again merely
    // repeats the two start requests.
    if (runtime.manager == nullptr)
    {
        runtime.manager = std::make_unique<shell::LocationManager>();
        runtime.manager->SetDelegate(&runtime.delegate);
        runtime.manager->SetDesiredAccuracy(ServiceState().desiredAccuracy);
        runtime.manager->SetDistanceFilter(ServiceState().distanceFilter);
    }
    runtime.manager->StartUpdatingLocation();
    runtime.manager->StartUpdatingHeading();
}

void LocationServiceStop()
{
    LocationServiceRuntime& runtime = Runtime();
    if (runtime.manager == nullptr)
        return;
    runtime.manager->StopUpdatingLocation();
    runtime.manager->StopUpdatingHeading();
    // Releasing the manager makes the next start build a new one and apply the settings again.
    runtime.manager.reset();
}
