// A tiny HTTP server on 127.0.0.1 for the tests of the online services: it
// answers every GET with the body its handler gives for the path, or stalls
// when told to. Never listens beyond this machine.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TLocalHttpServer {
public:
    // The body for a path (without its leading "/"); stall set: send nothing
    // until the client gives up.
    using THandler = std::function<std::string(const std::string& path, bool& stall)>;

    // A handler that never answers.
    static THandler Stalling()
    {
        return [](const std::string&, bool& stall) {
            stall = true;
            return std::string();
        };
    }

    explicit TLocalHttpServer(THandler handler) : m_Handler(std::move(handler))
    {
        m_nListen = socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        setsockopt(m_nListen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        bind(m_nListen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(m_nListen, reinterpret_cast<sockaddr*>(&address), &length);
        m_nPort = ntohs(address.sin_port);
        listen(m_nListen, 16);
        m_Thread = std::thread([this] { Serve(); });
    }
    ~TLocalHttpServer()
    {
        m_bStop = true;
        m_Thread.join();
        close(m_nListen);
    }
    TLocalHttpServer(const TLocalHttpServer&) = delete;
    TLocalHttpServer& operator=(const TLocalHttpServer&) = delete;

    uint16_t Port() const { return m_nPort; }
    std::vector<std::string> Paths()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Paths;
    }

private:
    void Serve()
    {
        while (!m_bStop) {
            pollfd waiting{m_nListen, POLLIN, 0};
            if (poll(&waiting, 1, 20) <= 0)
                continue;
            const int client = accept(m_nListen, nullptr, nullptr);
            if (client < 0)
                continue;
            Answer(client);
            close(client);
        }
    }

    void Answer(int client)
    {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            pollfd readable{client, POLLIN, 0};
            if (poll(&readable, 1, 2000) <= 0)
                return;
            const ssize_t n = read(client, buffer, sizeof buffer);
            if (n <= 0)
                return;
            request.append(buffer, static_cast<size_t>(n));
        }
        const size_t start = request.find(' ') + 2;  // past "GET /"
        const std::string path = request.substr(start, request.find(' ', start) - start);
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Paths.push_back(path);
        }
        bool stall = false;
        const std::string body = m_Handler(path, stall);
        if (stall) {
            // Hold the connection without a byte until the client leaves.
            while (!m_bStop) {
                pollfd closed{client, POLLIN, 0};
                if (poll(&closed, 1, 20) > 0 && read(client, buffer, sizeof buffer) <= 0)
                    return;
            }
            return;
        }
        const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                  std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        size_t sent = 0;
        while (sent < reply.size()) {
            const ssize_t n = write(client, reply.data() + sent, reply.size() - sent);
            if (n <= 0)
                return;
            sent += static_cast<size_t>(n);
        }
    }

    THandler m_Handler;
    int m_nListen = -1;
    uint16_t m_nPort = 0;
    std::atomic<bool> m_bStop{false};
    std::mutex m_Mutex;                 // guards m_Paths
    std::vector<std::string> m_Paths;
    std::thread m_Thread;
};
