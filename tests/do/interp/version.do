* version: show, set, run one command under another version, refuse bad numbers
version
version 8.2: version
version
version 7
version
version 10.1
version 7, missing
version
version 10.1
version 11
version 123.1
version 8.25
version
version 8, foo
version 10.1
* a later update of this release, born(), and a program run under its caller's version
version 10.2
version 10, born(10 Jun 2010)
version
version 9, born(1jan2000): version
version 10, born(11 Jun 2010)
version 10, born(31 Feb 2010)
version 10.1, born(1 Jan 2030): display "not run"
version 10, missing born(2 jan 2009)
version 10, bo(1 jan 2000)
version 10.1
program define showver
  version
  display c(version)
end
showver
version 8
showver
version 10
