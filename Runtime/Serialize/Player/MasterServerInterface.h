#pragma once
// The engine's client of a master server (class 155, a global manager): host-list queries through its own
// query peer, and results and failures reported to every active game object as OnFailedToConnectToMasterServer,
// OnDisconnectedFromMasterServer and OnMasterServerEvent. Host registration goes through the network manager
// (global manager slot 13); this build has no network manager, so the host-side steps report that once and
// send nothing. Main thread only.

#include "Platform/Network/UdpPeer.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Scene/GameManager.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct HostData
{
    int32_t useNat = 0;
    std::string gameType;
    std::string gameName;
    int32_t connectedPlayers = 0;
    int32_t playerLimit = 0;
    std::vector<std::string> ip;
    int32_t port = 0;
    bool passwordProtected = false;
    std::string comment;
    std::string guid;
};

class MasterServerInterface : public GlobalGameManager
{
    ZORVA_DECLARE_OBJECT_CLASS(MasterServerInterface, GlobalGameManager, 155, false)

  public:
    using GlobalGameManager::GlobalGameManager;
    static void RegisterClass();

    void NetworkUpdate() override;
    void NetworkShutdown() override;
    void QueryHostList(const std::string& gameType);
    void RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment);
    void SendHostUpdate();
    void ProcessPacket(const netkit::Packet& packet);

    const std::vector<HostData>& GetHostList() const { return m_HostList; }
    // The master server's address (0: the default endpoint on next use) and port.
    void SetMasterServerAddress(uint32_t ipv4, uint16_t port);
    netkit::NetAddress GetMasterServerAddress() const { return m_MasterServer; }
    bool IsQueryPeerActive() const { return m_QueryPeer != nullptr && m_QueryPeer->IsActive(); }
    uint32_t GetRowIdentifier() const { return static_cast<uint32_t>(m_RowIdentifier); }

  private:
    void ResolveMasterServerAddress();
    void ConnectForQuery();
    bool HostStepWithoutNetworkManager();

    std::unique_ptr<netkit::UdpPeer> m_QueryPeer = std::make_unique<netkit::UdpPeer>();
    bool m_PendingHostConnect = false;
    bool m_PendingQueryConnect = false;
    std::string m_GameType;
    std::string m_GameName;
    std::string m_Comment;
    std::vector<HostData> m_HostList;
    int32_t m_RowIdentifier = -1;
    bool m_Registered = false;
    int64_t m_LastUpdateTime = 0;
    netkit::NetAddress m_MasterServer{0, kDefaultMasterServerPort};
    uint8_t m_Version[3] = {2, 0, 0};
    int32_t m_UpdateRate = 10;
    bool m_DedicatedServer = false;
    int64_t m_LastQueryTime = -1; // the construction time, taken at the first use
    bool m_ReportedNoNetworkManager = false;

  public:
    static constexpr uint16_t kDefaultMasterServerPort = 23466;
};

// Sends one of the master-server messages with its 32-bit argument to every active game object.
struct MessageIdentifier;
void SendNetworkMessageToAll(const MessageIdentifier& message, int32_t value);
