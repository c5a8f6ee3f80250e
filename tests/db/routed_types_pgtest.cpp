// Every entity type that the service routes, against the tables of db/schema.sql: its mapping
// names columns that exist, and a row goes through its service's store, load, update and delete.
#include <gtest/gtest.h>

#include <set>

#include "app/routed_entity_type.hpp"
#include "base/app_configuration.hpp"
#include "persistence/entities/api_exportable_entity.hpp"
#include "persistence/entities/pk_db_entity.hpp"
#include "persistence/entities/related_db_entity.hpp"
#include "persistence/relationships/identifiable.hpp"
#include "persistence/relationships/many_to_one.hpp"
#include "persistence/relationships/many_to_one_join.hpp"
#include "persistence/relationships/one_to_one.hpp"
#include "support/sql_probe.hpp"
#include "support/test_registry.hpp"
#include "support/test_schema.hpp"
#include "support/test_unit_of_work.hpp"

namespace ewf {

// Test names and messages show the type's class name.
void PrintTo(const ROUTED_ENTITY_TYPE& routed, std::ostream* out) {
    *out << routed.type->class_name();
}

namespace {

using namespace test;

DB_CONNECTION& connection() {
    return APP_CONFIGURATION::app_instance().db_connection();
}

class RoutedTypesTest : public ::testing::TestWithParam<ROUTED_ENTITY_TYPE> {
  protected:
    // Constructed first, ended last: the test's writes are one unit of work, committed at its end.
    test::TEST_UNIT_OF_WORK work_;

  protected:
    void SetUp() override {
        prototype_ = GetParam().type->make_default();
        table_ = prototype_->table_name();
        // The table as the schema makes it, empty.
        const std::string ddl = schema_tables_ddl({table_});
        ASSERT_FALSE(ddl.empty()) << table_ << " is missing in db/schema.sql";
        SQL_PROBE(connection()).update(ddl);
    }

    std::set<std::string> table_columns() const {
        SQL_PROBE probe(connection());
        probe.query(
            "SELECT column_name::text FROM information_schema.columns WHERE table_schema = "
            "current_schema() AND table_name = '" +
            table_ + "'");
        std::set<std::string> columns;
        for (const ODBC_ROW& row : probe.rows) columns.insert(std::get<ODBC_TEXT>(*row.value(1)).text);
        return columns;
    }

    // The column a many-to-one or one-to-one link writes in this type's table.
    static std::optional<std::string> foreign_key_column(const RELATIONSHIP& relationship) {
        if (dynamic_cast<const MANY_TO_ONE_JOIN*>(&relationship) != nullptr) return std::nullopt;
        if (auto role = dynamic_cast<const IDENTIFIABLE*>(&relationship)) return role->foreign_key();
        if (dynamic_cast<const MANY_TO_ONE*>(&relationship) ||
            dynamic_cast<const ONE_TO_ONE*>(&relationship)) {
            return relationship.secondary_foreign_key();
        }
        return std::nullopt;
    }

    std::int64_t stored_row() {
        auto service = DB_SERVICE::make_service(*GetParam().type, connection());
        ENTITY_REF entity = GetParam().type->make_default();
        if (entity->valid_for_insert()) {
            service->set_item(entity);
            service->create_or_update_item();
            EXPECT_FALSE(service->has_error());
            return service->last_inserted_id();
        }
        // A type whose insert rule needs links: the row as the table's defaults make it.
        SQL_PROBE probe(connection());
        probe.query("INSERT INTO " + table_ + " DEFAULT VALUES RETURNING id");
        return std::get<std::int32_t>(*probe.rows.at(0).value(1));
    }

    ENTITY_REF prototype_;
    std::string table_;
};

TEST_P(RoutedTypesTest, MappedAndExportedColumnsExistInTheTable) {
    const std::set<std::string> columns = table_columns();
    for (const DB_FIELD& field : prototype_->fields_mapping()) {
        if (list_has(prototype_->db_unstored_field_names(), field.db_field_name())) continue;
        EXPECT_TRUE(columns.count(field.db_field_name())) << table_ << "." << field.db_field_name();
    }
    if (auto related = dynamic_cast<const RELATED_DB_ENTITY*>(prototype_.get())) {
        for (const RELATIONSHIP_REF& relationship : related->relationships()) {
            if (auto column = foreign_key_column(*relationship)) {
                EXPECT_TRUE(columns.count(*column)) << table_ << "." << *column;
            }
        }
    }
    // What another type's query selects of this one when it joins its table.
    if (auto exportable = dynamic_cast<const API_EXPORTABLE_ENTITY*>(prototype_.get())) {
        for (const std::string& name : exportable->api_exported_fields()) {
            EXPECT_TRUE(columns.count(name)) << table_ << "." << name << " (exported)";
        }
    }
}

TEST_P(RoutedTypesTest, ARowIsStoredLoadedUpdatedAndDeleted) {
    TEST_REGISTRY registry(connection(), service_entity_types());
    const std::int64_t key = stored_row();
    ASSERT_GT(key, 0);

    auto service = DB_SERVICE::make_service(*GetParam().type, connection());
    service->load_from_primary_key(key);
    ASSERT_FALSE(service->has_error()) << service->last_error()->out();
    ASSERT_NE(service->item(), nullptr);
    EXPECT_EQ(dynamic_cast<const PK_DB_ENTITY&>(*service->item()).primary_key(), key);

    service->update_entity(key, service->item()->to_json_string());
    ASSERT_FALSE(service->has_error()) << service->last_error()->out();
    EXPECT_EQ(service->last_success_message(), "Entity updated into DB successfully");

    service->delete_entity(key);
    EXPECT_FALSE(service->has_error());
    service->load_from_primary_key(key);
    EXPECT_TRUE(service->has_error());
}

INSTANTIATE_TEST_SUITE_P(ServiceTypes, RoutedTypesTest, ::testing::ValuesIn(service_entity_types()),
                         [](const ::testing::TestParamInfo<ROUTED_ENTITY_TYPE>& param_info) {
                             return std::string(param_info.param.type->class_name());
                         });

}  // namespace
}  // namespace ewf
