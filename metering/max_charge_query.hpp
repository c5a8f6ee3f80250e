#pragma once
// The feature "max_charge_for_id" of the measuring point and charge template services: the
// record of a key with its largest charge reading, read from the joined columns of one row.
// A reading stored with a NULL value never wins: NULL values are ordered last.
#include <cstdint>

#include "persistence/relationships/one_to_many.hpp"
#include "persistence/services/db_service.hpp"
#include "persistence/sql/composed_sql_query.hpp"

namespace ewf {

class REST_REQUEST;

// The key that argument 1 names, after the feature's preconditions ("a_rest_request.has_request_feature",
// "valid_arguments": one argument, "first_argument_is_integer": a 32-bit integer above 0).
std::int64_t max_charge_key_argument(const REST_REQUEST& a_rest_request);

// The query on the record keyed `key` of the relationship's primary type, joined to its charge
// readings (through the join table for a charge template), largest value first, one row.
std::shared_ptr<COMPOSED_SQL_QUERY> max_charge_query(const ONE_TO_MANY& charge_relationship,
                                                     std::int64_t key);

// Runs the query on `service`, whose prototype's `charge_relationship` is marked to be read from
// the rows: the service's items become the record with its largest charge reading, or nothing.
void load_max_charge(DB_SERVICE& service, ONE_TO_MANY& charge_relationship, std::int64_t key);

}  // namespace ewf
