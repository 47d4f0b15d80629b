/*
 * Listens on a port the system picks, so servers running side by side don't collide. The
 * constructor binds, listens and starts the thread; Serve then takes each connection through
 * ReadRequest, the record under m_Mutex, the handler and SendAll. A test gets its address from
 * Url, can build replies with Answer, and sees what arrived through GetRequests. One thread does
 * all of this, so a slow handler or a pause holds up the connections behind it.
 */
#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for download tests: one thread accepts connections one at a time,
// reads a request (request line, headers, a body of Content-Length bytes), records it and writes what the
// test's handler answers, then closes the connection. Nothing leaves the loopback interface.

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <strings.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

struct LoopbackRequest
{
    std::string method;
    std::string target; // path and query as sent
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // Names match without regard to case, as HTTP requires, and the first match wins. The pointer
    // refers into headers, so it lasts only while they are unchanged; null means the header is
    // absent.
    const std::string* Header(const std::string& name) const
    {
        for (const auto& field : headers)
            if (strcasecmp(field.first.c_str(), name.c_str()) == 0)
                return &field.second;
        return nullptr;
    }
};

class LoopbackHTTPServer
{
  public:
    // The raw bytes to answer (status line, headers and body); the connection closes after them. Each kPause
    // in the text is left out, and the server waits 300 ms there.
    static constexpr const char* kPause = "\x01PAUSE\x01";
    using Handler = std::function<std::string(const LoopbackRequest& request, size_t index)>;

