// Every unit test process logs through the real logger, whose configuration is read from
// this suite's own path: write a valid one before any test runs.
#include <gtest/gtest.h>

#include "base/app_configuration.hpp"
#include "support/test_configuration.hpp"

namespace ewf {
namespace {

class UNIT_CONFIGURATION : public ::testing::Environment {
  public:
    void SetUp() override {
        test::write_file_atomically(
            std::string(configuration_file_location()),
            test::test_configuration_json(EWF_BINARY_DIR "/logs/unit/application.log"));
    }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new UNIT_CONFIGURATION);

}  // namespace
}  // namespace ewf
