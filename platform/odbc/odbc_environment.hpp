#pragma once
// The process's one ODBC environment handle.
#include "platform/odbc/odbc_connection_pooling.hpp"

namespace ewf {

class ODBC_ENVIRONMENT {
  public:
    // Made on first use and kept for the life of the process; null when the driver manager cannot
    // make it. Connection pooling is asked for before the handle is made (the first caller's
    // `pooling` decides), and pooled connections are matched relaxed.
    // unixODBC 2.3.11 accepts those two requests but ignores them: it pools exactly when
    // odbcinst.ini says `[ODBC] Pooling = Yes` and the driver has a CPTimeout.
    static void* handle(ODBC_CONNECTION_POOLING pooling);

    // A connection handle, disconnected: one given back before, or a new one of handle(pooling);
    // null when none can be made (diagnostics on the environment handle).
    // unixODBC 2.3.11 leaks the text converters a new connection handle opens when that handle
    // then takes a connection from the pool (some 14 KB per connect, measured); a handle used
    // before has none left to leak, so handles are reused rather than freed.
    static void* take_connection_handle(ODBC_CONNECTION_POOLING pooling);
    // `connection` is disconnected and may serve another session.
    static void give_back_connection_handle(void* connection);
};

}  // namespace ewf
