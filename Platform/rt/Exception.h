#pragma once

#include <stdexcept>
#include <string>

namespace rt {

// A named exception: the name identifies the kind of failure ("NoMapBundleException"),
// the reason explains it to a person. what() answers "name: reason".
class Exception : public std::runtime_error {
  public:
    Exception(std::string name, std::string reason);

    const std::string& name() const noexcept { return name_; }
    const std::string& reason() const noexcept { return reason_; }

  private:
    std::string name_;
    std::string reason_;
};

}  // namespace rt
