#include "persistence/entities/entity_type.hpp"

#include "base/zem_util.hpp"

namespace ewf {

std::string ENTITY_TYPE::class_name_lowercase() const {
    return ZEM_UTIL::class_name_lowercase(type.class_name);
}

std::string ENTITY_TYPE::table_name() const {
    return table_name_override.empty() ? class_name_lowercase() : std::string(table_name_override);
}

}  // namespace ewf
