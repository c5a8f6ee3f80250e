/*
 * Hands out fixed enumerate names as references to function-local static strings. Each string is
 * built on the first call and lives until the program ends, so callers may keep the reference, and
 * use during static initialisation of other files does not depend on their order.
 */
#include "reference/db_constants.hpp"

namespace ewf {

const std::string& DB_CONSTANTS::line_1() {
    static const std::string text = "Line 1";
    return text;
}

const std::string& DB_CONSTANTS::line_2() {
    static const std::string text = "Line 2";
    return text;
}

const std::string& DB_CONSTANTS::line_3() {
    static const std::string text = "Line 3";
    return text;
}

const std::string& DB_CONSTANTS::neutral() {
    static const std::string text = "Neutral";
    return text;
}

const std::string& DB_CONSTANTS::warn_status() {
    static const std::string text = "warn";
    return text;
}

const std::string& DB_CONSTANTS::info_status() {
    static const std::string text = "info";
    return text;
}

const std::string& DB_CONSTANTS::debug_status() {
    static const std::string text = "debug";
    return text;
}

const std::string& DB_CONSTANTS::error_status() {
    static const std::string text = "error";
    return text;
}

}  // namespace ewf
