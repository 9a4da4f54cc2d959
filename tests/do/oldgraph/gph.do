* gph: drawing on the old page from programs, its return codes and the results of the variable forms.
version 7
capture gph open
assert _rc == 198
capture gph line 0 0 1 1
assert _rc == 801
clear
input y x s
1000 1000 1
2000 2000 2
. 3000 3
4000 4000 4
end
gen str5 t = "ab"
program define g1
  version 7
  gph open, saving(g1)
  gph line 0 0 32000 32000
  gph text 100 200 0 0 hello
  gph close
end
g1
file open fh using g1.gph, read binary
foreach want in 129 132 8 2 {
  file read fh %1bu b
  assert b == `want'
}
file close fh
* A failing subcommand closes the graph, whatever it was.
program define g2
  version 7
  gph open
  capture gph pen 10
  assert _rc == 804
  capture gph line 1 1 2 2
  assert _rc == 801
  gph open
  capture gph clear 10 10 5 20
  assert _rc == 803
  gph open
  capture gph open
  assert _rc == 198
  gph open
  capture gph frob
  assert _rc == 198
  * Each failure gives its subcommand's code and leaves the graph closed.
  gph open
  capture gph line 0 0 32001 0
  assert _rc == 807
  capture gph line 1 1 2 2
  assert _rc == 801
  gph open
  capture gph line 0 0 1
  assert _rc == 807
  capture gph line 1 1 2 2
  assert _rc == 801
  gph open
  capture gph box 0 0 1 1 5
  assert _rc == 811
  capture gph line 1 1 2 2
  assert _rc == 801
  gph open
  capture gph point 1 1 1 8
  assert _rc == 812
  capture gph line 1 1 2 2
  assert _rc == 801
  gph open
  capture gph font -1 2
  assert _rc == 815
  capture gph line 1 1 2 2
  assert _rc == 801
  gph open
  capture gph arc 1 1 1 40000 32768 0
  assert _rc == 814
  capture gph line 1 1 2 2
  assert _rc == 801
  gph open
  capture gph text 32001 1 0 0 x
  assert _rc == 805
  capture gph line 1 1 2 2
  assert _rc == 801
  gph open
  capture gph clear 1 1 1 .
  assert _rc == 803
  capture gph line 1 1 2 2
  assert _rc == 801
  gph open
  capture gph vline y
  assert _rc == 808
  capture gph line 1 1 2 2
  assert _rc == 801
  gph open
  capture gph vseg y x y
  assert _rc == 810
  capture gph line 1 1 2 2
  assert _rc == 801
  gph open
  gph vline y x
  assert r(N) == 2 & r(nobs1) == 1 & r(nobs2) == 4
  assert _result(1) == 1 & _result(2) == 4 & _result(3) == 2
  gph vpoint y x
  assert r(N) == 3
  gph vpoint y x s
  assert r(N) == 3
  gph vpoint y x in 2/4, symbol(3) size(50)
  assert r(N) == 2 & r(nobs1) == 2
  gph vseg y x x y
  assert r(N) == 3
  gph vpoly y x y x y x
  assert r(N) == 6
  gph vpoly y x x y if _n > 1
  assert r(N) == 2 & r(nobs1) == 1
  gph vtext y x t
  assert r(N) == 3
  capture gph vpoint y x s, size(50)
  assert _rc == 813
  gph open
  capture gph vpoint y x s, frob(1)
  assert _rc == 813
  gph open
  capture gph vline y x s
  assert _rc == 808
  gph open
  capture gph vtext y x s
  assert _rc == 806
  gph open
  capture gph vpoly y x s
  assert _rc == 809
  gph open
  gph box 100 100 200 200 1
  gph arc 5000 5000 1000 0 8192 2
  gph point 100 100 200 3
  gph font 800 400
  gph pen 0
  gph clear 0 0 32000 32000
  gph close
end
g2
* A graph a program opens and leaves open is closed when the program ends.
program define g3
  version 7
  gph open
  gph line 1 1 100 100
end
g3
capture gph line 1 1 2 2
assert _rc == 801
