#pragma once

#include <any>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

class QuorvelMapEngine;

// Base of every map element of the engine (level plan, tile layer, marker, circle,
// polygon, polyline). Elements are created detached; setting `map` to an engine view
// attaches the element to that view's scene, setting it to null detaches it.
class QuorvelMapOverlay {
  public:
    static constexpr const char* kRuntimeName = "QuorvelMapEngine.QuorvelMapOverlay";

    virtual ~QuorvelMapOverlay() = default;

    // The engine view the element is attached to; held weakly.
    virtual std::shared_ptr<QuorvelMapEngine> map() const = 0;
    virtual void setMap(const std::shared_ptr<QuorvelMapEngine>& map) = 0;

    // The client's object, returned unchanged; dropped when the element is detached.
    virtual std::any userInfo() const = 0;
    virtual void setUserInfo(std::any userInfo) = 0;
    // Whether `test` holds for the client's object, read in place rather than copied. By
    // default it tests a copy.
    virtual bool userInfoSatisfies(const std::function<bool(const std::any&)>& test) const {
        return test(userInfo());
    }

    // Drawing order among elements: a higher value is drawn on top.
    virtual std::int64_t zIndex() const = 0;
    virtual void setZIndex(std::int64_t zIndex) = 0;

    // Default true; false hides the element.
    virtual bool visible() const = 0;
    virtual void setVisible(bool visible) = 0;

    virtual double opacity() const = 0;
    virtual void setOpacity(double opacity) = 0;

    // Where the element keeps what its property calls read and write, for a caller that sets
    // the properties of many elements in turn and asks memory for the next ones early. A
    // hint only: nothing is read or written through it, and it may reach past the element.
    // Empty by default.
    virtual std::span<const std::byte> propertyBytes() const { return {}; }

    // Only tappable elements are reported by taps.
    virtual bool tappable() const = 0;
    virtual void setTappable(bool tappable) = 0;
};
