#include "persistence/relationships/interned_name.hpp"

#include <unordered_set>

namespace ewf {

const std::string& interned_name(std::string_view name) {
    // Nodes never move: a reference into the set stays valid for the process.
    static std::unordered_set<std::string> names;
    return *names.emplace(name).first;
}

}  // namespace ewf
