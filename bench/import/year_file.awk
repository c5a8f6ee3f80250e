# Writes a year of 15-minute three-phase meter rows (35,040 rows from 2019-01-01 00:00:00 UTC, or
# with -v rows=N that many),
# or, with -v statements=LABEL, the INSERT statements that importing that file into measuring
# point 1 sends, in the order the service sends them (charge, then tension, then current
# readings),
# or, with -v platform=1, the same rows as a platform export: nine lines before the data, then
# the time to the minute in column 1 and whole watts (the total charge) in column 11.
# The values are binary fractions, so that the service's 32-bit arithmetic and "%g" texts give
# exactly the figures written here.
#   awk -f year_file.awk                      > year.csv
#   awk -v statements="LABEL" -f year_file.awk > statements.sql
#   awk -v platform=1 -v rows=N -f year_file.awk > platform.csv
function two(n) { return (n < 10 ? "0" : "") n }
# The civil date of a day counted from 1970-01-01.
function civil(days,    era, doe, yoe, doy, mp, d, m, y) {
  days += 719468
  era = int(days / 146097)
  doe = days - era * 146097
  yoe = int((doe - int(doe / 1460) + int(doe / 36524) - int(doe / 146096)) / 365)
  y = yoe + era * 400
  doy = doe - (365 * yoe + int(yoe / 4) - int(yoe / 100))
  mp = int((5 * doy + 2) / 153)
  d = doy - int((153 * mp + 2) / 5) + 1
  m = mp < 10 ? mp + 3 : mp - 9
  return (m <= 2 ? y + 1 : y) "-" two(m) "-" two(d)
}
function instant(row, separator,    minutes) {
  minutes = row * 15
  return civil(17897 + int(minutes / 1440)) separator two(int(minutes % 1440 / 60)) ":" two(minutes % 60) ":00"
}
function current(row, phase) { return (80 + (row + 7 * phase) % 96) / 8 }
function kilowatts(row, phase) { return (8 + (row + 5 * phase) % 64) / 8 }
function tension(row, phase) { return 230 + ((row + 3 * phase) % 16) / 4 }
function insert(table, value, row, phase_index) {
  printf "INSERT INTO %s\n\t(id, name, value, timestamp, measuring_point_id, an_index_id)\nVALUES\n\t(DEFAULT, '%s', %s, '%s', 1, %d)\nON CONFLICT DO NOTHING;\n", table, statements, value, instant(row, " "), phase_index
}
BEGIN {
  if (rows == "") rows = 35040
  if (platform != "") {
    for (line = 1; line <= 9; line++) print "export line " line
    for (r = 0; r < rows; r++)
      printf "%s,a,b,c,d,e,f,g,h,note,%d,z\n", substr(instant(r, " "), 1, 16), kilowatts(r, 0) * 1000
    exit
  }
  if (statements == "") {
    print "Timestamp,I1,I2,I3,In,P1,P2,P3,P,V1,V2,V3"
    for (r = 0; r < rows; r++) {
      printf "%sZ,%g,%g,%g,%g,%g,%g,%g,%g,%g,%g,%g\n", instant(r, "T"), current(r, 1), current(r, 2), current(r, 3),
        current(r, 0), kilowatts(r, 1), kilowatts(r, 2), kilowatts(r, 3), kilowatts(r, 0), tension(r, 1),
        tension(r, 2), tension(r, 3)
    }
    exit
  }
  # Indexes: "Line 1" 2, "Line 2" 3, "Line 3" 4, "Neutral" 5 (phase 0).
  for (r = 0; r < rows; r++) for (p = 1; p <= 4; p++) insert("charge_unit", kilowatts(r, p % 4) * 1000, r, p % 4 == 0 ? 5 : p + 1)
  for (r = 0; r < rows; r++) for (p = 1; p <= 3; p++) insert("tension_unit", tension(r, p), r, p + 1)
  for (r = 0; r < rows; r++) for (p = 1; p <= 4; p++) insert("current_unit", current(r, p % 4), r, p % 4 == 0 ? 5 : p + 1)
}
