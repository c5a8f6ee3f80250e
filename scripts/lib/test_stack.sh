# The test stack's database: a throwaway cluster with the "test" schema and its ODBC data
# source, exported in the EWF_TEST_* variables that tests and benchmarks read.
# shellcheck shell=bash

# test_stack_start DIR: starts the cluster in DIR/pg on a free low port; stop it with
# pg_stop DIR/pg. (A second argument, once the first port to try, is no longer needed.)
test_stack_start() {
  local dir=$1 port="" password
  pg_init "$dir/pg"
  on_low_port port pg_start "$dir/pg" || die "PostgreSQL did not start (see $dir/pg/postgres.log)"
  password=$(random_secret)
  pg_ensure_database "$dir/pg" "$port" ewf_test ewf "$password"
  pg_load_schema "$dir/pg" "$port" ewf_test ewf test
  odbc_write "$dir/odbc" EWF_TEST "$port" ewf_test
  odbc_env "$dir/odbc"
  export EWF_TEST_STACK=$dir EWF_TEST_DSN=EWF_TEST EWF_TEST_DB_USER=ewf EWF_TEST_DB_PASSWORD=$password
  export EWF_TEST_PG_HOST=$dir/pg EWF_TEST_PG_PORT=$port EWF_TEST_DB_NAME=ewf_test
}
