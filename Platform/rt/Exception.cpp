/*
 * Builds the what() text "name: reason" in the base class before the strings are moved into the
 * fields.
 */
#include "Platform/rt/Exception.h"

#include <utility>

namespace rt {

Exception::Exception(std::string name, std::string reason)
    : std::runtime_error(name + ": " + reason),
      name_(std::move(name)),
      reason_(std::move(reason)) {}

}  // namespace rt
