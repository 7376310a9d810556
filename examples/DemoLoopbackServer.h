#pragma once

#include <httplib.h>

#include <functional>
#include <string>
#include <thread>

// An HTTP server of the demo on 127.0.0.1 at a free port, serving GET requests whose path
// matches `pattern` (a regular expression) with `handler`, for the life of the object.
class DemoLoopbackServer {
  public:
    DemoLoopbackServer(const std::string& pattern, httplib::Server::Handler handler) {
        server_.Get(pattern, std::move(handler));
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ > 0) {
            thread_ = std::thread([this] { server_.listen_after_bind(); });
            // stop() only works once the accept loop runs.
            while (!server_.is_running()) {
                std::this_thread::yield();
            }
        }
    }
    ~DemoLoopbackServer() {
        if (thread_.joinable()) {
            server_.stop();
            thread_.join();
        }
    }
    DemoLoopbackServer(const DemoLoopbackServer&) = delete;
    DemoLoopbackServer& operator=(const DemoLoopbackServer&) = delete;

    bool isRunning() const { return port_ > 0; }
    // "http://127.0.0.1:<port>" followed by `path`.
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

  private:
    httplib::Server server_;
    int port_ = -1;
    std::thread thread_;
};
