/*
 * Defines the error base class and its concrete kinds, each supplying a type name and an HTTP
 * status. Errors are built through make(), which constructs the object, sets and logs its message,
 * and hands it out as a shared pointer to const, so the message no longer changes afterwards.
 */
#pragma once
// Errors recorded as outcomes (never thrown). Each class fixes its HTTP status here,
// so a new error class cannot forget one.
#include <memory>
#include <string>

#include "base/loggable.hpp"
#include "platform/json/json_value.hpp"

namespace ewf {

// The name from class_for_logger() serves three purposes: the log prefix, the start of out() and
// the "Type" member in JSON. Renaming it in a subclass therefore changes the JSON output too.
class ZEM_ERROR : public LOGGABLE {
  public:
    const std::string& message() const { return message_; }
    std::string type() const { return class_for_logger(); }
    std::string out() const;
    JSON_VALUE to_json() const;
    virtual int http_status_code() const = 0;

    // Creation: sets the message and logs "Error created:" with `out`. Two-phase, so the
    // log line carries the dynamic class name.
    template <typename Error>
    static std::shared_ptr<const Error> make(std::string message) {
        // `Error` must derive from ZEM_ERROR, be default constructible and override both pure
        // virtuals.
        auto error = std::make_shared<Error>();
        error->set_message(std::move(message));
        return error;
    }

  protected:
    ZEM_ERROR() = default;

  private:
    // Private, so subclasses cannot change the message; make() reaches it as a member of this
    // class.
    void set_message(std::string message);
    std::string message_;
};

using ZEM_ERROR_REF = std::shared_ptr<const ZEM_ERROR>;

class ATTACHED_OBJECT_EXPECTED final : public ZEM_ERROR {
  public:
    std::string class_for_logger() const override { return "ATTACHED_OBJECT_EXPECTED"; }
    int http_status_code() const override { return 500; }
};

class PARSE_ERROR final : public ZEM_ERROR {
  public:
    std::string class_for_logger() const override { return "PARSE_ERROR"; }
    int http_status_code() const override { return 500; }
};

class INVALID_REQUEST final : public ZEM_ERROR {
  public:
    std::string class_for_logger() const override { return "INVALID_REQUEST"; }
    int http_status_code() const override { return 400; }
};

// Stays abstract because it overrides neither pure virtual; it only groups the database errors
// under one base.
class DB_ERROR : public ZEM_ERROR {};

class UPDATE_ERROR final : public DB_ERROR {
  public:
    std::string class_for_logger() const override { return "UPDATE_ERROR"; }
    int http_status_code() const override { return 500; }
};

class ENTITY_NOT_FOUND final : public DB_ERROR {
  public:
    std::string class_for_logger() const override { return "ENTITY_NOT_FOUND"; }
    // Answers 400, whereas the other DB_ERROR subclasses here answer 500.
    int http_status_code() const override { return 400; }
};

class ODBC_ERROR final : public DB_ERROR {
  public:
    std::string class_for_logger() const override { return "ODBC_ERROR"; }
    int http_status_code() const override { return 500; }
};

class INSERT_ERROR final : public DB_ERROR {
  public:
    std::string class_for_logger() const override { return "INSERT_ERROR"; }
    int http_status_code() const override { return 500; }
};

}  // namespace ewf
