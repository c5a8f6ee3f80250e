#pragma once

namespace ewf {

// pooled: disconnecting hands the server session back to the driver manager's pool and the next
// connect reuses it. unpooled: every connect opens a new server session, for comparison runs.
// unixODBC 2.3.11 pools whenever odbcinst.ini says so and has no switch per connection, so an
// unpooled session ends its server session before disconnecting, and the pool then drops the
// dead connection.
enum class ODBC_CONNECTION_POOLING { pooled, unpooled };

}  // namespace ewf
