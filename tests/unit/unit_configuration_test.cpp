// Every unit test process logs through the real logger, whose configuration is read from
// this suite's own path: write a valid one before any test runs.
#include <gtest/gtest.h>

#include "base/app_configuration.hpp"
#include "support/test_configuration.hpp"

namespace ewf {
namespace {

// What the billing figures read: the VAT rate, and branch 77 priced with a fixed UF value.
constexpr const char* billing_settings =
    R"(, "vat-value": "0.19", "s-teluvia-branch-pk": 77, "s-teluvia-uf-value": "30000.5")";

class UNIT_CONFIGURATION : public ::testing::Environment {
  public:
    void SetUp() override {
        test::write_file_atomically(
            std::string(configuration_file_location()),
            test::test_configuration_json(EWF_BINARY_DIR "/logs/unit/application.log", billing_settings));
    }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new UNIT_CONFIGURATION);

}  // namespace
}  // namespace ewf
