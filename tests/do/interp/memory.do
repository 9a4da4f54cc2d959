* Sizing the data area keeps every named object; with data in memory it is refused.
global g hello
local l world
set memory 50m
display "$g `l'"
set memory 10
set memory 102400b
set memory - 1g
set memory + 10m
set memory 1m
set memory 50x
set memory
set memory 0m
set memory 1.5m
set memory 2m, perm
set memory 2m, bogus
set matsize 5
set matsize 801
set matsize 800
set matsize 100
set maxvar 5000
set maxobs 1000
set old_maxvar 100 maxobs 2000
set maxobs 1000 bogus 5
set maxobs 1000 width x
set obs 5
set memory 5m
set maxobs 100 old_maxvar 10
display "$g `l'"
