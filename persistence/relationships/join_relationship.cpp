#include "persistence/relationships/join_relationship.hpp"

#include "platform/core/contract.hpp"

namespace ewf {

const std::string& JOIN_RELATIONSHIP::join_table_name() const {
    // From the descriptors: no prototype is made while entities are being made.
    if (!join_table_name_) join_table_name_ = primary_type().table_name() + "_" + secondary_type().table_name();
    return *join_table_name_;
}

void JOIN_RELATIONSHIP::set_join_table_name(std::string name) {
    join_table_name_ = std::move(name);
    ensure(join_table_name_.has_value(), "join_table_name = a_join_table_name");
}

void JOIN_RELATIONSHIP::check_join_table_name() const {
    invariant(!join_table_name().empty(), "join_table_name.count > 0");
}

}  // namespace ewf
