#pragma once
// The root of the service: reads the configuration (through its first log line), sets the
// launcher's options and serves FastCGI requests until accepting fails.
#include <map>
#include <string>
#include <variant>

#include "base/loggable.hpp"

namespace ewf {

class APP_CONFIGURATION;

using SERVICE_OPTIONS = std::map<std::string, std::variant<int, std::string>>;

class EWF_APP : public LOGGABLE {
  public:
    static void make_and_launch();

    std::string class_for_logger() const override { return "EWF_APP"; }
    const SERVICE_OPTIONS& service_options() const { return service_options_; }

    void initialize();
    void launch();

  private:
    // A setting that would fail every request that reads it ends the process here instead (the
    // failure's text names it; main writes it to standard error).
    static void refuse_unusable_settings(const APP_CONFIGURATION& configuration);

    SERVICE_OPTIONS service_options_;
};

}  // namespace ewf
