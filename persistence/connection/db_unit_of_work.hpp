#pragma once
// A request's writes on the process's connection, as one transaction: begun by the first write,
// then committed or discarded by whoever drives the request (the service loop; a test). While it
// lives it is the connection's unit of work; one that is left open is rolled back.
#include <optional>

#include "platform/web/wsf_unit_of_work.hpp"

namespace ewf {

class DB_CONNECTION;

class DB_UNIT_OF_WORK : public WSF_UNIT_OF_WORK {
  public:
    // Attaches itself to `connection`. Precondition "no_other_unit_of_work".
    explicit DB_UNIT_OF_WORK(DB_CONNECTION& connection);
    ~DB_UNIT_OF_WORK() override;

    // Before each write: the first one begins the transaction. Precondition "is_connected".
    void begin();
    bool has_writes() const override;

    std::optional<FAILURE> commit() override;
    void discard() override;
    bool is_conflict() const override;

  private:
    DB_CONNECTION& connection_;
};

}  // namespace ewf
