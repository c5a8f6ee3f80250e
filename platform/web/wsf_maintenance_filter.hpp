#pragma once
#include <filesystem>

#include "platform/web/wsf_filter.hpp"

namespace ewf {

// While the marker file exists, every request gets 503 with the file's text (or a default text
// when it is empty or unreadable) and the chain stops there.
class WSF_MAINTENANCE_FILTER : public WSF_FILTER {
  public:
    static constexpr const char* default_message = "In maintenance, please come back later ...";

    // Relative to the working directory at request time.
    explicit WSF_MAINTENANCE_FILTER(std::filesystem::path marker = ".maintenance");
    void execute(WSF_REQUEST& request, WSF_RESPONSE& response) override;

  private:
    std::filesystem::path marker_;
};

}  // namespace ewf
