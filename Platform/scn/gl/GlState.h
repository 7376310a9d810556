#pragma once

#include <utility>

namespace scn::gl {

// One piece of OpenGL state as this side last set it. Assigning a value calls the
// driver only when it differs from the remembered one, so drawing code can say what
// each draw needs and pay only for real changes. After anyone else may have touched
// the state (another renderer on the shared context, a released object whose name the
// driver may hand out again) the value is forgotten and the next assignment applies.
//
// `Traits` names the `Value` type and a static `apply(const Value&)`.
template <class Traits>
class GlState {
  public:
    using Value = typename Traits::Value;

    GlState& operator=(const Value& value) {
        if (!known_ || !(value == value_)) {
            Traits::apply(value);
            value_ = value;
            known_ = true;
        }
        return *this;
    }
    void forget() { known_ = false; }
    bool isKnown() const { return known_; }
    const Value& value() const { return value_; }

  private:
    Value value_{};
    bool known_ = false;
};

}  // namespace scn::gl
