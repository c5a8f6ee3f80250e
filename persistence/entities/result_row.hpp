#pragma once
// The current row of a service's last query, as entities read themselves from it.
#include <optional>
#include <string>
#include <vector>

#include "persistence/values/field_value.hpp"

namespace ewf {

class RESULT_ROW {
  public:
    virtual ~RESULT_ROW() = default;
    virtual int column_count() const = 0;
    // Positions from 1; absent for a NULL value (and a nameless column).
    virtual std::optional<std::string> column_name(int position) const = 0;
    virtual std::optional<FIELD_VALUE> value(int position) const = 0;
};

class DB_ENTITY;

class RESULT_ROW_SOURCE {
  public:
    virtual ~RESULT_ROW_SOURCE() = default;
    virtual const std::vector<std::string>* last_column_names() const = 0;
    virtual const RESULT_ROW* current_row() const = 0;
    // The value of the first column of that exact name that is not NULL.
    virtual std::optional<FIELD_VALUE> data_from_column_name(const std::string& name) const;
    // The prototype whose loadable relationships a row fills; none for a bare row.
    virtual const DB_ENTITY* item_prototype() const { return nullptr; }
};

}  // namespace ewf
