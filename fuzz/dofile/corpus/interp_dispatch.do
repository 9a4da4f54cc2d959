* minimum abbreviations, prefixes and the deprecated touch
capture foo
qui foo
touch
quietly touch
noisily touch
capture: touch

   * an indented comment
aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa
Display 1
}
push first pushed line
#review 3
#foo
#delimit ;
