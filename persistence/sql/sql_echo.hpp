#pragma once
// A statement as a log line repeats it. Its text literals hold client values, which may be of any
// length; the rest is the program's own text, kept whole so that the line still shows the
// statement that was sent.
#include <string>
#include <string_view>

namespace ewf {

// `sql` with the content of each text literal ('...', a quote written twice inside) cut as
// bounded_echo cuts client text; an unterminated literal runs to the end.
std::string sql_echo(std::string_view sql);

}  // namespace ewf
