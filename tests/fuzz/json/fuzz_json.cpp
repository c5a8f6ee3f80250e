// The JSON reader on any text: it never fails a contract or crashes, and what it accepts is UTF-8,
// writes back as text that reads as the same value, and answers every typed access.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_expect.hpp"
#include "platform/json/json_parser.hpp"
#include "platform/json/json_value.hpp"
#include "platform/json/json_writer.hpp"

namespace {

using ewf::JSON_VALUE;
using ewf::fuzz::expect;

// Walks the value depth first and calls the accessors that fit each kind. Several results are
// thrown away because the call itself is the test: a contract failure inside it is not caught here
// and ends the run.
void visit(const JSON_VALUE& value) {
    switch (value.kind()) {
        case ewf::json_kind::number:
            // Only numbers that report a 64-bit integer are read as one; the rest go through the
            // real accessor, so neither is asked for a kind of number it was not announced to
            // hold.
            if (value.is_integer_64()) {
                (void)value.integer_64();
            } else {
                (void)value.real_64();
            }
            expect(JSON_VALUE::is_number_literal(value.literal()), "a number keeps a number literal");
            break;
        case ewf::json_kind::string:
            expect(ewf::JSON_PARSER::is_valid_utf8(value.decoded()), "a decoded string is UTF-8");
            break;
        case ewf::json_kind::array:
            for (const JSON_VALUE& item : value.items()) visit(item);
            break;
        case ewf::json_kind::object:
            for (const JSON_VALUE::MEMBER& member : value.members()) {
                // Only a hit is required, not that the hit is this very member, so the check also
                // holds for an object that keeps a repeated name.
                expect(value.member(member.key) != nullptr, "every member is found by its name");
                visit(member.value);
            }
            break;
        case ewf::json_kind::null:
        case ewf::json_kind::boolean:
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ewf::JSON_PARSER parsed = ewf::JSON_PARSER::parse(text);
    if (!parsed.is_valid()) {
        // An offset equal to the size is accepted, since text can end too early: for a one-byte
        // input, 0 and 1 both pass and 2 does not.
        expect(!parsed.error_text().empty() && parsed.error_offset() <= size, "a refusal says where");
        return 0;
    }
    expect(ewf::JSON_PARSER::is_valid_utf8(text), "accepted text is UTF-8");
    const JSON_VALUE& root = parsed.root();
    visit(root);
    const std::string written = ewf::to_json_text(root);
    const ewf::JSON_PARSER again = ewf::JSON_PARSER::parse(written);
    // The validity test comes first, so the root of a refused parse is not read.
    expect(again.is_valid() && again.root() == root, "written text reads back as the same value");
    // Comparing the texts as well catches output that changes between passes while the values
    // still compare equal.
    expect(ewf::to_json_text(again.root()) == written, "writing is stable");
    const JSON_VALUE copy = root;
    expect(copy == root, "a copy equals its original");
    return 0;
}
