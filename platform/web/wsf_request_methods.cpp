/*
 * Builds an ordered set of method names in which enable() is the one place names are added, so
 * upper-casing and duplicate removal hold for the whole list.
 */
#include "platform/web/wsf_request_methods.hpp"

#include <utility>

#include "platform/core/contract.hpp"
#include "platform/web/ascii_text.hpp"

namespace ewf {

WSF_REQUEST_METHODS& WSF_REQUEST_METHODS::enable(std::string_view name) {
    // A comma or blank inside a name would read as two entries in the list text() builds.
    require(!name.empty() && name.find_first_of(" ,\t\r\n") == std::string_view::npos, "valid_method_name");
    std::string upper = ascii_upper(name);
    // Compared after upper-casing, so "get" following "GET" adds nothing.
    if (!has(upper)) names_.push_back(std::move(upper));
    return *this;
}

WSF_REQUEST_METHODS& WSF_REQUEST_METHODS::enable_all(const WSF_REQUEST_METHODS& other) {
    for (const std::string& name : other.names_) enable(name);
    return *this;
}

bool WSF_REQUEST_METHODS::has(std::string_view method) const {
    for (const std::string& name : names_) {
        if (name == method) return true;
    }
    return false;
}

std::string WSF_REQUEST_METHODS::text() const {
    std::string result;
    for (const std::string& name : names_) {
        if (!result.empty()) result += ", ";
        result += name;
    }
    return result;
}

}  // namespace ewf
