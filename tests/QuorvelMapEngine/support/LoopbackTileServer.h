#pragma once

#include <httplib.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "Platform/gfx/Image.h"
#include "Platform/gfx/PngEncoder.h"
#include "Platform/ns/URL.h"

// A tile server on 127.0.0.1 at a free port for the duration of one test. It answers
// "/tiles/<zoom>/<x>/<y>.png" with a PNG of one colour per tile (see colourOf) and
// counts the requests per path. Paths can be switched to answer otherwise:
// "no tile" (404), a server error (500), or bytes that are no picture (200).
class LoopbackTileServer {
  public:
    enum class Answer { Picture, NoTile, ServerError, NotAPicture };

    LoopbackTileServer() {
        server_.Get(R"(/tiles/(\d+)/(\d+)/(\d+)\.png)",
                    [this](const httplib::Request& request, httplib::Response& response) {
                        serve(request, response);
                    });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() only works once the accept loop runs (this httplib has no ready wait).
        while (!server_.is_running()) {
            std::this_thread::yield();
        }
    }
    ~LoopbackTileServer() {
        server_.stop();
        thread_.join();
    }
    LoopbackTileServer(const LoopbackTileServer&) = delete;
    LoopbackTileServer& operator=(const LoopbackTileServer&) = delete;

    static std::string path(std::int64_t x, std::int64_t y, std::int64_t zoom) {
        return "/tiles/" + std::to_string(zoom) + "/" + std::to_string(x) + "/" +
               std::to_string(y) + ".png";
    }
    ns::URL url(std::int64_t x, std::int64_t y, std::int64_t zoom) const {
        return *ns::URL::withString(base() + path(x, y, zoom));
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // The colour of a tile's picture: distinct for neighbouring tiles.
    static gfx::Rgba8 colourOf(std::int64_t x, std::int64_t y, std::int64_t zoom) {
        return {static_cast<std::uint8_t>(40 + (x % 8) * 25),
                static_cast<std::uint8_t>(40 + (y % 8) * 25),
                static_cast<std::uint8_t>(zoom * 10 % 256), 255};
    }

    void setAnswer(const std::string& path, Answer answer) {
        std::lock_guard lock(mutex_);
        answers_[path] = answer;
    }
    // Answer for every path without an answer of its own.
    void setDefaultAnswer(Answer answer) {
        std::lock_guard lock(mutex_);
        defaultAnswer_ = answer;
    }
    int requests(const std::string& path) {
        std::lock_guard lock(mutex_);
        return counts_[path];
    }
    int totalRequests() {
        std::lock_guard lock(mutex_);
        int total = 0;
        for (const auto& [path, count] : counts_) {
            total += count;
        }
        return total;
    }

  private:
    void serve(const httplib::Request& request, httplib::Response& response) {
        Answer answer;
        {
            std::lock_guard lock(mutex_);
            ++counts_[request.path];
            auto it = answers_.find(request.path);
            answer = it != answers_.end() ? it->second : defaultAnswer_;
        }
        switch (answer) {
            case Answer::Picture: {
                auto zoom = std::stoll(request.matches[1]);
                auto x = std::stoll(request.matches[2]);
                auto y = std::stoll(request.matches[3]);
                auto image = gfx::Image::filled(16, 16, colourOf(x, y, zoom));
                auto bytes = gfx::PngEncoder::encode(*image);
                response.set_content(std::string(bytes->begin(), bytes->end()), "image/png");
                break;
            }
            case Answer::NoTile:
                response.status = 404;
                response.set_content("no such tile", "text/plain");
                break;
            case Answer::ServerError:
                response.status = 500;
                response.set_content("busy", "text/plain");
                break;
            case Answer::NotAPicture:
                response.set_content("this is not a picture", "image/png");
                break;
        }
    }

    httplib::Server server_;
    int port_ = -1;
    std::thread thread_;
    std::mutex mutex_;
    std::map<std::string, int> counts_;
    std::map<std::string, Answer> answers_;
    Answer defaultAnswer_ = Answer::Picture;
};
