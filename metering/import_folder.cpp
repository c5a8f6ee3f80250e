#include "metering/import_folder.hpp"

#include <algorithm>
#include <filesystem>

namespace ewf {

namespace {

// Links and ".." followed where the path exists, the rest normalised; no trailing separator.
std::optional<std::filesystem::path> resolved_path(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    if (error) return std::nullopt;
    if (resolved.has_relative_path() && resolved.filename().empty()) resolved = resolved.parent_path();
    return resolved;
}

}  // namespace

std::optional<std::string> IMPORT_FOLDER::resolved(const std::string& file) const {
    // The system would read a name only up to a NUL byte.
    if (file.find('\0') != std::string::npos) return std::nullopt;
    const std::optional<std::filesystem::path> folder = resolved_path(folder_);
    if (folder_.empty() || !folder) return std::nullopt;
    const std::optional<std::filesystem::path> path = resolved_path(*folder / file);
    if (!path) return std::nullopt;
    // Inside: the folder's names begin the path's names.
    const auto names = std::mismatch(folder->begin(), folder->end(), path->begin(), path->end());
    if (names.first != folder->end()) return std::nullopt;
    return path->string();
}

}  // namespace ewf
