#pragma once
// What the service reads from /proc: the real path of the import folder (the link
// /proc/self/fd/N of a descriptor) and the resident size (/proc/self/statm). Checked once at
// start-up, so that a service without /proc stops there instead of failing each import.
#include <optional>
#include <string>

namespace ewf {

class PROC_REQUIREMENTS {
  public:
    explicit PROC_REQUIREMENTS(std::string root = "/proc");

    // Why the service cannot run on this /proc, naming it and what needs it; none when it can.
    std::optional<std::string> problem() const;

  private:
    std::optional<std::string> descriptor_link_failure() const;
    std::optional<std::string> statm_failure() const;

    std::string root_;
};

}  // namespace ewf
