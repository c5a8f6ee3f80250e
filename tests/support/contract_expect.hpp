#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/core/contract.hpp"

namespace ewf::test {

// The tag of the contract that `action` violates, or "" when it violates none.
template <typename Action>
std::string violated_tag(Action&& action) {
    try {
        action();
    } catch (const CONTRACT_VIOLATION& violation) {
        return violation.tag();
    }
    return "";
}

}  // namespace ewf::test
