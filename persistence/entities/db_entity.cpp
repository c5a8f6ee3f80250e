/*
 * Moves an entity's values between its fields and two outside forms, result rows and JSON, by way
 * of the DB_FIELD list that fields_mapping() builds. Reading calls a field's setter, which writes
 * the entity; writing uses the value the field captured when its mapping was built, so each export
 * makes a new mapping. Names in invalid_field_names_for_setter are skipped on the way in, while
 * exports go by a separate list, json_unexported_field_names. default_create() has to run before a
 * row or JSON is applied, since it is what puts the key columns on the first list.
 */
#include "persistence/entities/db_entity.hpp"

#include <algorithm>
#include <utility>

#include "base/json_util.hpp"
#include "persistence/entities/field_value_text.hpp"
#include "persistence/values/randomizer.hpp"
#include "persistence/values/zem_type_converter.hpp"
#include "platform/core/contract.hpp"
#include "platform/json/json_parser.hpp"
#include "platform/json/json_writer.hpp"
#include "platform/text/bounded_echo.hpp"

namespace ewf {

bool list_has(const std::vector<std::string>& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// The lists are cleared before set_invalid_field_names_for_setter() appends to them, so a second
// run does not enter the key names twice. The error state is set up before the checks at the end
// read it.
void DB_ENTITY::default_create() {
    invalid_field_names_for_setter_.clear();
    db_unstored_field_names_.clear();
    default_create_json();
    default_create_fallible();
    set_invalid_field_names_for_setter();
    ensure(!has_error(), "not has_error");
    ensure(!exists_in_db_, "not exists_in_db");
}

void DB_ENTITY::set_invalid_field_names_for_setter() {
    // A type that keeps the base class's empty fields_mapping() breaks this precondition, so
    // default_create() needs an override that maps at least one column.
    require(!entity_type().field_names(*this).empty(),
            "attached fields_mapping and then fields_mapping.count > 0");
    const std::vector<std::string>& keys = entity_type().key_field_names(*this);
    // Types whose keys are all relationships (the readings) have none: their list then takes no
    // room, and an import holds hundreds of thousands of readings.
    if (keys.empty()) return;
    invalid_field_names_for_setter_.items().insert(invalid_field_names_for_setter_.items().end(),
                                                   keys.begin(), keys.end());
}

void DB_ENTITY::call_setter_from_db_field_name(std::string_view name, const FIELD_VALUE& value) {
    call_setter_from_db_field_name(fields_mapping(), name, value);
}

void DB_ENTITY::call_setter_from_db_field_name(const FIELDS_MAPPING& mapping, std::string_view name,
                                               const FIELD_VALUE& value) {
    // Callers must filter protected names themselves, as set_from_db_service() does; passing one
    // is a contract violation and not a silent skip.
    require(!list_has(std::as_const(invalid_field_names_for_setter_).items(), name),
            "not invalid_field_names_for_setter.has (a_db_field_name)");
    if (const DB_FIELD* field = mapping.find(name)) {
        field->call_setter(value);
        return;
    }
    // A column without a mapped field is only logged, so a row may carry more columns than the
    // entity maps. The JSON route below treats the same case as an error.
    logger().write_debug([&] {
        return "call_setter_from_db_field_name->Field:" + std::string(name) + ":" +
               bounded_echo(field_value_text(value)) + "<- has not been found into the setters";
    });
}

void DB_ENTITY::call_setter_from_vorel_field_name(std::string_view name, const FIELD_VALUE& value) {
    call_setter_from_vorel_field_name(fields_mapping(), name, value);
}

void DB_ENTITY::call_setter_from_vorel_field_name(const FIELDS_MAPPING& mapping, std::string_view name,
                                                  const FIELD_VALUE& value) {
    require(!list_has(std::as_const(invalid_field_names_for_setter_).items(), name),
            "not invalid_field_names_for_setter.has (an_vorel_field_name)");
    const DB_FIELD* field = mapping.find(name);
    if (field == nullptr) {
        logger().write_error("call_setter_from_vorel_field_name->Field:" + std::string(name) + ":" +
                             bounded_echo(field_value_text(value)) +
                             "<- has not been found into the setters");
    } else {
        field->call_setter(value);
    }
    // Unlike the database route, an unmapped name is a broken contract here. The error is logged
    // first so that the name and value are on record when the check fails.
    check(field != nullptr, "field_name_added_to_fields_mapping");
}

// Reads the source's current row without advancing it, so the caller keeps control of the cursor.
// A row with no columns is reported through the entity's error state, with no field touched.
void DB_ENTITY::set_from_db_service(const RESULT_ROW_SOURCE& source) {
    require(source.last_column_names() != nullptr && source.current_row() != nullptr,
            "attached a_db_service.last_column_names and then attached a_db_service");
    const RESULT_ROW* row = source.current_row();
    if (row->column_count() == 0) {
        // Stored directly: only the error's own creation is logged.
        assign_last_error(ZEM_ERROR::make<ENTITY_NOT_FOUND>("Given resultset is empty"));
    } else {
        // Made once for the row: its setters write this entity whatever values it was made with.
        const FIELDS_MAPPING mapping = fields_mapping();
        // Row columns are numbered from 1, so a row of three columns is read at 1, 2 and 3.
        for (int i = 1; i <= row->column_count(); ++i) {
            std::optional<std::string> name = row->column_name(i);
            check(name.has_value(), "column_name_not_null");
            std::optional<FIELD_VALUE> value = row->value(i);
            if (!value) {
                // A null column leaves the field as it was. On a reused entity the earlier value
                // therefore stays; on a new one it is the value from creation.
                logger().write_debug("set_from_db_service->wont Call setter from Void value:" + *name);
                continue;
            }
            if (!list_has(std::as_const(invalid_field_names_for_setter_).items(), *name))
                call_setter_from_db_field_name(mapping, *name, *value);
        }
        logger().write_debug([&] { return "set_from_db_service:" + out(); });
    }
    // Compares row pointers, which shows that the source still stands on the row read at the
    // start.
    ensure(source.current_row() == row, "cursor_not_moved");
}

// Calls the setters directly and does not consult invalid_field_names_for_setter, so key columns
// ending in "_id" get random values too.
void DB_ENTITY::set_random_for_update() {
    for (const DB_FIELD& field : fields_mapping()) {
        field.call_setter(RANDOMIZER().random_from_any_to_any(field.value_to_set()));
    }
    ensure([this] { return valid_for_update(); }, "valid_for_update");
}

void DB_ENTITY::set_random_for_insert() {
    // Reuses the update values, so the result has to satisfy valid_for_update() as well as
    // valid_for_insert().
    set_random_for_update();
    ensure([this] { return valid_for_insert(); }, "valid_for_insert");
}

std::string DB_ENTITY::out() const {
    std::string text;
    for (const DB_FIELD& field : fields_mapping()) {
        text += field.db_field_name() + ":" + bounded_echo(field_value_text(field.value_to_set())) + "|";
    }
    ensure(true, "out_not_void");
    return text;
}

namespace {
// Chooses the JSON form by the type the value holds. K_WATT_H becomes a bare number, whereas WATT,
// VOLT and AMPERE become the text of their out(), so readers of the JSON must expect both forms.
JSON_VALUE member_value(const DB_FIELD& field, const DB_ENTITY& entity) {
    const ZEM_TYPE_CONVERTER converter;
    const FIELD_VALUE& value = field.value_to_set();
    if (auto v = std::get_if<std::int32_t>(&value)) return JSON_VALUE::integer(*v);
    if (auto v = std::get_if<std::int64_t>(&value)) return JSON_VALUE::integer(*v);
    if (auto v = std::get_if<float>(&value)) return JSON_VALUE::real(converter.real_32_to_real_64(*v));
    if (auto v = std::get_if<double>(&value)) return JSON_VALUE::real(*v);
    if (auto v = std::get_if<std::string>(&value)) return JSON_VALUE::string(*v);
    if (auto v = std::get_if<WIDE_TEXT>(&value)) return JSON_VALUE::string(v->text);
    if (auto v = std::get_if<RUT>(&value)) return JSON_VALUE::string(v->to_string_8());
    if (auto v = std::get_if<DATE_TIME>(&value))
        return JSON_VALUE::string(JSON_UTIL().date_time_to_api_export(*v));
    if (auto v = std::get_if<DATE>(&value)) return JSON_VALUE::string(JSON_UTIL().date_to_api_export(*v));
    if (auto v = std::get_if<WATT>(&value)) return JSON_VALUE::string(v->out());
    if (auto v = std::get_if<K_WATT_H>(&value)) return JSON_VALUE::real(v->item());
    if (auto v = std::get_if<VOLT>(&value)) return JSON_VALUE::string(v->out());
    if (auto v = std::get_if<AMPERE>(&value)) return JSON_VALUE::string(v->out());
    // Written from its decimal digits, because an unsigned value can exceed the signed 64-bit
    // range: 18446744073709551615 is above the signed maximum of 9223372036854775807.
    if (auto v = std::get_if<std::uint64_t>(&value)) return JSON_VALUE::number(std::to_string(*v));
    // Reached by a value of a type not listed above. A new FIELD_VALUE alternative that entities
    // map needs its own branch before this point.
    entity.logger().write_error("to_json-> Type not found in matching:" +
                                bounded_echo(field_value_text(value)));
    check(false, "not_found_item_type");
    return JSON_VALUE::null();
}
}  // namespace

JSON_VALUE DB_ENTITY::columns_to_json() const {
    JSON_VALUE object = JSON_VALUE::object();
    for (const DB_FIELD& field : fields_mapping()) {
        if (list_has(json_unexported_field_names(), field.db_field_name())) continue;
        check(!field.db_field_name().empty(), "valid_key_for_json");
        // Two mapped fields with the same column name would collide in the object, so the
        // duplicate is stopped before put().
        require(object.member(field.db_field_name()) == nullptr, "key_not_present");
        object.put(field.db_field_name(), member_value(field, *this));
    }
    return object;
}

JSON_VALUE DB_ENTITY::to_json() {
    return columns_to_json();
}

void DB_ENTITY::write_json(std::string& out) {
    append_json_text(out, to_json());
}

std::string DB_ENTITY::to_json_string() {
    std::string text;
    // Goes through the virtual write_json(), so a type that overrides it, or overrides to_json(),
    // changes this text as well.
    write_json(text);
    return text;
}

void DB_ENTITY::set_from_json(std::string_view json_text) {
    logger().write_information("set_from_json->Received object:" + bounded_echo(json_text) + "-");
    JSON_PARSER parser = JSON_PARSER::parse(json_text);
    // Valid JSON is not enough: an array such as [1,2] parses but has no named members, so it ends
    // as a PARSE_ERROR with the text "not a JSON object". The fields are untouched in that case.
    if (parser.is_valid() && parser.root().is_object()) {
        set_from_json_object(parser.root());
        return;
    }
    std::string errors = parser.is_valid() ? "not a JSON object" : parser.error_text();
    assign_last_error(
        ZEM_ERROR::make<PARSE_ERROR>("Error parsing Json object from string, parser is not valid:\n" +
                                     bounded_echo(json_text) + "\nError:" + errors));
}

// Walks the mapped columns, not the object's members, so members the entity does not map are
// ignored and columns missing from the object keep their values. With columns device_id, name and
// state and the object {"name":"x","device_id":7}, device_id is skipped as a key, name is set and
// state stays.
void DB_ENTITY::set_from_json_object(const JSON_VALUE& object) {
    const FIELDS_MAPPING mapping = fields_mapping();
    for (const DB_FIELD& field : mapping) {
        const std::string& name = field.db_field_name();
        // Has to come before the setter call, whose precondition rejects these names.
        if (list_has(std::as_const(invalid_field_names_for_setter_).items(), name)) continue;
        if (const JSON_VALUE* member = object.member(name)) {
            call_setter_from_vorel_field_name(mapping, name, *member);
        } else {
            logger().write_debug([&] {
                return "set_from_json_object-> fieldname '" + name +
                       "' not found into json object:" + bounded_echo(to_json_text(object));
            });
        }
    }
}

}  // namespace ewf
