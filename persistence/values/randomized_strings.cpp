/*
 * Turns bytes into base 64 text and cuts tokens, salts and passwords from it. `salt_with_size`
 * makes a new generator on each call, draws the bytes and hands them to `encode_base_64`, which
 * writes four characters for each group of up to three bytes.
 */
#include "persistence/values/randomized_strings.hpp"

#include "persistence/values/salt_xor_shift_64_generator.hpp"

namespace ewf {

char RANDOMIZED_STRINGS::encode_value(std::int32_t value) const {
    // The mask keeps the index in 0 .. 63, for a negative value too.
    return base64_map[static_cast<std::size_t>(value & 63)];
}

std::string RANDOMIZED_STRINGS::encode_base_64(std::string_view codes) const {
    std::string text;
    // Rounds up to whole groups: 16 bytes give 4 * (18 / 3) = 24 characters.
    text.reserve(4 * ((codes.size() + 2) / 3));
    auto code = [&codes](std::size_t i) {
        // Without the step through unsigned char, bytes from 128 up could turn negative and spoil
        // the sums below.
        return static_cast<std::int32_t>(static_cast<unsigned char>(codes[i]));
    };
    std::size_t i = 0;
    for (; i + 3 <= codes.size(); i += 3) {
        // "Man" is 77, 97, 110 and gives the indexes 19, 22, 5, 46, which is "TWFu".
        const std::int32_t b0 = code(i), b1 = code(i + 1), b2 = code(i + 2);
        text += encode_value(b0 >> 2);
        text += encode_value((b0 & 3) * 16 + (b1 >> 4));
        text += encode_value((b1 & 15) * 4 + (b2 >> 6));
        text += encode_value(b2 & 63);
    }
    const std::size_t rest = codes.size() - i;
    if (rest == 1) {
        const std::int32_t b0 = code(i);
        text += encode_value(b0 >> 2);
        // The last two bits go on top; the four below them are zero.
        text += encode_value((b0 & 3) * 16);
        text += "==";
    } else if (rest == 2) {
        const std::int32_t b0 = code(i), b1 = code(i + 1);
        text += encode_value(b0 >> 2);
        text += encode_value((b0 & 3) * 16 + (b1 >> 4));
        text += encode_value((b1 & 15) * 4);
        text += "=";
    }
    return text;
}

std::string RANDOMIZED_STRINGS::salt_with_size(std::int32_t size) const {
    SALT_XOR_SHIFT_64_GENERATOR generator(size);
    std::string codes;
    for (std::uint8_t byte : generator.new_sequence()) codes += static_cast<char>(byte);
    return encode_base_64(codes);
}

// 16 and 10 bytes both end in a group of one byte: the dropped two characters are "==".
std::string RANDOMIZED_STRINGS::token() const {
    return salt_with_size(16).substr(0, 22);
}

std::string RANDOMIZED_STRINGS::salt() const {
    return salt_with_size(16);
}

std::string RANDOMIZED_STRINGS::password() const {
    return salt_with_size(10).substr(0, 14);
}

}  // namespace ewf
