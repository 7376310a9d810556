#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace qv_test {

// A port on 127.0.0.1 that refuses every connection for as long as the object lives: a
// socket is bound to it and never listens. A port freed by a server that has stopped is no
// such port when test runs go side by side, since any process may bind it again meanwhile;
// this one no other socket can take (it is bound without address reuse).
class RefusingPort {
  public:
    RefusingPort() {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;  // any free port
        socklen_t length = sizeof(address);
        if (socket_ >= 0 &&
            ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            port_ = ntohs(address.sin_port);
        }
    }
    ~RefusingPort() {
        if (socket_ >= 0) {
            ::close(socket_);
        }
    }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    // 0 when no port could be bound.
    int port() const { return port_; }
    // "http://127.0.0.1:<port>"
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

  private:
    int socket_ = -1;
    int port_ = 0;
};

}  // namespace qv_test
