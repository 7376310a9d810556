#pragma once

#include <memory>
#include <string>

// A look of a Google Maps base map, given as the SDK's style text. A value.
class GMSMapStyle {
  public:
    static std::shared_ptr<const GMSMapStyle> styleWithJSONString(std::string json) {
        return std::make_shared<const GMSMapStyle>(std::move(json));
    }
    explicit GMSMapStyle(std::string json) : json_(std::move(json)) {}
    const std::string& json() const { return json_; }

  private:
    std::string json_;
};

using GMSMapStylePtr = std::shared_ptr<const GMSMapStyle>;
