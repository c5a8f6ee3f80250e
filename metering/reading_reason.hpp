#pragma once
// Why a reading read from a row of a meter file was left out. Most reasons name their row; one
// that names none (a column missing from the header) comes again with every row of the file.
#include <string>

namespace ewf {

struct READING_REASON {
    std::string text;
    bool names_row = true;

    bool operator==(const READING_REASON&) const = default;
};

}  // namespace ewf
