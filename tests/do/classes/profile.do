* Program profiling charges each program's own time and calls to the __profile object
local d : env NEXUM_TESTDIR
quietly cd "`d'"
program inner
display "inner"
end
program outer
inner
inner
end
.__profile = .null.new
set profiling on
outer
outer
set profiling off
assert `.__profile.outer.Pouter.n' == 2
assert `.__profile.inner.Pinner.n' == 4
assert `.__profile.inner.Pinner.t' >= 0
