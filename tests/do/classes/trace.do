* set trace shows each line of a class body once: typed, from a do-file, from a program
local d : env NEXUM_TESTDIR
set trace on
class tr1 {
  double x = 1
  string s = "a"
}, inherit()
class tr2 { double y }
program define mkcls
  class tr3 {
    double z
  }
end
mkcls
do "`d'/trbody.txt"
set trace off
class tr4 {
double w
}
