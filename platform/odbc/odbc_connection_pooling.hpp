#pragma once

namespace ewf {

// pooled: disconnecting hands the server session back to the driver manager's pool and the next
// connect reuses it. unpooled: every connect opens a new server session (for comparison runs).
enum class ODBC_CONNECTION_POOLING { pooled, unpooled };

}  // namespace ewf
