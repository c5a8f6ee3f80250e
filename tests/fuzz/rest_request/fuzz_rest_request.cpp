// A request read the way the resource handler reads it, for each routed entity type. Input: line 1
// names the calling entity type (lower-case class name; anything else picks one by its length),
// line 2 is the path, line 3 "id=KEY" gives the path's key parameter (any other line gives none),
// and the rest is the body. Every handler of the routed types is registered with a fresh prototype,
// as each request's router set-up does. A failed contract ends such a request with 500, which is
// an expected outcome here, as in the service loop's rescue; any other failure is a finding.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/routed_entity_type.hpp"
#include "base/app_configuration.hpp"
#include "fuzz_expect.hpp"
#include "fuzz_input.hpp"
#include "persistence/entities/related_db_entity.hpp"
#include "persistence/services/zem_environment.hpp"
#include "persistence/values/zem_type_converter.hpp"
#include "platform/core/contract.hpp"
#include "platform/web/wsf_request.hpp"
#include "rest/rest_request.hpp"
#include "support/test_configuration.hpp"

namespace {

using namespace ewf;
using ewf::fuzz::expect;
using ewf::fuzz::next_line;

struct HANDLER : ENTITY_HANDLER {
    explicit HANDLER(ENTITY_REF entity) : prototype(std::move(entity)) {}
    const ENTITY_REF& item_prototype() const override { return prototype; }
    ENTITY_REF prototype;
};

const ENTITY_TYPE& calling_type(std::string_view name) {
    const auto& types = routed_entity_types();
    for (const ROUTED_ENTITY_TYPE& routed : types) {
        if (routed.type->class_name_lowercase() == name) return *routed.type;
    }
    return *types[name.size() % types.size()].type;
}

// What the handler asks of a request, in the order it may ask it.
void read_request(const REST_REQUEST& rest, DB_ENTITY& prototype) {
    if (rest.has_primary_key_parameter() && !rest.request().path_info().empty() &&
        rest.has_valid_primary_key()) {
        (void)rest.primary_key();
        (void)rest.has_relationships_in_path();
    }
    if (const auto* related = dynamic_cast<const RELATED_DB_ENTITY*>(&prototype)) {
        for (const RELATIONSHIP_REF& relationship : related->relationships()) {
            (void)rest.has_as_secondary(relationship->secondary_type().class_name_lowercase());
        }
    }
    (void)rest.is_get_all();
    (void)rest.to_sql();
    (void)rest.out();
    if (rest.has_request_feature()) {
        expect(!rest.request_feature()->name().empty(), "a feature call has a name");
        const auto count = static_cast<int>(rest.request_feature()->arguments().size());
        for (int i = 1; i <= count; ++i) (void)rest.param_with_error_and_assertion(i, "fuzz", prototype);
    }
}

// Any other body is an entity to create or update: its fields, their JSON and SQL literals. A
// number the client sent is stored as that number: never as an infinity or NaN, which read back
// as null.
void read_entity_body(const ENTITY_TYPE& type, const std::string& body) {
    ENTITY_REF entity = type.make_default();
    entity->set_from_json(body);
    if (entity->has_error()) return;
    const ZEM_TYPE_CONVERTER converter;
    for (const DB_FIELD& field : entity->fields_mapping()) {
        const std::string literal = converter.from_value_to_db_field_string(field.value_to_set());
        expect(literal != "'Infinity'" && literal != "'-Infinity'" && literal != "'NaN'",
               "a client's number is stored finite");
    }
    (void)entity->to_json_string();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The logger reads the configuration on first use. What it writes is not under test and would
    // fill the disk: errors only, the log file is /dev/null, and so is the working folder's
    // "system.log" when there is none yet.
    std::error_code ignored;
    std::filesystem::create_symlink("/dev/null", "system.log", ignored);
    std::string json = test::test_configuration_json("/dev/null");
    json.replace(json.find("\"debug\""), 7, "\"error\"");
    test::write_file_atomically(std::string(configuration_file_location()), json);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const ENTITY_TYPE& type = calling_type(next_line(input));
    const std::string path(next_line(input));
    const std::string_view key_line = next_line(input);
    const std::string body(input);

    std::vector<std::unique_ptr<HANDLER>> handlers;
    ZEM_ENVIRONMENT& registry = ZEM_ENVIRONMENT::app_instance();
    registry.clear();
    for (const ROUTED_ENTITY_TYPE& routed : routed_entity_types()) {
        handlers.push_back(std::make_unique<HANDLER>(routed.type->make_default()));
        registry.add_handler(*handlers.back());
    }
    WSF_REQUEST request(
        {{"REQUEST_METHOD", body.empty() ? "GET" : "POST"}, {"PATH_INFO", path}, {"REQUEST_URI", path}},
        body);
    if (key_line.starts_with("id=")) request.set_path_parameters({{"id", std::string(key_line.substr(3))}});

    try {
        ENTITY_REF prototype = type.make_default();
        REST_REQUEST_REF rest = REST_REQUEST::make(request, prototype);
        read_request(*rest, *prototype);
        if (rest->has_request_data() && !rest->has_request_feature() && !rest->is_get_all()) {
            read_entity_body(type, body);
        }
    } catch (const CONTRACT_VIOLATION&) {
        // Answered 500 by the service loop's rescue.
    }
    registry.clear();
    return 0;
}
