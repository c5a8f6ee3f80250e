#pragma once
// What a request wrote, kept as one piece until the service loop ends it: committed before the
// first byte of the answer leaves the process, or discarded when the request failed or nobody
// waits for its answer. A request that fails stores nothing.
#include <optional>
#include <string>

namespace ewf {

class WSF_UNIT_OF_WORK {
  public:
    // Why a commit stored nothing, or may not have.
    struct FAILURE {
        enum class kind {
            refused,   // the database refused the changes: nothing is stored
            conflict,  // ended for a conflict with concurrent work: nothing is stored, a retry may pass
            connection_lost,  // the link broke during the commit: the outcome is not known
        };
        kind what;
        std::string reason;
    };

    WSF_UNIT_OF_WORK() = default;
    virtual ~WSF_UNIT_OF_WORK() = default;
    WSF_UNIT_OF_WORK(const WSF_UNIT_OF_WORK&) = delete;
    WSF_UNIT_OF_WORK& operator=(const WSF_UNIT_OF_WORK&) = delete;

    // Whether anything was written (and not ended yet).
    virtual bool has_writes() const = 0;
    // Stores what was written; nothing to say when it is stored or nothing was written.
    virtual std::optional<FAILURE> commit() = 0;
    // Drops what was written.
    virtual void discard() = 0;
    // Whether the work failed because the database ended it for a conflict with concurrent work
    // (before discard).
    virtual bool is_conflict() const = 0;
};

}  // namespace ewf
