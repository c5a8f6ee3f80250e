#pragma once
// Serves static files from one directory (e.g. "www", relative to the working directory).
// Nothing outside that directory is ever opened: suspicious paths and paths that resolve
// (through "..", symbolic links, encoded forms) outside it are answered 404.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/web/wsf_handler.hpp"

namespace ewf {

class WSF_FILE_SYSTEM_HANDLER : public WSF_HANDLER {
  public:
    explicit WSF_FILE_SYSTEM_HANDLER(std::filesystem::path root,
                                     std::vector<std::string> directory_index = {"index.html"},
                                     bool make_hidden = false);

    // The path served is path_info after the mapping's prefix; a directory serves its index file.
    void execute(WSF_REQUEST& request, WSF_RESPONSE& response) override;
    bool is_hidden() const override { return hidden_; }
    std::string description() const override { return "Static files"; }

    // The file to serve for `path` (below the root, '/'-separated) when `raw_uri_path` is the
    // request's undecoded path; nothing when the request is unsafe or no such file exists.
    std::optional<std::filesystem::path> resolve(std::string_view path, std::string_view raw_uri_path) const;

    // From the extension; application/octet-stream when unknown.
    static std::string_view content_type_for(const std::filesystem::path& file);

  private:
    std::filesystem::path root_;
    std::vector<std::string> directory_index_;
    bool hidden_;
};

}  // namespace ewf
