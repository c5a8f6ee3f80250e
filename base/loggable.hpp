#pragma once
#include <string>

#include "base/zem_logger.hpp"

namespace ewf {

// Every class that logs: its lines carry its dynamic type name, generic parameters included.
class LOGGABLE {
  public:
    virtual ~LOGGABLE() = default;

    virtual std::string class_for_logger() const = 0;

    // A new logger on every call; it asks for the type name only when it writes a line.
    ZEM_LOGGER logger() const { return ZEM_LOGGER::make_for(*this); }

  protected:
    LOGGABLE() = default;
    LOGGABLE(const LOGGABLE&) = default;
    LOGGABLE& operator=(const LOGGABLE&) = default;
};

}  // namespace ewf
