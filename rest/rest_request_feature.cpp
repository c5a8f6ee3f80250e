/*
 * Reads a feature call from an action object: its name, which must be a non-empty string for the
 * call to be valid, and its positional arguments.
 */
#include "rest/rest_request_feature.hpp"

#include "platform/json/json_writer.hpp"

namespace ewf {

REST_REQUEST_FEATURE::REST_REQUEST_FEATURE(const JSON_VALUE& action) : json_object_(action) {
    if (const JSON_VALUE* feature = action.member("feature"); feature != nullptr && feature->is_string()) {
        name_ = feature->raw();
        is_valid_ = !name_.empty();
    }
    // Arguments by position until the first missing one.
    for (int i = 1; i <= max_arguments; ++i) {
        const JSON_VALUE* argument = action.member("arg" + std::to_string(i));
        // With `arg1` and `arg3` but no `arg2`, `arg1` alone is kept.
        if (argument == nullptr) break;
        arguments_.push_back(argument->is_string() ? argument->decoded() : to_json_text(*argument));
    }
    default_create_fallible();
}

}  // namespace ewf
