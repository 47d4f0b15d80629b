#include "Runtime/Serialize/Player/ActiveColorSpace.h"

#include "Runtime/Graphics/ColorSpaceSetting.h"
#include "Runtime/Serialize/Player/PlayerSettings.h"

int ComputeActiveColorSpace()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    if (settings == nullptr)
        return -1;
    return settings->GetValidatedColorSpace();
}

void PublishActiveColorSpace()
{
    PublishActiveColorSpaceFromPlayer(ComputeActiveColorSpace());
}
