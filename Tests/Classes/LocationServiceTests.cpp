// The location service's records: headings in the content orientation's frame, statuses over updates and
// failures, and no calibration screen.

#include "Classes/LocationService.h"

#include <gtest/gtest.h>

namespace
{
// The content's turn is added to the heading and the sum is wrapped into 0 up to but not including
// 360: 270 degrees for orientation 4, 90 for 3, 180 for 2, none for 1 and 0. So 90 in orientation
// 4 makes 360 and becomes 0, and 359.5 in orientation 2 makes 539.5 and becomes 179.5.
TEST(LocationServiceTest, HeadingsTurnWithTheContentOrientation)
{
    struct Case
    {
        int orientation;
        float heading;
        float expected;
    };
    const Case cases[] = {{4, 10.0f, 280.0f}, {3, 10.0f, 100.0f}, {1, 10.0f, 10.0f}, {2, 10.0f, 190.0f},
                          {0, 10.0f, 10.0f},  {1, 0.0f, 0.0f},    {4, 90.0f, 0.0f},  {2, 359.5f, 179.5f}};
    for (const Case& c : cases)
        EXPECT_EQ(HeadingInContentOrientation(c.orientation, c.heading), c.expected)
            << c.heading << " in orientation " << c.orientation;
}

TEST(LocationServiceTest, UpdatesRunTheStatusesAndAFailureKeepsTheLastReadings)
{
    LocationServiceStart();
    shell::Location location;
    location.timestamp = 1.5e9;
    location.latitude = 46.5;
    location.longitude = 7.25;
    location.altitude = 1200.0;
    location.horizontalAccuracy = 5.0;
    location.verticalAccuracy = 8.0;
    shell::LocationManager::DeliverLocation(location);
    // A reference to the service's live state, taken once: the checks below see each later
    // delivery through it.
    const LocationServiceState& state = GetLocationServiceState();
    EXPECT_EQ(state.locationStatus, kLocationServiceRunning);
    // A location moves only its own status; the heading's waits for a heading.
    EXPECT_EQ(state.headingStatus, kLocationServiceStopped);
    EXPECT_EQ(state.location.latitude, 46.5f);
    EXPECT_EQ(state.location.longitude, 7.25f);
    EXPECT_EQ(state.location.altitude, 1200.0f);
    EXPECT_EQ(state.location.verticalAccuracy, 8.0f);
    EXPECT_EQ(state.location.timestamp, 1.5e9);
    EXPECT_EQ(state.desiredAccuracy, 1000.0f);
    EXPECT_EQ(state.distanceFilter, 500.0f);

    shell::Heading heading;
    heading.magneticHeading = 10.0;
    heading.trueHeading = 12.0;
    heading.x = 1.0;
    heading.y = 2.0;
    heading.z = 3.0;
    // Compared with a count taken just before, so screens counted earlier do not matter.
    const int screensBefore = shell::LocationManager::GetCalibrationScreenCount();
    shell::LocationManager::DeliverHeading(heading, true);
    EXPECT_EQ(shell::LocationManager::GetCalibrationScreenCount(), screensBefore);
    EXPECT_EQ(state.headingStatus, kLocationServiceRunning);
    EXPECT_EQ(state.heading.magneticHeading, 10.0f) << "portrait without a main view";
    EXPECT_EQ(state.heading.raw[2], 3.0f);

    // One failure marks both statuses but clears no reading.
    shell::LocationManager::DeliverFailure(1);
    EXPECT_EQ(state.locationStatus, kLocationServiceFailed);
    EXPECT_EQ(state.headingStatus, kLocationServiceFailed);
    EXPECT_EQ(state.location.latitude, 46.5f);
    EXPECT_EQ(state.heading.trueHeading, 12.0f);

    // A failure is not final: the next location sets the status back to running.
    shell::LocationManager::DeliverLocation(location);
    EXPECT_EQ(state.locationStatus, kLocationServiceRunning);
    LocationServiceStop();
    // A different latitude, so that an update taken after the stop would show.
    location.latitude = 1.0;
    shell::LocationManager::DeliverLocation(location);
    EXPECT_EQ(state.location.latitude, 46.5f) << "no updates after the stop";
}
} // namespace
