#pragma once
// The one folder that file imports read from. A file argument is taken with its symbolic links
// and ".." followed, so that no spelling of a path reaches a file outside the folder.
#include <optional>
#include <string>
#include <utility>

namespace ewf {

class IMPORT_FOLDER {
  public:
    explicit IMPORT_FOLDER(std::string folder) : folder_(std::move(folder)) {}

    // The resolved path of `file` when it lies inside the folder (a relative one is taken from
    // the folder); none when it lies outside or cannot be resolved.
    std::optional<std::string> resolved(const std::string& file) const;

  private:
    std::string folder_;
};

}  // namespace ewf
