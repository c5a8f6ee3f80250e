#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/loggable.hpp"
#include "base/zem_error.hpp"

namespace ewf {

// The recorded outcome of an object's last operation: an error or a success message,
// never both, plus the warnings gathered on the way. Most objects never record anything (a
// reading of a meter file, a relationship), so the outcome is held only once there is one.
class FALLIBLE : public LOGGABLE {
  public:
    const std::vector<std::string>& warnings() const { return outcome_ ? outcome_->warnings : no_warnings(); }
    std::vector<std::string>& warnings() { return outcome().warnings; }
    const ZEM_ERROR_REF& last_error() const { return outcome_ ? outcome_->last_error : no_error(); }
    const std::optional<std::string>& last_success_message() const {
        return outcome_ ? outcome_->last_success_message : no_message();
    }
    bool has_error() const { return outcome_ && outcome_->last_error != nullptr; }

    virtual void set_last_error(ZEM_ERROR_REF error);
    virtual void set_last_error_from_fallible(const FALLIBLE& other);
    void set_last_success_message(std::optional<std::string> message);
    void set_last_success_message_from_fallible(const FALLIBLE& other);
    void wipe_last_error();
    void wipe_last_success_message();

    virtual std::string out() const;

  protected:
    FALLIBLE() = default;
    FALLIBLE(const FALLIBLE& other) : LOGGABLE(other) { copy_outcome(other); }
    FALLIBLE& operator=(const FALLIBLE& other) {
        if (this != &other) copy_outcome(other);
        return *this;
    }

    void check_never_both_attached() const;
    // Creation: no warnings, no error, no success message.
    void default_create_fallible() { outcome_.reset(); }
    // Stores an error without the "set_last_error" log line (the error logged its creation).
    void assign_last_error(ZEM_ERROR_REF error);

  private:
    struct OUTCOME {
        std::vector<std::string> warnings;
        ZEM_ERROR_REF last_error;
        std::optional<std::string> last_success_message;
    };

    static const std::vector<std::string>& no_warnings();
    static const ZEM_ERROR_REF& no_error();
    static const std::optional<std::string>& no_message();
    OUTCOME& outcome();
    void copy_outcome(const FALLIBLE& other) {
        outcome_ = other.outcome_ ? std::make_unique<OUTCOME>(*other.outcome_) : nullptr;
    }

    std::unique_ptr<OUTCOME> outcome_;
};

}  // namespace ewf
