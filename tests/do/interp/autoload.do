* ado-files along the ado path: found, loaded quietly, run; owners; errors; which; discard
shell mkdir -p ado/h
shell printf '*! version 1.2.0  hiado: a test command\nprogram define hiado\n  display "hi from ado: \1400\047"\n  helper\nend\nprogram define helper\n  display "helper of hiado"\nend\n' > ado/h/hiado.ado
shell printf 'program define other\n  display "other"\nend\n' > ado/wrongname.ado
shell printf 'display "loading is quiet"\nprogram define failing\n  display 1\nend\nnosuchcmd_inside\n' > ado/failing.ado
global S_ADO `"nosuchfolder;"ado""'
hiado one two
hiado again
helper
program list hiado
program dir
wrongname
other
failing
failing
which hiado
which hiado.ado
which nosuchthing
which hiado.txt
which display, all
nosuchthing
}
discard
program dir
shell printf '{veml}\n{* *! version 2.0 of the help}\n{title:Hiado}\nplain {bf:bold} text\n' > ado/h/hiado.nxhlp
which hiado.nxhlp
which hiado.class
shell printf '{title:T}\nplain {bf:bold} {hline 5}\n' > page.veml
type page.veml
type page.veml, asis
