#pragma once
// AnimationEvent: one entry of a clip's event list, the script method that is called when playback passes
// its time, with the arguments handed to it. A clip keeps its events sorted by time, the most recently added
// first among equal times (AnimationClip::AddEvent); its time range and both firing rules rely on that.
//
// Stored as "AnimationEvent": time, functionName (string, aligned), data (string, aligned),
// objectReferenceParameter, floatParameter, intParameter, messageOptions. firingState is not stored.

#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Objects/PPtr.h"

#include <cstdint>

class AnimationState;

struct AnimationEvent
{
    float time = 0.0f; // clip time in seconds
    core::string functionName;
    core::string data; // the string argument
    PPtr<Object> objectReferenceParameter;
    float floatParameter = 0.0f;
    int32_t intParameter = 0;   // also the argument of an enumeration parameter
    int32_t messageOptions = 0; // stored and copied; the dispatch does not read it
    // The legacy state firing the event, only while its method runs; otherwise null.
    AnimationState* firingState = nullptr;

    static const char* GetTypeString() { return "AnimationEvent"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(functionName, "functionName");
        transfer.Transfer(data, "data");
        transfer.Transfer(objectReferenceParameter, "objectReferenceParameter");
        transfer.Transfer(floatParameter, "floatParameter");
        transfer.Transfer(intParameter, "intParameter");
        transfer.Transfer(messageOptions, "messageOptions");
    }
};
