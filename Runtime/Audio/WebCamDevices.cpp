/*
 * Builds the camera list and turns a requested name into an index into it; the lookup rebuilds the
 * list on each call, and since every device adds exactly one entry, the index also matches the
 * order of capture::GetVideoDevices.
 */
#include "Runtime/Audio/WebCamDevices.h"

#include "Platform/Capture/Capture.h"
#include "Runtime/Core/Logging/LogAssert.h"

#include <algorithm>
#include <string>

void GetWebCamDevices(std::vector<WebCamDevice>& devices)
{
    // Entries left by the caller would count as taken names.
    devices.clear();
    if (!capture::IsCaptureAvailable())
    {
        ErrorString("Video Capture is not available on this device. Make sure you are running iOS 4.0 or newer");
        return;
    }
    for (const auto& device : capture::GetVideoDevices())
    {
        const core::string base(device->GetLocalizedName().c_str());
        const auto taken = [&](const core::string& name)
        { return std::any_of(devices.begin(), devices.end(), [&](const WebCamDevice& d) { return d.name == name; }); };
        core::string name = base;
        // Each try restarts from base, so suffixes don't pile up, and is checked against all
        // earlier entries: devices Cam, Cam 1, Cam end up as Cam, Cam 1, Cam 2.
        for (int suffix = 1; taken(name); ++suffix)
            name = base + " " + std::to_string(suffix).c_str();
        devices.push_back({name, device->GetPosition() == capture::kPositionFront});
    }
}

int FindWebCamDevice(const core::string& name)
{
    std::vector<WebCamDevice> devices;
    GetWebCamDevices(devices);
    if (!name.empty())
    {
        for (size_t i = 0; i < devices.size(); ++i)
            if (devices[i].name == name)
                return static_cast<int>(i);
        const core::string message = "Cannot find webcam device " + name + ".";
        ErrorString(message.c_str());
        return -1;
    }
    if (!devices.empty())
        return 0;
    ErrorString("No available webcams are found. Either there is no webcam connected, or they are all in use by "
                "other applications (like Skype).");
    return -1;
}
