// A small HTTP client: one server, plain GET of a path, the whole answer body
// as text. The server is a setting (host, port, credentials, time-out), so
// the program can be pointed at any host and the tests at a local one.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct THttpServer {
    std::string m_sHost;              // a host name or IPv4 address; empty: no server
    uint16_t m_nPort = 80;
    // Sent only when the server asks for authentication. A single blank each
    // by default, as the program always sent.
    std::string m_sUser = " ";
    std::string m_sPassword = " ";
    uint32_t m_nTimeoutMs = 10000;    // the whole request, connection included
    size_t m_nMaxBodyBytes = 4 << 20; // a longer answer is cut off (and thus unreadable)
};

// True for a host name or address that can stand in an address as it is:
// letters, digits, "-" and "." only, so that a setting cannot smuggle a
// path, credentials or another scheme into the request.
bool IsPlainHostName(const std::string& host);

class HTTPConnect {
public:
    // Checks the server setting once; an unusable one leaves the client
    // unconnected (every page is then empty). Nothing is reported.
    explicit HTTPConnect(const THttpServer& server);
    virtual ~HTTPConnect();
    HTTPConnect(const HTTPConnect&) = delete;  // one client per server setting
    HTTPConnect& operator=(const HTTPConnect&) = delete;

    bool IsConnected() const { return m_bConnected; }
    const THttpServer& Server() const { return m_Server; }

    // The body of the answer to GET path (without its leading "/"), as text;
    // a zero byte ends the text of the piece it arrives in. Empty when there
    // is no server, no connection, or the time-out passed first. Any status
    // is accepted: an error page is returned like an answer. Characters of
    // the path outside the safe set of a URL are percent-encoded. May run on
    // several threads at once.
    std::string GetHTMLPage(const std::string& path) const;

private:
    THttpServer m_Server;
    bool m_bConnected = false;
};

}  // namespace platform
