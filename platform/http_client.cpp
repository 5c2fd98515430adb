#include "platform/http_client.h"

#include <curl/curl.h>

#include <cctype>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

std::once_flag g_CurlInit;

struct TBody {
    std::string m_sText;
    size_t m_nLimit;
    bool m_bCut = false;
};

size_t AppendPiece(char* data, size_t size, size_t count, void* user)
{
    auto* body = static_cast<TBody*>(user);
    const size_t bytes = size * count;
    // A zero byte ends the text of its piece; the piece still counts as read.
    const void* zero = std::memchr(data, 0, bytes);
    size_t take = zero ? static_cast<size_t>(static_cast<const char*>(zero) - data) : bytes;
    if (body->m_sText.size() + take > body->m_nLimit) {
        take = body->m_nLimit - body->m_sText.size();
        body->m_bCut = true;
    }
    try {
        body->m_sText.append(data, take);
    } catch (...) {
        body->m_sText = "Exception occurred in GetHTMLPage()";
        return 0;  // ends the transfer
    }
    return body->m_bCut ? 0 : bytes;
}

bool SafeInPath(unsigned char c)
{
    return std::isalnum(c) || std::strchr("/?=&_-.~:+,", c) != nullptr;
}

std::string EncodePath(const std::string& path)
{
    static const char Hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if (SafeInPath(c) && c != 0) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += Hex[c >> 4];
            out += Hex[c & 15];
        }
    }
    return out;
}

}  // namespace

bool IsPlainHostName(const std::string& host)
{
    if (host.empty() || host.size() > 253 || host.front() == '-' || host.front() == '.')
        return false;
    for (unsigned char c : host)
        if (!std::isalnum(c) && c != '-' && c != '.')
            return false;
    return true;
}

HTTPConnect::HTTPConnect(const THttpServer& server) : m_Server(server)
{
    std::call_once(g_CurlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_bConnected = IsPlainHostName(m_Server.m_sHost) && m_Server.m_nPort != 0;
}

HTTPConnect::~HTTPConnect() = default;

std::string HTTPConnect::GetHTMLPage(const std::string& path) const
{
    if (!m_bConnected)
        return std::string();
    CURL* curl = curl_easy_init();
    if (!curl)
        return std::string();
    const std::string url = "http://" + m_Server.m_sHost + ":" + std::to_string(m_Server.m_nPort) + "/" + EncodePath(path);
    TBody body{std::string(), m_Server.m_nMaxBodyBytes};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // safe on any thread
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(m_Server.m_nTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_Server.m_nTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "InetURL:/1.0");
    // The machine's proxy settings apply, but never to this machine itself.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    // The credentials answer a challenge only; nothing is sent unasked.
    curl_easy_setopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_ANY));
    curl_easy_setopt(curl, CURLOPT_USERNAME, m_Server.m_sUser.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, m_Server.m_sPassword.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendPiece);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    const CURLcode result = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    // What arrived before a failure is kept, as a reader that stops at a
    // failed piece keeps it; a time-out before any byte gives the empty text.
    (void)result;
    return body.m_sText;
}

}  // namespace platform
