#pragma once
// The document cloud's natives for the test players, which the profile storage calls from the first level
// on: registered as the shell registers them, unless a test has put its own entries under those names first
// (the recording table). The container is never searched for unless a test launches the cloud, so the cloud
// stays unavailable.

#include "Platform/Cloud/CloudEntryPoints.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"

#include <cstdint>

inline void RegisterCloudNativesUnlessPresent()
{
    int32_t count = 0;
    const cloud::EntryPoint* entries = cloud::GetEntryPoints(&count);
    for (int32_t i = 0; i < count; ++i)
        if (scripthost::LookupInternalCall(entries[i].name) == nullptr)
            scripthost::AddInternalCall(entries[i].name,
                                        reinterpret_cast<scripthost::InternalCallFunction>(entries[i].function));
}
