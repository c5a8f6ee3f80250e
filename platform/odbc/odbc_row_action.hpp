#pragma once
// What a selection does with its rows: start() once before the first row, execute() per row
// (the row is the selection's cursor()).
namespace ewf {

class ODBC_ROW_ACTION {
  public:
    virtual ~ODBC_ROW_ACTION() = default;
    virtual void start() = 0;
    virtual void execute() = 0;

  protected:
    ODBC_ROW_ACTION() = default;
    ODBC_ROW_ACTION(const ODBC_ROW_ACTION&) = default;
    ODBC_ROW_ACTION& operator=(const ODBC_ROW_ACTION&) = default;
};

}  // namespace ewf