    explicit LoopbackHTTPServer(Handler handler) : m_Handler(std::move(handler))
    {
        m_Socket = socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        setsockopt(m_Socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 asks the system for a free port; getsockname below reads back which one it gave.
        address.sin_port = 0;
        bind(m_Socket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        getsockname(m_Socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_Port = ntohs(address.sin_port);
        listen(m_Socket, 8);
        // Started last, when the socket already listens and m_Port is set, since Serve uses the
        // members from its first step.
        m_Thread = std::thread([this] { Serve(); });
    }
    ~LoopbackHTTPServer()
    {
        // The order matters: the flag ends the loop, join waits until the thread no longer uses
        // the socket, and only then is it closed.
        m_Stop = true;
        m_Thread.join();
        close(m_Socket);
    }

    int GetPort() const { return m_Port; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_Port) + path; }
    // Returns a copy, because the server thread may append to the list at any time.
    std::vector<LoopbackRequest> GetRequests()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Requests;
    }

    // A complete answer with a status, extra header lines ("Name: value\r\n" each) and a body; with
    // contentLength false the body ends with the connection.
    static std::string Answer(int status, const std::string& reason, const std::string& headers,
                              const std::string& body, bool contentLength = true)
    {
        std::string text = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n" + headers;
        if (contentLength)
            text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
        return text + "Connection: close\r\n\r\n" + body;
    }

  private:
    void Serve()
    {
        while (!m_Stop)
        {
            pollfd entry{m_Socket, POLLIN, 0};
            // The 20 ms limit lets an idle loop notice m_Stop soon; a plain accept would block
            // until a client came.
            if (poll(&entry, 1, 20) <= 0)
                continue;
            const int client = accept(m_Socket, nullptr, nullptr);
            if (client < 0)
                continue;
            LoopbackRequest request;
            // A request that breaks off or times out is neither recorded nor answered; its
            // connection is just closed.
            if (ReadRequest(client, request))
            {
                size_t index;
                {
                    std::lock_guard<std::mutex> lock(m_Mutex);
                    // The count before the append, so the first request gets index 0.
                    index = m_Requests.size();
                    m_Requests.push_back(request);
                }
                // Runs on the server thread with m_Mutex released, so a handler may call
                // GetRequests, which already includes this request.
                const std::string answer = m_Handler(request, index);
                size_t start = 0;
                // For "ab", a pause, then "cd", this sends 2 bytes, waits, and goes on at 9, past
                // the 7-byte marker. A marker at the very end leaves start equal to the size, and
                // an empty last piece ends the loop.
                while (start <= answer.size() && !m_Stop)
                {
                    const size_t pause = answer.find(kPause, start);
                    const size_t end = pause == std::string::npos ? answer.size() : pause;
                    if (!SendAll(client, answer.data() + start, end - start))
                        break;
                    if (pause == std::string::npos)
                        break;
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    start = pause + std::string(kPause).size();
                }
            }
            // Ends the sending side first, then reads off leftover input until the client closes
            // or is quiet for 100 ms. Closing with unread bytes could reset the connection and
            // lose the end of the answer.
            shutdown(client, SHUT_WR);
            char drain[256];
            pollfd wait{client, POLLIN, 0};
            while (poll(&wait, 1, 100) > 0 && recv(client, drain, sizeof(drain), 0) > 0)
            {
            }
            close(client);
        }
    }

    bool SendAll(int client, const char* bytes, size_t length)
    {
        size_t sent = 0;
        while (sent < length && !m_Stop)
        {
            // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a client
            // that hung up into an error return instead of a SIGPIPE that would end the process.
            const ssize_t count = send(client, bytes + sent, length - sent, MSG_NOSIGNAL);
            if (count <= 0)
                return false;
            sent += size_t(count);
        }
        return true;
    }

    bool ReadRequest(int client, LoopbackRequest& request)
    {
        std::string data;
        size_t headerEnd = std::string::npos;
        char buffer[4096];
        while (headerEnd == std::string::npos)
        {
            pollfd entry{client, POLLIN, 0};
            // The five seconds apply to each wait, not to the whole request.
            if (poll(&entry, 1, 5000) <= 0)
                return false;
            const ssize_t count = recv(client, buffer, sizeof(buffer), 0);
            if (count <= 0)
                return false;
            data.append(buffer, size_t(count));
            // Searches all data so far, as the blank line may be split between two reads.
            headerEnd = data.find("\r\n\r\n");
        }
        size_t lineEnd = data.find("\r\n");
        const std::string line = data.substr(0, lineEnd);
        const size_t first = line.find(' ');
        const size_t second = line.find(' ', first + 1);
        request.method = line.substr(0, first);
        // For "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, so this takes 6 characters from 4:
        // "/a?b=1".
        request.target = line.substr(first + 1, second - first - 1);
        size_t position = lineEnd + 2;
        // The last field's line break starts at headerEnd, so position ends up past it and the
        // loop stops.
        while (position < headerEnd)
        {
            lineEnd = data.find("\r\n", position);
            const std::string field = data.substr(position, lineEnd - position);
            const size_t colon = field.find(':');
            if (colon != std::string::npos)
            {
                size_t valueStart = colon + 1;
                while (valueStart < field.size() && field[valueStart] == ' ')
                    ++valueStart;
                request.headers.emplace_back(field.substr(0, colon), field.substr(valueStart));
            }
            position = lineEnd + 2;
        }
        // The reads above may have taken in part of the body; it is kept here and the loop below
        // fetches the rest.
        request.body = data.substr(headerEnd + 4);
        const std::string* length = request.Header("Content-Length");
        const size_t expected = length != nullptr ? size_t(std::strtoul(length->c_str(), nullptr, 10)) : 0;
        while (request.body.size() < expected)
        {
            pollfd entry{client, POLLIN, 0};
            if (poll(&entry, 1, 5000) <= 0)
                return false;
            const ssize_t count = recv(client, buffer, sizeof(buffer), 0);
            if (count <= 0)
                return false;
            request.body.append(buffer, size_t(count));
        }
        return true;
    }

    Handler m_Handler;
    int m_Socket = -1;
    int m_Port = 0;
    std::atomic<bool> m_Stop{false};
    std::mutex m_Mutex;
    std::vector<LoopbackRequest> m_Requests;
    std::thread m_Thread;
};
