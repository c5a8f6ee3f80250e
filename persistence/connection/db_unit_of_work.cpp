/*
 * Ties a request's writes to the transaction of the connection's session. No flag is kept here:
 * has_writes() asks the session each time, and commit(), discard() and is_conflict() do nothing or
 * answer empty or false when it says no. The constructor attaches the object and the destructor
 * detaches it through the stored reference, so the connection must outlive it.
 */
#include "persistence/connection/db_unit_of_work.hpp"

#include "persistence/connection/db_connection.hpp"
#include "platform/core/contract.hpp"
#include "platform/odbc/odbc_diagnostics.hpp"
#include "platform/odbc/odbc_session.hpp"

namespace ewf {

namespace {

// Conflict is tested first, so diagnostics that report both a conflict and a lost connection count
// as a conflict; whatever matches neither is refused.
WSF_UNIT_OF_WORK::FAILURE::kind kind_of(const ODBC_DIAGNOSTICS& failure) {
    if (failure.reports_conflict()) return WSF_UNIT_OF_WORK::FAILURE::kind::conflict;
    if (failure.reports_lost_connection()) return WSF_UNIT_OF_WORK::FAILURE::kind::connection_lost;
    return WSF_UNIT_OF_WORK::FAILURE::kind::refused;
}

}  // namespace

DB_UNIT_OF_WORK::DB_UNIT_OF_WORK(DB_CONNECTION& connection) : connection_(connection) {
    connection_.attach(*this);
}

DB_UNIT_OF_WORK::~DB_UNIT_OF_WORK() {
    // What nobody committed is not stored.
    discard();
    connection_.detach(*this);
}

void DB_UNIT_OF_WORK::begin() {
    require(connection_.is_connected(), "is_connected");
    connection_.session()->begin_transaction();
    ensure(has_writes(), "transaction_begun");
}

bool DB_UNIT_OF_WORK::has_writes() const {
    return connection_.is_connected() && connection_.session()->is_in_transaction();
}

// An empty result means that has_writes() was false or that the commit went through.
std::optional<WSF_UNIT_OF_WORK::FAILURE> DB_UNIT_OF_WORK::commit() {
    if (!has_writes()) return std::nullopt;
    const std::optional<ODBC_DIAGNOSTICS> failure = connection_.session()->commit_transaction();
    if (!failure) return std::nullopt;
    return FAILURE{kind_of(*failure), failure->text()};
}

void DB_UNIT_OF_WORK::discard() {
    if (has_writes()) connection_.session()->rollback_transaction();
}

bool DB_UNIT_OF_WORK::is_conflict() const {
    if (!has_writes()) return false;
    const std::optional<ODBC_DIAGNOSTICS>& failure = connection_.session()->transaction_failure();
    return failure && failure->reports_conflict();
}

}  // namespace ewf
