/*
 * Keeps the installed back end in an atomic pointer, without owning it or deleting the previous
 * one.
 */
#include "Platform/Network/DatagramNetwork.h"

#include <atomic>

namespace netkit
{
namespace
{
std::atomic<DatagramNetwork*> s_Network{nullptr};
} // namespace

DatagramNetwork* GetDatagramNetwork()
{
    return s_Network.load();
}

void SetDatagramNetwork(DatagramNetwork* network)
{
    s_Network.store(network);
}
} // namespace netkit
