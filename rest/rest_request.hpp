#pragma once
// One HTTP request as the database services see it: its key, its whole body, and the
// feature call, relationships and constraints that the body's special forms carry.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/fallible.hpp"
#include "persistence/entities/db_entity.hpp"
#include "persistence/sql/db_request.hpp"
#include "platform/json/json_value.hpp"
#include "rest/rest_request_feature.hpp"

namespace ewf {

class WSF_REQUEST;

class REST_REQUEST : public DB_REQUEST {
  public:
    static std::shared_ptr<REST_REQUEST> make(const WSF_REQUEST& request, ENTITY_REF calling_entity);

    std::string class_for_logger() const override { return "REST_REQUEST"; }

    const ENTITY_REF& calling_entity() const { return calling_entity_; }
    const std::string& request_data() const { return request_data_; }
    const std::optional<REST_REQUEST_FEATURE>& request_feature() const { return request_feature_; }
    const WSF_REQUEST& request() const { return *request_; }

    bool has_request_data() const { return !request_data_.empty(); }
    bool has_request_feature() const { return request_feature_.has_value(); }
    bool is_get_all() const;
    bool has_primary_key_parameter() const;
    bool has_valid_primary_key() const;
    std::int64_t primary_key() const;
    bool has_relationships_in_path() const;
    bool has_as_secondary(std::string_view name) const;

    // A feature argument by position from 1, for the series features.
    std::string param_with_error_and_assertion(int index, const std::string& label, FALLIBLE& fallible) const;

    std::string out() const;

  private:
    REST_REQUEST(const WSF_REQUEST& request, ENTITY_REF calling_entity)
        : request_(&request), calling_entity_(std::move(calling_entity)) {}

    void set_request_data();
    void set_request_feature();
    void set_relationships_from_data();
    void add_json_o_relationship(const JSON_VALUE& relationship);
    void set_constraints_from_request_data();
    // Hands each object of the body's "get_all" list to `take`; any other item ends the request.
    void for_each_get_all_item(std::string_view list, const std::string& reader,
                               const std::string& parse_note,
                               const std::function<void(const JSON_VALUE&)>& take);
    void add_constraint_item(const JSON_VALUE& item);

    const WSF_REQUEST* request_;
    ENTITY_REF calling_entity_;
    std::string request_data_;
    std::optional<REST_REQUEST_FEATURE> request_feature_;
};

using REST_REQUEST_REF = std::shared_ptr<REST_REQUEST>;

}  // namespace ewf
