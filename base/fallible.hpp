#pragma once
#include <optional>
#include <string>
#include <vector>

#include "base/loggable.hpp"
#include "base/zem_error.hpp"

namespace ewf {

// The recorded outcome of an object's last operation: an error or a success message,
// never both, plus the warnings gathered on the way.
class FALLIBLE : public LOGGABLE {
  public:
    const std::vector<std::string>& warnings() const { return warnings_; }
    std::vector<std::string>& warnings() { return warnings_; }
    const ZEM_ERROR_REF& last_error() const { return last_error_; }
    const std::optional<std::string>& last_success_message() const { return last_success_message_; }
    bool has_error() const { return last_error_ != nullptr; }

    virtual void set_last_error(ZEM_ERROR_REF error);
    virtual void set_last_error_from_fallible(const FALLIBLE& other);
    void set_last_success_message(std::optional<std::string> message);
    void set_last_success_message_from_fallible(const FALLIBLE& other);
    void wipe_last_error();
    void wipe_last_success_message();

    virtual std::string out() const;

  protected:
    FALLIBLE() = default;
    FALLIBLE(const FALLIBLE&) = default;
    FALLIBLE& operator=(const FALLIBLE&) = default;

    void check_never_both_attached() const;
    // Creation: no warnings, no error, no success message.
    void default_create_fallible() {
        warnings_.clear();
        last_error_.reset();
        last_success_message_.reset();
    }
    // Stores an error without the "set_last_error" log line (the error logged its creation).
    void assign_last_error(ZEM_ERROR_REF error);

  private:
    std::vector<std::string> warnings_;
    ZEM_ERROR_REF last_error_;
    std::optional<std::string> last_success_message_;
};

}  // namespace ewf
