// A minimal FastCGI responder for bench/run_rest.sh: the floor the service's own work is compared with.
//   reference_fcgi fixed  answers the company JSON without a database (nginx + FastCGI alone)
//   reference_fcgi db     keeps one ODBC connection for the process and sends the statements of one
//                         request each time (SET search_path, the one-row SELECT)
// It listens on fd 0, as spawn-fcgi hands it over. The db mode reads BENCH_DSN, BENCH_DB_USER,
// BENCH_DB_PASSWORD and BENCH_SCHEMA from its environment.
#include <fcgiapp.h>
#include <sql.h>
#include <sqlext.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

bool ok(SQLRETURN code) {
    return code == SQL_SUCCESS || code == SQL_SUCCESS_WITH_INFO;
}

std::string diagnostic(SQLSMALLINT type, SQLHANDLE handle) {
    SQLCHAR state[6] = {};
    SQLCHAR text[512] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    if (!ok(SQLGetDiagRec(type, handle, 1, state, &native, text, sizeof text, &length)))
        return "no diagnostic";
    return std::string(reinterpret_cast<char*>(state)) + " " + reinterpret_cast<char*>(text);
}

struct DATABASE {
    SQLHENV environment = SQL_NULL_HENV;
    SQLHDBC connection = SQL_NULL_HDBC;
    SQLHSTMT statement = SQL_NULL_HSTMT;
    std::string schema_statement;

    bool open() {
        schema_statement = "SET search_path TO " + env("BENCH_SCHEMA") + ";";
        std::string dsn = env("BENCH_DSN"), user = env("BENCH_DB_USER"), password = env("BENCH_DB_PASSWORD");
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment);
        SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection);
        if (!ok(SQLConnect(connection, reinterpret_cast<SQLCHAR*>(dsn.data()), SQL_NTS,
                           reinterpret_cast<SQLCHAR*>(user.data()), SQL_NTS,
                           reinterpret_cast<SQLCHAR*>(password.data()), SQL_NTS))) {
            std::fprintf(stderr, "connect: %s\n", diagnostic(SQL_HANDLE_DBC, connection).c_str());
            return false;
        }
        return ok(SQLAllocHandle(SQL_HANDLE_STMT, connection, &statement));
    }

    bool run(const std::string& text) {
        SQLFreeStmt(statement, SQL_CLOSE);
        return ok(
            SQLExecDirect(statement, reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.c_str())), SQL_NTS));
    }

    // The company row as the service writes it, or an empty text on failure.
    std::string company(long id) {
        if (!run(schema_statement)) return "";
        if (!run("SELECT * FROM ONLY test_company WHERE id = " + std::to_string(id))) return "";
        if (!ok(SQLFetch(statement))) return "";
        char key[32] = {}, name[256] = {};
        SQLLEN key_length = 0, name_length = 0;
        SQLGetData(statement, 1, SQL_C_CHAR, key, sizeof key, &key_length);
        SQLGetData(statement, 2, SQL_C_CHAR, name, sizeof name, &name_length);
        std::string body = R"({"content" : {"id":)";
        body += key;
        body += R"(,"name":")";
        for (const char* c = name; *c != '\0'; ++c) {
            if (*c == '"' || *c == '\\') body += '\\';
            body += *c;
        }
        body += R"("} })";
        return body;
    }
};

void answer(FCGX_Stream* out, int status, const std::string& body) {
    std::string head = status == 200 ? "Status: 200 OK\r\n" : "Status: 500 Internal Server Error\r\n";
    head += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    FCGX_PutStr(head.data(), static_cast<int>(head.size()), out);
    FCGX_PutStr(body.data(), static_cast<int>(body.size()), out);
}

}  // namespace

int main(int argc, char** argv) {
    const bool with_database = argc > 1 && std::strcmp(argv[1], "db") == 0;
    DATABASE database;
    if (with_database && !database.open()) return 1;
    if (FCGX_Init() != 0) return 1;
    FCGX_Request request;
    if (FCGX_InitRequest(&request, 0, 0) != 0) return 1;
    while (FCGX_Accept_r(&request) >= 0) {
        if (with_database) {
            // The key is the last path segment: /test_company/1.
            const char* path = FCGX_GetParam("PATH_INFO", request.envp);
            const char* slash = path != nullptr ? std::strrchr(path, '/') : nullptr;
            std::string body = database.company(slash != nullptr ? std::atol(slash + 1) : 0);
            answer(request.out, body.empty() ? 500 : 200, body);
        } else {
            answer(request.out, 200, R"({"content" : {"id":1,"name":"ACME"} })");
        }
        FCGX_Finish_r(&request);
    }
    return 0;
}
