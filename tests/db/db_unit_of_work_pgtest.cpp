// A request's writes as one unit of work on the process's connection: stored whole by a commit
// that succeeds, not at all otherwise, with nothing left open for the pool.
#include "persistence/connection/db_unit_of_work.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "base/app_configuration.hpp"
#include "persistence/connection/db_connection.hpp"
#include "platform/odbc/odbc_application.hpp"
#include "platform/odbc/odbc_change.hpp"
#include "platform/odbc/odbc_selection.hpp"
#include "platform/odbc/odbc_session.hpp"
#include "platform/odbc/odbc_session_control.hpp"
#include "support/contract_expect.hpp"
#include "support/odbc_test_env.hpp"
#include "support/sql_probe.hpp"
#include "support/test_unit_of_work.hpp"

namespace ewf {
namespace {

const std::string table = "test.unit_of_work_probe";

class DbUnitOfWorkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        outside_application_ = test::make_odbc_test_application(ODBC_CONNECTION_POOLING::unpooled);
        outside_ = std::make_unique<ODBC_SESSION_CONTROL>(outside_application_->session());
        outside_->connect();
        ASSERT_TRUE(outside_->status().is_ok()) << outside_->status().error_message();
        outside_run("DROP TABLE IF EXISTS " + table + "; CREATE TABLE " + table + " (n integer NOT NULL)");
    }
    void TearDown() override { outside_run("DROP TABLE IF EXISTS " + table + " CASCADE"); }

    static DB_CONNECTION& connection() { return APP_CONFIGURATION::app_instance().db_connection(); }
    void write(const std::string& statement) { test::SQL_PROBE(connection()).update(statement); }

    // Run and read by a session of its own, committing each statement: what others see.
    void outside_run(const std::string& statement) {
        ODBC_CHANGE change(outside_->session());
        change.modify(statement);
        EXPECT_TRUE(change.status().is_ok()) << change.status().error_message();
    }
    std::string stored() {
        ODBC_SELECTION selection(outside_->session());
        test::ODBC_ROW_COLLECTOR collector(selection);
        selection.set_action(collector);
        selection.query("SELECT string_agg(n::text, ',' ORDER BY n) FROM " + table);
        selection.load_result();
        EXPECT_EQ(collector.rows.size(), 1u) << selection.status().error_message();
        if (collector.rows.size() != 1 || !collector.rows.front().value(1)) return "";
        return std::get<ODBC_TEXT>(*collector.rows.front().value(1)).text;
    }

    std::unique_ptr<ODBC_APPLICATION> outside_application_;
    std::unique_ptr<ODBC_SESSION_CONTROL> outside_;
};

TEST_F(DbUnitOfWorkTest, ACommitStoresEveryWriteAtOnce) {
    DB_UNIT_OF_WORK work(connection());
    EXPECT_FALSE(work.has_writes());
    write("INSERT INTO " + table + " VALUES (1)");
    write("INSERT INTO " + table + " VALUES (2)");
    EXPECT_TRUE(work.has_writes());
    EXPECT_EQ(stored(), "");
    EXPECT_EQ(work.commit(), std::nullopt);
    EXPECT_FALSE(work.has_writes());
    EXPECT_EQ(stored(), "1,2");
}

// No savepoint per statement: the statements before a failure go with it, and the commit says
// so instead of storing the rest.
TEST_F(DbUnitOfWorkTest, AStatementThatFailsFailsTheWholeUnitOfWork) {
    DB_UNIT_OF_WORK work(connection());
    write("INSERT INTO " + table + " VALUES (1)");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(test::violated_tag([&] { write("INSERT INTO " + table + " VALUES (NULL)"); }),
              "base_update_is_ok_not_ok");
    // The server ignores what follows until the transaction ends.
    test::SQL_PROBE after(connection());
    EXPECT_EQ(test::violated_tag([&] { after.update("INSERT INTO " + table + " VALUES (3)"); }),
              "base_update_is_ok_not_ok");
    ::testing::internal::GetCapturedStderr();
    EXPECT_NE(after.last_error()->message().find("25P02"), std::string::npos)
        << after.last_error()->message();
    EXPECT_FALSE(work.is_conflict());
    const std::optional<WSF_UNIT_OF_WORK::FAILURE> failure = work.commit();
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->what, WSF_UNIT_OF_WORK::FAILURE::kind::refused);
    EXPECT_NE(failure->reason.find("23502"), std::string::npos) << failure->reason;  // the first failure
    EXPECT_EQ(stored(), "");
    // The connection is usable again.
    write("INSERT INTO " + table + " VALUES (4)");
    EXPECT_EQ(work.commit(), std::nullopt);
    EXPECT_EQ(stored(), "4");
}

