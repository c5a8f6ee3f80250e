#pragma once
// The database service of one kind of reading; each kind has its own class built on it, which
// fixes the reading type (the generic service's entity type) at creation. It answers the one
// query that every chart series rests on: the readings of a measuring point or of a charge
// template between two instants, oldest first.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "persistence/entities/pk_db_entity.hpp"
#include "persistence/entities/related_db_entity.hpp"
#include "persistence/services/db_service.hpp"
#include "platform/time/date_time.hpp"

namespace ewf {

class MEASURE_UNIT_DB_SERVICE : public DB_SERVICE {
  public:
    // Not a generic class to the logs: each kind's service is named by its own class.
    std::string class_for_logger() const override { return std::string(service_class_name()); }

    // A reading type that the series let a caller name, and the test that a registered service
    // is that type's own service class.
    struct SERIES_READING_TYPE {
        const ENTITY_TYPE* type;
        bool (*is_own_service)(const DB_SERVICE& service);
    };
    // The charge, tension and current readings, in this order; not the energy readings.
    static const std::vector<SERIES_READING_TYPE>& series_reading_types();

    // Whether `a_name` is the lower-case class name of one of those types ("charge_unit",
    // "tension_unit", "current_unit"), letter case counting. Reads no state of the service.
    static bool valid_measure_unit_db_service(std::string_view a_name);

    // The readings tied to `a_relationship_entity` (a measuring point, or a charge template
    // for charge readings) stamped from the start to the end, both included, oldest first,
    // narrowed by `an_extra_constraint` when given; with their index and measuring point (or
    // template) when `with_related_entities`. The answer is the service's own items list, which
    // the next load refills. Preconditions "a_start_date_time.is_less_equal (an_end_date_time)"
    // and "a_relationship_entity.primary_key > 0"; another kind of entity fails "implement_me".
    const std::shared_ptr<ENTITY_LIST>& items_from_date_time_interval(
        const DATE_TIME& a_start_date_time, const DATE_TIME& an_end_date_time,
        const PK_DB_ENTITY& a_relationship_entity, const CONSTRAINT_REF& an_extra_constraint,
        bool with_related_entities);

  protected:
    explicit MEASURE_UNIT_DB_SERVICE(const ENTITY_TYPE& reading_type) : DB_SERVICE(reading_type) {}

  private:
    const RELATED_DB_ENTITY& reading_prototype() const;
    // The prototype reading's relationship to the related entity's type, with the criterion
    // on the key of that entity's joined table; fails "implement_me" for any other entity.
    const RELATIONSHIP& relationship_to(const PK_DB_ENTITY& a_relationship_entity) const;
};

}  // namespace ewf
