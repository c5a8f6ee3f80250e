/*
 * Checks that a type conforms to itself and to its ancestors but not to its descendants, and how
 * generic names list their parameters.
 */
#include "platform/core/type_descriptor.hpp"

#include <gtest/gtest.h>

namespace ewf {
namespace {

const TYPE_DESCRIPTOR entity{"RELATED_PK_DB_ENTITY"};
// Descriptors point to their parents, so each parent is defined first: energy reaches entity
// through reading.
const TYPE_DESCRIPTOR reading{"MEASURE_UNIT", &entity};
const TYPE_DESCRIPTOR energy{"ENERGY_UNIT", &reading};

TEST(TypeDescriptorTest, ConformanceFollowsParents) {
    EXPECT_TRUE(energy.conforms_to(energy));
    EXPECT_TRUE(energy.conforms_to(entity));
    EXPECT_FALSE(reading.conforms_to(energy));
}

TEST(TypeDescriptorTest, GenericNames) {
    EXPECT_EQ(generic_type_name("DB_SERVICE", {"COMPANY"}), "DB_SERVICE [COMPANY]");
    EXPECT_EQ(generic_type_name("MANY_TO_ONE", {"BRANCH", "COMPANY"}), "MANY_TO_ONE [BRANCH, COMPANY]");
    EXPECT_EQ(generic_type_name("ZEM_UTIL", {}), "ZEM_UTIL");
}

}  // namespace
}  // namespace ewf
