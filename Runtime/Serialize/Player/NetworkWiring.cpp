#include "Runtime/Serialize/Player/NetworkWiring.h"

#include "Platform/Network/DatagramNetwork.h"
#include "Platform/Network/InProcessTimeService.h"
#include "Runtime/Core/Modules/SeamRegistry.h"

namespace
{
// The back end lives in the platform layer, below the registry; its seam is declared with its installer.
const SeamDeclaration kDatagramNetworkSeam("SetDatagramNetwork", "Network");
} // namespace

void InstallNetworkWiring()
{
    // Made on first use and kept for the program's life (its worker thread ends when the program does).
    static netkit::InProcessTimeService s_TimeService;
    if (netkit::GetDatagramNetwork() == nullptr)
        netkit::SetDatagramNetwork(&s_TimeService);
    if (netkit::GetDatagramNetwork() == &s_TimeService)
        MarkSeamFilledByProduction("SetDatagramNetwork");
}
