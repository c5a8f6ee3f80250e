/*
 * Turns a request path into a file below the root and answers with its content, or with 404.
 * execute strips the mapping's prefix and the query, then resolve checks the text of the path,
 * joins its segments to the canonical root and checks where the result really lies, with symbolic
 * links followed. The root is resolved afresh for each request. The whole file is held in memory
 * before status and headers are set, so a file that cannot be opened can still be answered 404.
 */
#include "platform/web/wsf_file_system_handler.hpp"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "platform/web/answer_plain_text.hpp"
#include "platform/web/ascii_text.hpp"
#include "platform/web/percent_decode.hpp"
#include "platform/web/wsf_header.hpp"
#include "platform/web/wsf_request.hpp"
#include "platform/web/wsf_response.hpp"

namespace ewf {

namespace fs = std::filesystem;

namespace {

// Segments starting with '.' cover ".", ".." and "..." tricks, and keep hidden files private.
bool has_safe_segments(std::string_view path) {
    for (char c : path) {
        // The cast matters where char is signed: without it the bytes of UTF-8 names would be
        // negative and count as control characters.
        if (c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    }
    while (!path.empty()) {
        const std::size_t end = path.find('/');
        const std::string_view segment = path.substr(0, end);
        // Empty segments pass, so "/a//b" is accepted, while "a/.git/x" is refused at its second
        // segment.
        if (!segment.empty() && segment.front() == '.') return false;
        if (end == std::string_view::npos) break;
        path.remove_prefix(end + 1);
    }
    return true;
}

bool is_safe_request(std::string_view path, std::string_view raw_uri_path) {
    // The path may arrive decoded once already (nginx): decode again so "%2e%2e" is seen as "..".
    if (!has_safe_segments(path) || !has_safe_segments(percent_decode(path))) return false;
    // Lower case first, so that "%2E%2E" matches too. "%252e" is a dot encoded twice, which a
    // single decoding would leave as "%2e".
    const std::string raw = ascii_lower(raw_uri_path);
    for (const char* pattern : {"..", "%2e%2e", "%2e.", ".%2e", "%00", "%5c", "%252e"}) {
        if (raw.find(pattern) != std::string::npos) return false;
    }
    return has_safe_segments(percent_decode(raw_uri_path));
}

bool is_within(const fs::path& root, const fs::path& path) {
    // Compares whole components, so the root /srv/www holds /srv/www/a but not /srv/www2, which a
    // plain text prefix test would let in.
    const auto [root_end, path_position] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return root_end == root.end();
}

// The canonical form of `candidate` when it is a regular file inside `root`.
std::optional<fs::path> confined_file(const fs::path& root, const fs::path& candidate) {
    std::error_code error;
    // weakly_canonical accepts a tail that does not exist, so a missing file is turned away by the
    // regular-file test below.
    const fs::path resolved = fs::weakly_canonical(candidate, error);
    if (error || !is_within(root, resolved)) return std::nullopt;
    if (!fs::is_regular_file(resolved, error)) return std::nullopt;
    return resolved;
}

}  // namespace

WSF_FILE_SYSTEM_HANDLER::WSF_FILE_SYSTEM_HANDLER(fs::path root, std::vector<std::string> directory_index,
                                                 bool make_hidden)
    : root_(std::move(root)), directory_index_(std::move(directory_index)), hidden_(make_hidden) {}

std::optional<fs::path> WSF_FILE_SYSTEM_HANDLER::resolve(std::string_view path,
                                                         std::string_view raw_uri_path) const {
    if (!is_safe_request(path, raw_uri_path)) return std::nullopt;
    std::error_code error;
    // The root must be canonical as well: is_within compares it with resolved paths, and a link in
    // the root's own path would make every file seem outside.
    const fs::path root = fs::canonical(root_, error);
    if (error || !fs::is_directory(root, error)) return std::nullopt;

    fs::path candidate = root;
    const std::string decoded = percent_decode(path);
    std::string_view rest(decoded);
    while (!rest.empty()) {
        const std::size_t end = rest.find('/');
        const std::string_view segment = rest.substr(0, end);
        // A segment holds no '/', so it is appended; an absolute path given to /= would replace
        // the candidate, root included.
        if (!segment.empty()) candidate /= fs::path(std::string(segment));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }

    const fs::path resolved = fs::weakly_canonical(candidate, error);
    if (error || !is_within(root, resolved)) return std::nullopt;
    if (fs::is_directory(resolved, error)) {
        for (const std::string& index : directory_index_) {
            // The first index name that leads to a regular file inside the root wins. A directory
            // without one is answered as not found, never listed.
            if (!has_safe_segments(index)) continue;
            if (auto file = confined_file(root, resolved / index)) return file;
        }
        return std::nullopt;
    }
    return confined_file(root, resolved);
}

void WSF_FILE_SYSTEM_HANDLER::execute(WSF_REQUEST& request, WSF_RESPONSE& response) {
    std::string_view path;
    const std::string path_info = request.path_info();
    path = path_info;
    // With the prefix "/static", "/static/a.css" leaves "/a.css"; the leading slash is harmless
    // because resolve skips empty segments.
    if (path.starts_with(request.matched_path_prefix()))
        path.remove_prefix(request.matched_path_prefix().size());
    const std::string uri = request.request_uri();
    const std::string_view raw_path = std::string_view(uri).substr(0, uri.find('?'));

    const auto now = std::chrono::system_clock::now();
    const std::optional<fs::path> file = resolve(path, raw_path);
    if (!file) {
        answer_plain_text(response, 404, "Not Found", now);
        return;
    }
    std::ifstream in(*file, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The iterators read the stream's buffer directly and leave its state flags alone, so what
    // shows here is a failed open.
    if (!in.good() && !in.eof()) {
        answer_plain_text(response, 404, "Not Found", now);
        return;
    }
    response.set_status_code(200);
    WSF_HEADER header;
    header.put_content_type(content_type_for(*file));
    header.put_content_length(content.size());
    header.put_date(now);
    header.apply_to(response);
    response.put_string(content);
}

// The extension is compared in lower case, so "LOGO.PNG" is image/png. Only the last extension
// counts: "a.tar.gz" is looked up as ".gz" and gets the default.
std::string_view WSF_FILE_SYSTEM_HANDLER::content_type_for(const fs::path& file) {
    const std::string extension = ascii_lower(file.extension().string());
    if (extension == ".html" || extension == ".htm") return "text/html";
    if (extension == ".css") return "text/css";
    if (extension == ".js") return "application/javascript";
    if (extension == ".json") return "application/json";
    if (extension == ".png") return "image/png";
    if (extension == ".jpg" || extension == ".jpeg") return "image/jpeg";
    if (extension == ".svg") return "image/svg+xml";
    if (extension == ".txt") return "text/plain";
    if (extension == ".ico") return "image/x-icon";
    return "application/octet-stream";
}

}  // namespace ewf
