/*
 * Holds the process's one ODBC environment and hands out connection handles on it. The first call
 * of handle creates the environment with the pooling it is given; later calls get the same one,
 * whatever they pass. Connection handles that are given back go to a spare list behind a mutex,
 * and are taken from there before a new one is allocated.
 */
#include "platform/odbc/odbc_environment.hpp"

#include <sql.h>
#include <sqlext.h>

#include <mutex>
#include <vector>

namespace ewf {

namespace {

SQLHENV make_environment(ODBC_CONNECTION_POOLING pooling) {
    if (pooling == ODBC_CONNECTION_POOLING::pooled) {
        // Must precede the environment's creation to have any effect.
        SQLSetEnvAttr(SQL_NULL_HANDLE, SQL_ATTR_CONNECTION_POOLING,
                      reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(SQL_CP_ONE_PER_DRIVER)),
                      SQL_IS_UINTEGER);
    }
    SQLHENV environment = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment))) return SQL_NULL_HENV;
    // ODBC requires the version to be set before a connection handle can be allocated on the
    // environment, so without it the environment is freed and null returned.
    if (!SQL_SUCCEEDED(SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION,
                                     reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(SQL_OV_ODBC3)), 0))) {
        SQLFreeHandle(SQL_HANDLE_ENV, environment);
        return SQL_NULL_HENV;
    }
    // Relaxed matching lets the pool reuse a connection whose connection string keywords match
    // even if some of its attributes differ. The result is not checked: the environment is usable
    // either way.
    if (pooling == ODBC_CONNECTION_POOLING::pooled) {
        SQLSetEnvAttr(environment, SQL_ATTR_CP_MATCH,
                      reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(SQL_CP_RELAXED_MATCH)),
                      SQL_IS_UINTEGER);
    } else {
        SQLSetEnvAttr(environment, SQL_ATTR_CONNECTION_POOLING,
                      reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(SQL_CP_OFF)), SQL_IS_UINTEGER);
    }
    return environment;
}

struct SPARE_CONNECTIONS {
    std::mutex mutex;
    std::vector<SQLHDBC> handles;
};

SPARE_CONNECTIONS& spare_connections() {
    // Never destroyed, like the environment the handles belong to.
    static auto* const spares = new SPARE_CONNECTIONS;
    return *spares;
}

}  // namespace

void* ODBC_ENVIRONMENT::take_connection_handle(ODBC_CONNECTION_POOLING pooling) {
    const auto environment = static_cast<SQLHENV>(handle(pooling));
    if (environment == SQL_NULL_HENV) return nullptr;
    SPARE_CONNECTIONS& spares = spare_connections();
    {
        const std::lock_guard<std::mutex> lock(spares.mutex);
        // The handle leaves the list under the lock, so two threads cannot take the same one.
        if (!spares.handles.empty()) {
            const SQLHDBC connection = spares.handles.back();
            spares.handles.pop_back();
            return connection;
        }
    }
    // Allocated after the lock is released, so that other threads can use the list meanwhile.
    SQLHDBC connection = SQL_NULL_HDBC;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection))) return nullptr;
    return connection;
}

// The list takes the handle over without freeing it. Give each one back once, since a second entry
// would let two callers share it, and never null, which a later take would return as if allocation
// had failed.
void ODBC_ENVIRONMENT::give_back_connection_handle(void* connection) {
    SPARE_CONNECTIONS& spares = spare_connections();
    const std::lock_guard<std::mutex> lock(spares.mutex);
    spares.handles.push_back(static_cast<SQLHDBC>(connection));
}

// The static is initialized once even when threads make the first call together, and the result is
// kept, null included.
void* ODBC_ENVIRONMENT::handle(ODBC_CONNECTION_POOLING pooling) {
    // Never freed: pooled connections outlive every session, and static destruction order
    // relative to sessions is not ours to control.
    static const SQLHENV environment = make_environment(pooling);
    return environment;
}

}  // namespace ewf
