#pragma once
// The enumerate names that the system looks up at run time (through the enumerate service's
// name cache); each must be the "name" of a row of "enumerate" wherever it is looked up.
#include <string>

namespace ewf {

class DB_CONSTANTS {
  public:
    // Reading indexes: the three phases, and the neutral conductor (also the index of every
    // single-channel reading).
    static const std::string& line_1();
    static const std::string& line_2();
    static const std::string& line_3();
    static const std::string& neutral();
    // Event statuses; an import report is "info" without warnings, "warn" with some.
    static const std::string& warn_status();
    static const std::string& info_status();
    static const std::string& debug_status();
    static const std::string& error_status();
};

}  // namespace ewf
