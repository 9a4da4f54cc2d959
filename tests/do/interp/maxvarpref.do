* The maxvar preference sizes the variable tables for the whole run: c(maxvar), query memory and
* the variables a dataset really holds agree, and set maxvar stays refused. A preference outside
* 2048..32767 (the sort list holds 16-bit variable numbers) leaves the default.
local bin : environment NEXUM_BIN
local dir : environment NEXUM_TESTDIR
local prefs "config/Nexum 10 Preferences/Default Preferences"
shell "`bin'" -q < "`dir'/maxvarpref_check.txt"
shell mkdir -p "config/Nexum 10 Preferences"
foreach v in 5000 1000 40000 {
    shell printf "mem_bk_w maxvar `v'\\n" > "`prefs'"
    shell "`bin'" -q < "`dir'/maxvarpref_check.txt"
}
