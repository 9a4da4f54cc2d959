* A program named by a built-in's word or an abbreviation of one is defined with a note:
* the built-in runs when the word is typed
program define an
  display "my an"
end
program define cl
  display "my cl"
end
program define pr
  display "my pr"
end
program define summarize
  display "my summarize"
end
program dir
* no note for other names, or quietly
program define myreg
  display "mine"
end
quietly {
  program define gen
    display "my gen"
  end
}
* a member program is no command
class zz {
  double n = 1
}
program define zz.gen
  display "zz gen"
end
