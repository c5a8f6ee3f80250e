/*
 * Pairs shared column names with one row's values and answers reads by position; positions run
 * from 1, so position 1 reads index 0.
 */
#include "platform/odbc/odbc_row.hpp"

#include <utility>

#include "platform/core/contract.hpp"

namespace ewf {

ODBC_ROW::ODBC_ROW(std::shared_ptr<const NAMES> names, std::vector<std::optional<ODBC_VALUE>> values)
    : names_(std::move(names)), values_(std::move(values)) {
    // The null check lets column_name() dereference names_ freely: a default row has no columns,
    // hence no valid position.
    require(names_ != nullptr && names_->size() == values_.size(), "names_match_values");
}

const std::optional<std::string>& ODBC_ROW::column_name(int position) const {
    require(position >= 1 && position <= column_count(), "valid_position");
    return (*names_)[position - 1];
}

const std::optional<ODBC_VALUE>& ODBC_ROW::value(int position) const {
    require(position >= 1 && position <= column_count(), "valid_position");
    return values_[position - 1];
}

}  // namespace ewf
