# ODBC driver and data source files of our own, used through ODBCSYSINI/ODBCINI.
# shellcheck shell=bash

# odbc_write DIR DSN PORT DATABASE: writes DIR/odbcinst.ini and DIR/odbc.ini.
odbc_write() {
  local dir=$1 dsn=$2 port=$3 db=$4
  mkdir -p "$dir"
  # Pooling hands a disconnected session back for the next connect; CommLog off, or every
  # process grows a log file in the temp directory.
  cat >"$dir/odbcinst.ini" <<INI
[ODBC]
Pooling = Yes

[PostgreSQL Unicode]
Description = PostgreSQL ODBC driver (Unicode)
Driver = /usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so
CPTimeout = 120
CommLog = 0
Debug = 0
INI
  # ConnSettings runs once per physical connection (the service's own connection string says the
  # same): quote doubling protects literals only while standard_conforming_strings is on.
  cat >"$dir/odbc.ini" <<INI
[$dsn]
Driver = PostgreSQL Unicode
Servername = 127.0.0.1
Port = $port
Database = $db
ConnSettings = SET standard_conforming_strings TO on
CommLog = 0
Debug = 0
INI
}

odbc_env() {
  local dir=$1
  export ODBCSYSINI=$dir ODBCINI=$dir/odbc.ini
}
