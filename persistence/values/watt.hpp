#pragma once
#include <cstdint>
#include <string>

#include "app/loggable.hpp"
#include "persistence/values/electrical_value.hpp"

namespace ewf {

// Power in whole watts.
class WATT : public ELECTRICAL_VALUE<std::int64_t>, public LOGGABLE {
public:
    WATT() = default;
    static WATT make_from_integer_64(std::int64_t watts);
    // A power in kilowatts; a leading "-" is logged and removed from the caller's text.
    static WATT make_from_kw_string(std::string& kilowatts);

    std::string class_for_logger() const override { return "WATT"; }
    std::int64_t to_integer_64() const { return item(); }
    std::string out() const;
};

}  // namespace ewf
