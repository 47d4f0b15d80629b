#pragma once
// The location service: LocationServiceDelegate receives the platform location manager's updates and keeps
// the latest position and compass readings in two process-wide records, each with a status (0 stopped,
// 2 running: an update arrived, 3 failed). Compass readings are turned into the content orientation's frame.
// The platform's heading-calibration screen is never shown. Main thread only.

#include "Platform/Shell/LocationManager.h"

enum LocationServiceStatus : int
{
    kLocationServiceStopped = 0,
    kLocationServiceRunning = 2,
    kLocationServiceFailed = 3,
};

struct LocationReading
{
    double timestamp = 0.0; // seconds since 1970
    float latitude = 0.0f;
    float longitude = 0.0f;
    float altitude = 0.0f;
    float horizontalAccuracy = 0.0f;
    float verticalAccuracy = 0.0f;
};

struct HeadingReading
{
    float magneticHeading = 0.0f; // degrees
    float trueHeading = 0.0f;
    float raw[3] = {0.0f, 0.0f, 0.0f};
    double timestamp = 0.0; // seconds since 1970
};

struct LocationServiceState
{
    int locationStatus = kLocationServiceStopped;
    int headingStatus = kLocationServiceStopped;
    // The location manager's defaults (metres).
    float desiredAccuracy = static_cast<float>(shell::kLocationAccuracyKilometer);
    float distanceFilter = 500.0f;
    LocationReading location;
    HeadingReading heading;
};

const LocationServiceState& GetLocationServiceState();

class LocationServiceDelegate final : public shell::LocationManagerDelegate
{
  public:
    void DidUpdateToLocation(shell::LocationManager& manager, const shell::Location* newLocation,
                             const shell::Location* oldLocation) override;
    void DidUpdateHeading(shell::LocationManager& manager, const shell::Heading& heading) override;
    bool ShouldDisplayHeadingCalibration(shell::LocationManager& manager) override;
    void DidFailWithError(shell::LocationManager& manager, int errorCode) override;
};

// A heading (degrees) in the frame of content orientation o: fmod(h + 360 + d, 360) in single precision,
// d = -180 for 2, -270 for 3, -90 for 4, else 0.
float HeadingInContentOrientation(int orientation, float heading);

// Makes the process's location manager with the service's defaults and this delegate and starts its location
// and heading updates; LocationServiceStop stops and releases it. The statuses stay as they are.
void LocationServiceStart();
void LocationServiceStop();