// A check that the database makes only at the commit (as a full disk or a lost link would fail it).
TEST_F(DbUnitOfWorkTest, ACommitThatTheDatabaseRefusesStoresNothingAndSaysWhy) {
    outside_run(
        "CREATE FUNCTION test.refuse_probe() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION "
        "'refused at commit'; END $$; CREATE CONSTRAINT TRIGGER refused AFTER INSERT ON " +
        table + " DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION test.refuse_probe()");
    DB_UNIT_OF_WORK work(connection());
    write("INSERT INTO " + table + " VALUES (1)");
    const std::optional<WSF_UNIT_OF_WORK::FAILURE> failure = work.commit();
    outside_run("DROP FUNCTION test.refuse_probe() CASCADE");
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->what, WSF_UNIT_OF_WORK::FAILURE::kind::refused);
    EXPECT_NE(failure->reason.find("refused at commit"), std::string::npos) << failure->reason;
    EXPECT_FALSE(work.has_writes());
    EXPECT_EQ(stored(), "");
}

// Discarded, or left open by whoever ends the request, or by a process that ends: not stored,
// and the pool hands the connection out again committing each statement.
TEST_F(DbUnitOfWorkTest, WhatNobodyCommitsIsRolledBackAndThePoolGetsTheConnectionBackInAutocommit) {
    {
        DB_UNIT_OF_WORK work(connection());
        write("INSERT INTO " + table + " VALUES (1)");
        work.discard();
        EXPECT_FALSE(work.has_writes());
        write("INSERT INTO " + table + " VALUES (2)");
    }  // left open
    {
        DB_UNIT_OF_WORK work(connection());
        write("INSERT INTO " + table + " VALUES (3)");
        connection().disconnect();
    }
    EXPECT_EQ(stored(), "");
    DB_CONNECTION& again = APP_CONFIGURATION::app_instance().db_connection();
    ODBC_CHANGE unheld(again.session());
    unheld.modify("INSERT INTO " + table + " VALUES (5)");
    EXPECT_TRUE(unheld.status().is_ok()) << unheld.status().error_message();
    EXPECT_EQ(stored(), "5");

    // A session that ends with a transaction open (a process that exits) rolls it back.
    {
        auto ending = std::make_shared<ODBC_SESSION>(
            test::odbc_test_variable("EWF_TEST_DSN"), test::odbc_test_variable("EWF_TEST_DB_USER"),
            ODBC_SECRET(test::odbc_test_variable("EWF_TEST_DB_PASSWORD")), ODBC_CONNECTION_POOLING::unpooled);
        ending->connect();
        ASSERT_TRUE(ending->status().is_ok()) << ending->status().error_message();
        ending->begin_transaction();
        ODBC_CHANGE held(ending);
        held.modify("INSERT INTO " + table + " VALUES (6)");
        EXPECT_TRUE(held.status().is_ok()) << held.status().error_message();
    }
    EXPECT_EQ(stored(), "5");
}

TEST_F(DbUnitOfWorkTest, AWriteNeedsItsOneUnitOfWork) {
    EXPECT_EQ(test::violated_tag([&] { write("INSERT INTO " + table + " VALUES (1)"); }),
              "unit_of_work_attached");
    DB_UNIT_OF_WORK work(connection());
    EXPECT_EQ(test::violated_tag([&] { DB_UNIT_OF_WORK second(connection()); }), "no_other_unit_of_work");
    EXPECT_EQ(stored(), "");
}

}  // namespace
}  // namespace ewf
