#include "Platform/Network/URLConnection.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(URLCredentials, TheUrlIsRebuiltWithoutUserAndPassword)
{
    struct Case
    {
        const char* text;
        bool parsed;
        const char* url;
        const char* user;
        const char* password;
        bool hasUser;
    };
    const Case cases[] = {
        {"http://user:secret@host:8080/a/b.txt?x=1&y=2#frag", true, "http://host:8080/a/b.txt?x=1&y=2#frag", "user",
         "secret", true},
        {"https://us%40er:p%3Ass@example.org/", true, "https://example.org/", "us@er", "p:ss", true},
        {"http://user@host/path", true, "http://host/path", "user", "", true},
        {"http://host/path?q", true, "http://host/path?q", "", "", false},
        {"file:///tmp/file.bin", true, "file:///tmp/file.bin", "", "", false},
        {"not a url", false, "not a url", "", "", false},
    };
    for (const Case& c : cases)
    {
        std::string url, user, password;
        bool hasUser = true;
        EXPECT_EQ(net::SplitURLCredentials(c.text, url, user, password, hasUser), c.parsed) << c.text;
        EXPECT_EQ(url, c.url) << c.text;
        EXPECT_EQ(user, c.user) << c.text;
        EXPECT_EQ(password, c.password) << c.text;
        EXPECT_EQ(hasUser, c.hasUser) << c.text;
    }
}

TEST(URLResponseHeaders, StatusLinesStartAResponseAndFieldsAreTrimmed)
{
    net::URLResponse response;
    const char* const lines[] = {"HTTP/1.1 301 Moved\r\n",
                                 "Location: /x\r\n",
                                 "HTTP/1.1 200 OK\r\n",
                                 "Content-Type:  text/plain \r\n",
                                 "X-Empty:\r\n",
                                 "garbage line\r\n",
                                 "\r\n"};
    for (const char* line : lines)
        net::ParseResponseHeaderLine(line, std::strlen(line), response);
    EXPECT_TRUE(response.isHTTP);
    EXPECT_EQ(response.statusCode, 200);
    ASSERT_EQ(response.headerFields.size(), 2u);
    EXPECT_EQ(response.headerFields[0], (std::pair<std::string, std::string>{"Content-Type", "text/plain"}));
    EXPECT_EQ(response.headerFields[1], (std::pair<std::string, std::string>{"X-Empty", ""}));

    for (const char* line : {"HTTP/1.1 99999999999999999999 Big\r\n", "HTTP/1.1\r\n", "HTTP/2 -5 x\r\n"})
    {
        net::ParseResponseHeaderLine(line, std::strlen(line), response);
        EXPECT_EQ(response.statusCode, 0) << line;
    }
}

TEST(URLStatusPhrases, KnownCodesHaveTheirPhraseAndOthersTheirClass)
{
    EXPECT_STREQ(net::GetLocalizedStringForStatusCode(404), "not found");
    EXPECT_STREQ(net::GetLocalizedStringForStatusCode(500), "internal server error");
    EXPECT_STREQ(net::GetLocalizedStringForStatusCode(418), "client error");
    EXPECT_STREQ(net::GetLocalizedStringForStatusCode(599), "server error");
}
