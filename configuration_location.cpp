// Compiled into each executable with its own EWF_CONFIGURATION_PATH: the service reads the
// fixed path, test executables read one of their own.
#include <string_view>

#include "base/app_configuration.hpp"

namespace ewf {
std::string_view configuration_file_location() {
    return EWF_CONFIGURATION_PATH;
}
}  // namespace ewf
