#include "persistence/values/salt_generator.hpp"

#include "platform/core/contract.hpp"

namespace ewf {

void SALT_GENERATOR::make(std::int32_t length) {
    salt_length_ = length;
    // The clock is read once; generators made in the same millisecond repeat each other.
    set_seed(time_of_day_seed(DATE_TIME::now_local()));
    ensure(salt_length_ == length, "salt_length_set");
}

std::int32_t SALT_GENERATOR::time_of_day_seed(const DATE_TIME& local) {
    return local.hour() * 3'600'000 + local.minute() * 60'000 + local.second() * 1000 + local.millisecond();
}

std::vector<std::uint8_t> SALT_GENERATOR::new_sequence() {
    std::vector<std::uint8_t> bytes;
    for (std::int32_t i = 0; i < salt_length_; ++i) bytes.push_back(new_random());
    return bytes;
}

}  // namespace ewf
