#pragma once
// Random texts in base 64 (RFC 4648 alphabet, "=" padding): tokens, salts and passwords.
#include <cstdint>
#include <string>
#include <string_view>

namespace ewf {

class RANDOMIZED_STRINGS {
  public:
    static constexpr std::string_view base64_map =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

    // The alphabet's character for the low 6 bits of `value`.
    char encode_value(std::int32_t value) const;
    // Base 64 of the character codes, the last group padded with "=".
    std::string encode_base_64(std::string_view codes) const;

    // Base 64 of `size` fresh random bytes.
    std::string salt_with_size(std::int32_t size) const;
    // 16 random bytes without the padding: 22 characters.
    std::string token() const;
    // 16 random bytes: 24 characters, the last two "=".
    std::string salt() const;
    // 10 random bytes without the padding: 14 characters.
    std::string password() const;
};

}  // namespace ewf
