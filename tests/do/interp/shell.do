* the shell escape shows the command's output; winexec reports a program it cannot start
shell echo hello from the shell
! printf 'a{b}c\n'
global S_SHELL /bin/sh
!echo $0
macro drop S_SHELL
capture shell
display _rc
capture !! ls
display _rc
capture winexec /nonexistent/program/xyz
display _rc
winexec true
capture shell exit 3
display _rc
