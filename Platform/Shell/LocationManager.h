#pragma once
// The platform's location manager: position and compass updates for a delegate. The headless back end
// delivers scripted readings ("location", "heading", "location-fail" lines) to every started manager; the
// SDL2 back end has no positioning hardware and delivers none.
//
// Main thread only.

namespace shell
{
// Seconds since 1970; degrees; metres.
struct Location
{
    double timestamp = 0.0;
    double latitude = 0.0;
    double longitude = 0.0;
    double altitude = 0.0;
    double horizontalAccuracy = 0.0;
    double verticalAccuracy = 0.0;
};

struct Heading
{
    double magneticHeading = 0.0; // degrees
    double trueHeading = 0.0;     // degrees
    double x = 0.0;               // raw magnetic vector, microteslas
    double y = 0.0;
    double z = 0.0;
    double timestamp = 0.0; // seconds since 1970
};

// The platform's one-kilometre accuracy constant (metres).
constexpr double kLocationAccuracyKilometer = 1000.0;

class LocationManager;

class LocationManagerDelegate
{
  public:
    virtual ~LocationManagerDelegate() = default;
    // newLocation may be null; oldLocation is the previous update's (null at the first).
    virtual void DidUpdateToLocation(LocationManager& manager, const Location* newLocation,
                                     const Location* oldLocation) = 0;
    virtual void DidUpdateHeading(LocationManager& manager, const Heading& heading) = 0;
    // Asked before a heading update whose compass needs calibrating; true shows the calibration screen.
    virtual bool ShouldDisplayHeadingCalibration(LocationManager& manager) = 0;
    virtual void DidFailWithError(LocationManager& manager, int errorCode) = 0;
};

class LocationManager
{
  public:
    LocationManager();
    ~LocationManager();
    LocationManager(const LocationManager&) = delete;
    LocationManager& operator=(const LocationManager&) = delete;

    void SetDelegate(LocationManagerDelegate* delegate) { m_Delegate = delegate; }
    void SetDesiredAccuracy(double metres) { m_DesiredAccuracy = metres; }
    double GetDesiredAccuracy() const { return m_DesiredAccuracy; }
    void SetDistanceFilter(double metres) { m_DistanceFilter = metres; }
    double GetDistanceFilter() const { return m_DistanceFilter; }

    void StartUpdatingLocation() { m_UpdatingLocation = true; }
    void StopUpdatingLocation() { m_UpdatingLocation = false; }
    void StartUpdatingHeading() { m_UpdatingHeading = true; }
    void StopUpdatingHeading() { m_UpdatingHeading = false; }
    bool IsUpdatingLocation() const { return m_UpdatingLocation; }
    bool IsUpdatingHeading() const { return m_UpdatingHeading; }

    // Back ends: one reading to every manager updating it.
    static void DeliverLocation(const Location& location);
    // needsCalibration: the compass asks its delegates whether to show the calibration screen first.
    static void DeliverHeading(const Heading& heading, bool needsCalibration);
    static void DeliverFailure(int errorCode);
    // How often a calibration screen was shown since the process started.
    static int GetCalibrationScreenCount();

  private:
    LocationManagerDelegate* m_Delegate = nullptr;
    double m_DesiredAccuracy = 0.0;
    double m_DistanceFilter = 0.0;
    bool m_UpdatingLocation = false;
    bool m_UpdatingHeading = false;
    bool m_HasLastLocation = false;
    Location m_LastLocation;
};
} // namespace shell
