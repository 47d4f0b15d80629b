/*
 * Answers requests to two reserved hosts inside the process: Install gives the connection layer
 * one handler per host, and both end in Answer, which logs the request and returns the one stored
 * answer. SetAnswer changes that answer for both hosts at once, while TakeRequests hands over the
 * log and leaves it empty.
 */
#include "Platform/Pellucet/PellucetWebServices.h"

#include <utility>

namespace pellucet
{
namespace
{
net::InProcessAnswer DefaultAnswer()
{
    net::InProcessAnswer answer;
    answer.statusCode = 200;
    answer.headers = {{"Content-Type", "application/json"}};
    answer.body = "{}";
    return answer;
}
} // namespace

WebServices& WebServices::Get()
{
    static WebServices s_Services;
    return s_Services;
}

void WebServices::Install()
{
    // Reset before the handlers go in, so a second Install also drops an answer set earlier and
    // the requests not yet taken.
    m_Answer = DefaultAnswer();
    m_Requests.clear();
    for (const char* host : {kRegistrationServiceHost, kPostJsonServiceHost})
        net::SetInProcessHost(host, [this](const net::URLRequest& request) { return Answer(request); });
    m_Installed = true;
}

void WebServices::Uninstall()
{
    for (const char* host : {kRegistrationServiceHost, kPostJsonServiceHost})
        net::SetInProcessHost(host, nullptr);
    m_Installed = false;
}

void WebServices::SetAnswer(int statusCode, std::string body)
{
    m_Answer.statusCode = statusCode;
    m_Answer.body = std::move(body);
}

std::vector<WebServiceRequest> WebServices::TakeRequests()
{
    std::vector<WebServiceRequest> taken;
    taken.swap(m_Requests);
    return taken;
}

net::InProcessAnswer WebServices::Answer(const net::URLRequest& request)
{
    m_Requests.push_back(
        {request.url, request.method, request.headers, std::string(request.body.begin(), request.body.end())});
    return m_Answer;
}
} // namespace pellucet
