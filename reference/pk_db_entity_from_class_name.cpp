/*
 * Picks the entity class by comparing the given name with each supported descriptor in turn.
 */
#include "reference/pk_db_entity_from_class_name.hpp"

#include <strings.h>

#include "metering/measuring_point.hpp"
#include "reference/branch.hpp"

namespace ewf {

namespace {
bool names(const ENTITY_TYPE& type, std::string_view a_class_name) {
    const std::string lowercase = type.class_name_lowercase();
    // Sizes are compared first because strncasecmp looks at lowercase.size() characters only:
    // "branches" would otherwise pass for "branch", and a shorter view would be read past its end.
    return a_class_name.size() == lowercase.size() &&
           strncasecmp(a_class_name.data(), lowercase.data(), lowercase.size()) == 0;
}
}  // namespace

ENTITY_REF pk_db_entity_from_class_name(std::string_view a_class_name, std::int64_t a_pk) {
    if (names(MEASURING_POINT::descriptor(), a_class_name))
        return make_entity_with_key<MEASURING_POINT>(a_pk);
    if (names(BRANCH::descriptor(), a_class_name)) return make_entity_with_key<BRANCH>(a_pk);
    check(false, "not_implemented_case");
    return nullptr;
}

}  // namespace ewf
