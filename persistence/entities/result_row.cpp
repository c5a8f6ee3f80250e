/*
 * Finds a column's value by scanning the current row from position 1, and gives nothing when there
 * is no current row.
 */
#include "persistence/entities/result_row.hpp"

namespace ewf {

std::optional<FIELD_VALUE> RESULT_ROW_SOURCE::data_from_column_name(const std::string& name) const {
    const RESULT_ROW* row = current_row();
    if (row == nullptr) return std::nullopt;
    for (int i = 1; i <= row->column_count(); ++i) {
        if (row->column_name(i) != name) continue;
        // A NULL does not end the scan: a later column of the same name may still supply the
        // value.
        if (std::optional<FIELD_VALUE> value = row->value(i)) return value;
    }
    return std::nullopt;
}

}  // namespace ewf
