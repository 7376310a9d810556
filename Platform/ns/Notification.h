#pragma once

#include <string>

#include "Platform/ns/Dictionary.h"

namespace ns {

// A posted notification. `object` is the sender's identity only: the centre compares
// it with the object an observer asked for and never dereferences it. A sender that
// wants observers to reach it puts a pointer to itself into `userInfo`. nullptr means
// "no sender".
struct Notification {
    std::string name;
    const void* object = nullptr;
    Dictionary userInfo;
};

}  // namespace ns
