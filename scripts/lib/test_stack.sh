# The test stack's database: a throwaway cluster with the "test" schema and its ODBC data
# source, exported in the EWF_TEST_* variables that tests and benchmarks read.
# shellcheck shell=bash

# test_stack_start DIR: starts the cluster in DIR/pg on a free low port; stop it with
# pg_stop DIR/pg. (A second argument, once the first port to try, is no longer needed.)
test_stack_start() {
  local dir=$1
  pg_start_with_database "$dir/pg" ewf_test ewf
  pg_load_schema "$dir/pg" "$PG_PORT" ewf_test ewf test
  odbc_write "$dir/odbc" EWF_TEST "$PG_PORT" ewf_test
  odbc_env "$dir/odbc"
  export EWF_TEST_STACK=$dir EWF_TEST_DSN=EWF_TEST EWF_TEST_DB_USER=ewf EWF_TEST_DB_PASSWORD=$DB_PASSWORD
  export EWF_TEST_PG_HOST=$dir/pg EWF_TEST_PG_PORT=$PG_PORT EWF_TEST_DB_NAME=ewf_test
}
