#pragma once
// The device-utilities plugin's web services, in process: the device registration service and the JSON post
// endpoint. Their hosts are reserved names that no resolver answers; installed, the URL-connection layer
// answers them itself, so a registration or a post from the plugin gets its answer without the network.
// The services answer 200 with an empty JSON object unless told otherwise, and keep the requests they saw.
//
// Main thread only (the requests arrive on the thread that pumps the connections).

#include "Platform/Network/URLConnection.h"

#include <string>
#include <vector>

namespace pellucet
{
inline constexpr const char* kRegistrationServiceHost = "registration.tumblecrest.invalid";
inline constexpr const char* kPostJsonServiceHost = "api.tumblecrest.invalid";

struct WebServiceRequest
{
    std::string url;
    std::string method;
    net::HeaderList headers;
    std::string body;
};

class WebServices
{
  public:
    static WebServices& Get();

    // Serves both hosts from now on (again: the answers go back to their defaults).
    void Install();
    // Leaves both hosts to the network again.
    void Uninstall();
    bool IsInstalled() const { return m_Installed; }

    void SetAnswer(int statusCode, std::string body);
    std::vector<WebServiceRequest> TakeRequests();

  private:
    net::InProcessAnswer Answer(const net::URLRequest& request);

    bool m_Installed = false;
    net::InProcessAnswer m_Answer;
    std::vector<WebServiceRequest> m_Requests;
};
} // namespace pellucet
