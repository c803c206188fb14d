// An HTTP server for tests of the web client, on 127.0.0.1 with an ephemeral port, run by a thread of its
// own. Each connection carries one request (head, then the body its Content-Length announces and the line
// end the client adds); the server keeps the request and its form body, then answers by its settings:
// silence until the client closes, a 200 XML reply made by the script from the form, or the given pieces
// with pauses between them (nothing when there are none). It serves connections until it is destroyed, or
// only the first ones when it is made with a limit.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackServer {
public:
    bool silent = false;                                          // accept and read, then never answer
    std::function<std::string(std::string const& form)> script;  // when set: the body of a 200 text/xml reply
    std::vector<std::string> pieces;                              // otherwise sent in order...
    int pauseMilliseconds = 0;                                    // ...with this pause between them

    explicit LoopbackServer(int connectionLimit = 0) : limit(connectionLimit) {  // 0: no limit
        listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        bool ok = listener >= 0 && bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 && listen(listener, 4) == 0;
        socklen_t length = sizeof(address);
        ok = ok && getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0;
        port = ok ? ntohs(address.sin_port) : 0;
    }
    ~LoopbackServer() {
        stop = true;
        if (thread.joinable()) thread.join();
        if (listener >= 0) close(listener);
    }
    LoopbackServer(LoopbackServer const&) = delete;
    LoopbackServer& operator=(LoopbackServer const&) = delete;

    std::string Host() const { return "127.0.0.1:" + std::to_string(port); }
    // "127.0.0.1:<port>" for a port nobody listens on: one is bound, noted and let go. Empty when that failed.
    static std::string RefusedHost() {
        int const probe = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        bool const ok = bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
                        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0;
        if (probe >= 0) close(probe);
        return ok ? "127.0.0.1:" + std::to_string(ntohs(address.sin_port)) : std::string();
    }
    void Start() { thread = std::thread([this] { Run(); }); }

    // The first request as received, once the server has finished (for a server with a limit); empty when none came.
    std::string Request() {
        if (thread.joinable()) thread.join();
        std::lock_guard<std::mutex> lock(mutex);
        return requests.empty() ? std::string() : requests[0];
    }
    // Every request so far, whole, and their form bodies without the trailing line end.
    std::vector<std::string> Requests() {
        std::lock_guard<std::mutex> lock(mutex);
        return requests;
    }
    std::vector<std::string> Forms() {
        std::lock_guard<std::mutex> lock(mutex);
        return forms;
    }

    int port = 0;

private:
    // Guards against a hang only; no test measures time with it.
    static constexpr std::chrono::seconds kGiveUpAfter{20};

    int limit = 0;
    int listener = -1;
    std::atomic<bool> stop{false};
    std::thread thread;
    std::mutex mutex;
    std::vector<std::string> requests;
    std::vector<std::string> forms;

    bool WaitReadable(int fd) {
        auto const end = std::chrono::steady_clock::now() + kGiveUpAfter;
        while (!stop && std::chrono::steady_clock::now() < end) {
            pollfd entry = {fd, POLLIN, 0};
            if (poll(&entry, 1, 20) > 0) return true;
        }
        return false;
    }

    void Run() {
        int served = 0;
        while ((limit == 0 || served < limit) && !stop && WaitReadable(listener)) {
            int const fd = accept(listener, nullptr, nullptr);
            if (fd < 0) continue;
            ++served;
            std::string request;
            std::string form;
            ReadRequest(fd, request, form);
            {
                std::lock_guard<std::mutex> lock(mutex);
                requests.push_back(request);
                forms.push_back(form);
            }
            Answer(fd, form);
            close(fd);
        }
    }

    void Answer(int fd, std::string const& form) {
        if (silent) {
            // Until the client gives up and closes.
            char scratch[256];
            while (WaitReadable(fd) && recv(fd, scratch, sizeof(scratch), 0) > 0) {
            }
            return;
        }
        if (script) {
            std::string const body = script(form);
            std::string const reply = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
            send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
            return;
        }
        for (size_t i = 0; i < pieces.size(); ++i) {
            if (i > 0 && pauseMilliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMilliseconds));
            if (send(fd, pieces[i].data(), pieces[i].size(), MSG_NOSIGNAL) < 0) break;
        }
    }

    void ReadRequest(int fd, std::string& request, std::string& form) {
        size_t wanted = std::string::npos;
        size_t bodyAt = 0;
        size_t bodyLength = 0;
        char buffer[4096];
        while (request.size() < wanted && WaitReadable(fd)) {
            ssize_t const got = recv(fd, buffer, sizeof(buffer), 0);
            if (got <= 0) break;
            request.append(buffer, static_cast<size_t>(got));
            size_t const headEnd = request.find("\r\n\r\n");
            if (headEnd == std::string::npos) continue;
            size_t const lengthAt = request.find("Content-Length: ");
            bool const sized = lengthAt != std::string::npos && lengthAt < headEnd;
            bodyAt = headEnd + 4;
            bodyLength = sized ? std::stoul(request.substr(lengthAt + 16)) : 0;
            wanted = bodyAt + bodyLength + (sized ? 2 : 0);
        }
        if (request.size() >= bodyAt + bodyLength) form = request.substr(bodyAt, bodyLength);
    }
};
