// Feeds arbitrary bytes to the readers of a server's and a caller's text: response header lines (split at
// line ends as a server would send them) and URLs split into credentials and the rest.

#include "Platform/Network/URLConnection.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    net::URLResponse response;
    size_t start = 0;
    for (size_t i = 0; i <= size; ++i)
    {
        if (i == size || text[i] == '\n')
        {
            net::ParseResponseHeaderLine(text + start, i - start + (i < size ? 1 : 0), response);
            start = i + 1;
        }
    }
    if (response.statusCode < 0 || response.statusCode > 999)
        abort();
    const std::string address(text, size);
    std::string url, user, password;
    bool hasUser = false;
    if (net::SplitURLCredentials(address.c_str(), url, user, password, hasUser) && !hasUser && !user.empty())
        abort();
    net::GetLocalizedStringForStatusCode(int(size) - 100);
    return 0;
}
