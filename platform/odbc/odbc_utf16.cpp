/*
 * Converts between UTF-8 and UTF-16 by decoding one code point at a time and encoding it again.
 * The two directions treat bad input differently: from_utf8 gives up on the whole text at the
 * first malformed sequence, while to_utf8 substitutes a replacement character and goes on. The
 * append helpers do no checking, so their callers must pass a valid code point.
 */
#include "platform/odbc/odbc_utf16.hpp"

#include <cstdint>

namespace ewf {

namespace {

bool is_continuation(unsigned char byte) {
    return (byte & 0xC0U) == 0x80U;
}

void append_utf16(std::u16string& out, std::uint32_t code_point) {
    if (code_point < 0x10000U) {
        out.push_back(static_cast<char16_t>(code_point));
    } else {
        // A surrogate pair carries 20 bits, ten in each unit. U+1F600 gives offset 0xF600, whose
        // upper bits 0x3D make 0xD83D and lower bits 0x200 make 0xDE00.
        const std::uint32_t offset = code_point - 0x10000U;
        out.push_back(static_cast<char16_t>(0xD800U + (offset >> 10U)));
        out.push_back(static_cast<char16_t>(0xDC00U + (offset & 0x3FFU)));
    }
}

// The lead byte takes the top bits and each further byte the next six. U+20AC becomes 0xE2 0x82
// 0xAC.
void append_utf8(std::string& out, std::uint32_t code_point) {
    if (code_point < 0x80U) {
        out.push_back(static_cast<char>(code_point));
    } else if (code_point < 0x800U) {
        out.push_back(static_cast<char>(0xC0U | (code_point >> 6U)));
        out.push_back(static_cast<char>(0x80U | (code_point & 0x3FU)));
    } else if (code_point < 0x10000U) {
        out.push_back(static_cast<char>(0xE0U | (code_point >> 12U)));
        out.push_back(static_cast<char>(0x80U | ((code_point >> 6U) & 0x3FU)));
        out.push_back(static_cast<char>(0x80U | (code_point & 0x3FU)));
    } else {
        out.push_back(static_cast<char>(0xF0U | (code_point >> 18U)));
        out.push_back(static_cast<char>(0x80U | ((code_point >> 12U) & 0x3FU)));
        out.push_back(static_cast<char>(0x80U | ((code_point >> 6U) & 0x3FU)));
        out.push_back(static_cast<char>(0x80U | (code_point & 0x3FU)));
    }
}

}  // namespace

std::optional<std::u16string> ODBC_UTF16::from_utf8(std::string_view text) {
    std::u16string out;
    // Enough for any input: sequences of one to three bytes give one unit, and four bytes give
    // two.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80U) {
            out.push_back(static_cast<char16_t>(lead));
            ++i;
            continue;
        }
        // The allowed range of the second byte excludes overlong forms, surrogates and
        // code points past U+10FFFF (Unicode's table of well-formed byte sequences).
        std::size_t length = 0;
        std::uint32_t code_point = 0;
        unsigned char second_min = 0x80U;
        unsigned char second_max = 0xBFU;
        // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII
        // characters.
        if (lead >= 0xC2U && lead <= 0xDFU) {
            length = 2;
            code_point = lead & 0x1FU;
        } else if (lead >= 0xE0U && lead <= 0xEFU) {
            length = 3;
            code_point = lead & 0x0FU;
            // A second byte below 0xA0 would give a code point under 0x800, which fits in two
            // bytes.
            if (lead == 0xE0U) second_min = 0xA0U;
            // 0xED 0xA0 would begin the surrogates at U+D800.
            if (lead == 0xEDU) second_max = 0x9FU;
        } else if (lead >= 0xF0U && lead <= 0xF4U) {
            length = 4;
            code_point = lead & 0x07U;
            // A second byte below 0x90 would give a code point under 0x10000, which fits in three
            // bytes.
            if (lead == 0xF0U) second_min = 0x90U;
            // 0xF4 0x8F 0xBF 0xBF is U+10FFFF, the last code point.
            if (lead == 0xF4U) second_max = 0x8FU;
        } else {
            return std::nullopt;
        }
        // Must come before the reads below, which rely on the whole sequence being inside the
        // text.
        if (text.size() - i < length) return std::nullopt;
        const auto second = static_cast<unsigned char>(text[i + 1]);
        if (second < second_min || second > second_max) return std::nullopt;
        for (std::size_t k = 1; k < length; ++k) {
            const auto byte = static_cast<unsigned char>(text[i + k]);
            if (!is_continuation(byte)) return std::nullopt;
            code_point = (code_point << 6U) | (byte & 0x3FU);
        }
        append_utf16(out, code_point);
        i += length;
    }
    return out;
}

std::string ODBC_UTF16::to_utf8(std::u16string_view text) {
    constexpr std::uint32_t replacement = 0xFFFDU;
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::uint32_t unit = text[i];
        if (unit >= 0xD800U && unit <= 0xDBFFU) {
            // The bound is tested first, so a high surrogate at the very end is not followed by a
            // read past the text.
            if (i + 1 < text.size() && text[i + 1] >= 0xDC00U && text[i + 1] <= 0xDFFFU) {
                const std::uint32_t low = text[i + 1];
                // Reverses the split in append_utf16: 0xD83D and 0xDE00 give 0x10000 + 0xF400 +
                // 0x200, that is U+1F600.
                append_utf8(out, 0x10000U + ((unit - 0xD800U) << 10U) + (low - 0xDC00U));
                i += 2;
                continue;
            }
            // Only this unit is consumed; the one after it is examined by itself and survives if
            // it is valid.
            append_utf8(out, replacement);
        } else if (unit >= 0xDC00U && unit <= 0xDFFFU) {
            append_utf8(out, replacement);
        } else {
            append_utf8(out, unit);
        }
        ++i;
    }
    return out;
}

}  // namespace ewf
