#pragma once
// Statement execution shared by every database service: one query object and one change
// object on the process's connection. A statement the database rejects ends the request.
#include <memory>
#include <string>

#include "base/fallible.hpp"
#include "persistence/connection/db_connection.hpp"
#include "platform/odbc/odbc_change.hpp"
#include "platform/odbc/odbc_row_action.hpp"
#include "platform/odbc/odbc_selection.hpp"

namespace ewf {

class SQL_QUERY;
class SQL_MODIFY;

class DB_SERVICE_OPERATIONS : public FALLIBLE {
  public:
    const std::string& last_query() const { return last_query_; }
    DB_CONNECTION& db_connection() const { return *db_connection_; }
    ODBC_SELECTION& base_selection() const { return *base_selection_; }
    ODBC_CHANGE& base_update() const { return *base_update_; }

    void execute_query(const SQL_QUERY& query);
    void execute_update(const SQL_MODIFY& statement);

    void set_base_selection_action(ODBC_ROW_ACTION& action);
    // The query object's current row.
    const ODBC_ROW& cursor() const;

    bool valid_for_select() const { return db_connection_->is_connected(); }
    bool valid_for_modification() const { return db_connection_->is_connected(); }
    bool valid_resultset() const { return base_selection_->cursor() != nullptr; }
    bool valid_base_selection() const { return db_connection_->is_connected(); }

    // Creation on a connected connection; runs the object's own creation procedure.
    void make(DB_CONNECTION& connection);

  protected:
    DB_SERVICE_OPERATIONS() = default;
    virtual void default_create() { default_create_fallible(); }

  private:
    [[noreturn]] void fail_update(const std::string& check_tag);

    std::string last_query_;
    DB_CONNECTION* db_connection_ = nullptr;
    std::unique_ptr<ODBC_SELECTION> base_selection_;
    std::unique_ptr<ODBC_CHANGE> base_update_;
};

}  // namespace ewf
