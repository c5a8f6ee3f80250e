#pragma once
// The database service of one kind of reading; each kind has its own class built on it.
// Generic over the reading type.
#include <string>
#include <string_view>

#include "persistence/services/db_service.hpp"

namespace ewf {

template <typename Reading>
class MEASURE_UNIT_DB_SERVICE : public DB_SERVICE {
  public:
    // Not a generic class to the logs: each kind's service is named by its own class.
    std::string class_for_logger() const override { return std::string(service_class_name()); }

  protected:
    MEASURE_UNIT_DB_SERVICE() : DB_SERVICE(Reading::descriptor()) {}
};

}  // namespace ewf
