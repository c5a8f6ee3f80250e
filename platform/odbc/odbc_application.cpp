#include "platform/odbc/odbc_application.hpp"

#include <mutex>
#include <utility>

#include "platform/core/contract.hpp"
#include "platform/odbc/odbc_session.hpp"

namespace ewf {

namespace {

struct CURRENT_SESSION {
    std::mutex mutex;
    std::shared_ptr<ODBC_SESSION> session;
};

CURRENT_SESSION& current() {
    // Never destroyed: a session left current at exit is not disconnected during static
    // destruction, when the driver manager's state may already be gone.
    static auto* const holder = new CURRENT_SESSION;
    return *holder;
}

}  // namespace

ODBC_APPLICATION::ODBC_APPLICATION(ODBC_CONNECTION_POOLING pooling) : pooling_(pooling) {}

void ODBC_APPLICATION::set_data_source(std::string_view name) {
    data_source_ = name;
}

void ODBC_APPLICATION::login(std::string_view user, std::string_view password) {
    user_ = user;
    password_ = ODBC_SECRET(password);
}

void ODBC_APPLICATION::set_base() {
    require(!data_source_.empty(), "data_source_set");
    session_ = std::make_shared<ODBC_SESSION>(data_source_, user_, password_, pooling_);
    CURRENT_SESSION& holder = current();
    std::shared_ptr<ODBC_SESSION> previous;
    {
        const std::lock_guard<std::mutex> lock(holder.mutex);
        previous = std::exchange(holder.session, session_);
    }
    // `previous` may disconnect when dropped here, outside the lock.
}

std::shared_ptr<ODBC_SESSION> ODBC_APPLICATION::current_session() {
    CURRENT_SESSION& holder = current();
    const std::lock_guard<std::mutex> lock(holder.mutex);
    return holder.session;
}

std::shared_ptr<ODBC_SESSION> ODBC_APPLICATION::required_current_session() {
    std::shared_ptr<ODBC_SESSION> session = current_session();
    require(session != nullptr, "has_current_session");
    return session;
}

}  // namespace ewf
