#pragma once

#include <string>

namespace rt {

// Base of every object published in the class registry. A published class is an
// object that answers its class methods; callers reach the interface they expect
// through dynamic_cast (or ClassRegistry::lookupAs), so a library that is not
// loaded simply has no registered class.
class Class {
  public:
    virtual ~Class() = default;
    virtual std::string className() const = 0;
};

}  // namespace rt
