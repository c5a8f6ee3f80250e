/*
 * Bounds the lengths of an import's path and key, answering null when both pass.
 */
#include "metering/import_arguments.hpp"

#include "metering/csv_import_file.hpp"
#include "platform/core/contract.hpp"

namespace ewf {

ZEM_ERROR_REF IMPORT_ARGUMENTS::refusal(const std::vector<std::string>& arguments) {
    require(arguments.size() == 2, "two_arguments");
    // A length equal to the limit passes. The path is tested first, so it is the one refused when
    // both are too long.
    if (arguments[0].size() > max_path)
        return CSV_IMPORT_FILE::refusal_of(arguments[0],
                                           "the path is longer than " + std::to_string(max_path) + " bytes");
    if (arguments[1].size() > max_key_text)
        return ZEM_ERROR::make<INVALID_REQUEST>("Unable to import: the key has more than " +
                                                std::to_string(max_key_text) + " characters");
    return nullptr;
}

}  // namespace ewf
