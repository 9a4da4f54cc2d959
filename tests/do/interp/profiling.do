* program profiling charges each program; without the profiling object the charge fails with its message
program define p1
display 1
end
set profiling on
p1
set profiling off
p1
