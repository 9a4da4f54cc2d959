* set trace: begin and end dividers, "-" for stored lines, "=" for expanded ones, indentation
program define tin
  display "in `1'"
end
program define tout
  local w "x"
  tin `w'
  if 0 {
    display "skipped"
  }
end
set trace on
tout
set traceindent off
set tracenumber on
tout
set traceexpand off
set tracesep off
tout
set trace off
tout
