/*
 * Registers itself as the logger's observer for as long as it lives and stores what the logger
 * writes to it, for tests to search afterwards.
 */
#pragma once
#include <string>
#include <vector>

#include "base/zem_logger.hpp"

namespace ewf::test {

// Collects the log messages of its lifetime: priority and "(CLASS):text".
class LOG_CAPTURE : public LOG_OUTPUT {
  public:
    struct line {
        log_priority priority;
        std::string text;
    };

    LOG_CAPTURE() { ZEM_LOGGER::set_observer(this); }
    // Passes nullptr and not an earlier observer, so the end of a nested capture does not register
    // the outer one again.
    ~LOG_CAPTURE() override { ZEM_LOGGER::set_observer(nullptr); }
    // The logger was given this object's address; a copy's destructor would unregister the
    // original.
    LOG_CAPTURE(const LOG_CAPTURE&) = delete;
    LOG_CAPTURE& operator=(const LOG_CAPTURE&) = delete;

    void write(log_priority priority, const std::string& text) override { lines.push_back({priority, text}); }

    // Whether some message is exactly `text`.
    bool has(const std::string& text) const {
        for (const line& l : lines) {
            if (l.text == text) return true;
        }
        return false;
    }

    std::vector<std::string> texts() const {
        std::vector<std::string> result;
        for (const line& l : lines) result.push_back(l.text);
        return result;
    }

    std::vector<line> lines;
};

}  // namespace ewf::test
