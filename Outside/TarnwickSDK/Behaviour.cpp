/*
 * Keeps delivery modes per callback, switches per optional member, and the approach distance, each
 * in an atomic, so any thread can read or set them. The constructor fills the arrays by calling
 * reset.
 */
#include "Outside/TarnwickSDK/Behaviour.h"

#include <cmath>

namespace tarnwick {

Behaviour::Behaviour() {
    reset();
}

DeliveryMode Behaviour::deliveryMode(Callback callback) const {
    return modes_[static_cast<std::size_t>(callback)].load();
}

void Behaviour::setDeliveryMode(Callback callback, DeliveryMode mode) {
    modes_[static_cast<std::size_t>(callback)].store(mode);
}

void Behaviour::setDeliveryModeForAll(DeliveryMode mode) {
    for (auto& m : modes_) {
        m.store(mode);
    }
}

bool Behaviour::isEnabled(OptionalMember member) const {
    return enabled_[static_cast<std::size_t>(member)].load();
}

void Behaviour::setEnabled(OptionalMember member, bool enabled) {
    enabled_[static_cast<std::size_t>(member)].store(enabled);
}

void Behaviour::setApproachDistance(double metres) {
    // Negative, infinite or NaN distances are stored as 0.
    approachDistance_.store(std::isfinite(metres) && metres >= 0 ? metres : 0.0);
}

void Behaviour::reset() {
    setDeliveryModeForAll(kDefaultDeliveryMode);
    for (auto& e : enabled_) {
        e.store(true);
    }
    approachDistance_.store(kDefaultApproachDistance);
}

}  // namespace tarnwick
