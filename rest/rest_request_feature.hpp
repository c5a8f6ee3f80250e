#pragma once
// The call of a named service feature that a POST body carries in its "action" member.
#include <string>
#include <vector>

#include "base/fallible.hpp"
#include "platform/json/json_value.hpp"

namespace ewf {

class REST_REQUEST_FEATURE : public FALLIBLE {
  public:
    static constexpr int max_arguments = 9;

    explicit REST_REQUEST_FEATURE(const JSON_VALUE& action);
    std::string class_for_logger() const override { return "REST_REQUEST_FEATURE"; }

    const JSON_VALUE& json_object() const { return json_object_; }
    // As written in the body, escapes not resolved.
    const std::string& name() const { return name_; }
    const std::vector<std::string>& arguments() const { return arguments_; }
    bool is_valid() const { return is_valid_; }
    bool has_arguments() const { return !arguments_.empty(); }

  private:
    JSON_VALUE json_object_;
    std::string name_;
    std::vector<std::string> arguments_;
    bool is_valid_ = false;
};

}  // namespace ewf
