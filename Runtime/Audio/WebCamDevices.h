#pragma once
// The cameras of the system as the camera texture names them: each device's localized name, made unique by
// " 1", " 2", ... appended to later devices of the same name, and whether it faces the user.

#include "Runtime/Core/Containers/CoreString.h"

#include <vector>

struct WebCamDevice
{
    core::string name;
    bool isFrontFacing = false;
};

// The devices in the system's order; without video capture the error "Video Capture is not available on this
// device. Make sure you are running iOS 4.0 or newer" and an empty list.
void GetWebCamDevices(std::vector<WebCamDevice>& devices);
// A non-empty name: the index of the first device of exactly that name, else the error "Cannot find webcam
// device " + name + "." and -1. An empty name: 0 when there is a device, else the error "No available webcams
// are found. ..." and -1.
int FindWebCamDevice(const core::string& name);
