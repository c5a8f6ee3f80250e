/*
 * Decides for each request, by looking for a marker file, whether to run the next filter or to
 * answer 503 itself. Nothing is remembered between requests, so creating or deleting the file
 * takes effect without a restart.
 */
#include "platform/web/wsf_maintenance_filter.hpp"

#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>

#include "platform/web/wsf_header.hpp"
#include "platform/web/wsf_response.hpp"

namespace ewf {

namespace {
// Empty when the file cannot be read (a directory, no permission, vanished meanwhile).
std::string read_text(const std::filesystem::path& path) {
    std::error_code error;
    // A directory as marker still turns maintenance on, since execute only asks whether it exists;
    // it merely supplies no text.
    if (!std::filesystem::is_regular_file(path, error)) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return {};
    return text;
}
}  // namespace

WSF_MAINTENANCE_FILTER::WSF_MAINTENANCE_FILTER(std::filesystem::path marker) : marker_(std::move(marker)) {}

void WSF_MAINTENANCE_FILTER::execute(WSF_REQUEST& request, WSF_RESPONSE& response) {
    std::error_code error;
    // A check that fails with an error also yields false, so the request is then served normally.
    if (!std::filesystem::exists(marker_, error)) {
        execute_next(request, response);
        return;
    }
    std::string message = read_text(marker_);
    if (message.empty()) message = default_message;
    response.set_status_code(503);
    WSF_HEADER header;
    header.put_content_type("text/plain");
    header.put_content_length(message.size());
    header.apply_to(response);
    response.put_string(message);
}

}  // namespace ewf
