* chelp: help files along the ado path with aliases, redirections and includes
global S_ADO "."
! mkdir -p g o p
! printf '{veml}\n{title:Two-way graphs}\n\n{p 4 4}Plots of two variables.{p_end}\n' > g/graph_twoway.nxhlp
! printf 'gtw\tgraph_twoway\ngt graph\n' > g/ghelp_alias.maint
chelp Graph Twoway
chelp gtw
_findhlpalias gtw
display "`r(name)'"
capture _findhlpalias nosuch
display _rc
capture _findhlpalias a b
display _rc
* old markup, tabs, includes, a last line without a line end
! printf '^Old^ help\na\tb\nINCLUDE help part\nINCLUDE help missing\n@help log@ see\nlost' > o/old.hlp
! printf 'included line\n' > p/part.ihlp
chelp old
* redirections: three are followed, a fourth is not
! printf '.h old\n' > redir1.hlp
! printf '.h redir1' > redir2.hlp
! printf '.h redir2\n' > redir3.hlp
! printf '.h redir3\n' > redir4.hlp
chelp redir1
chelp redir3
chelp redir4
* names: functions, return codes, nothing found
! printf 'square root\n' > f_sqrt.hlp
! printf 'lumo square root\n' > mf_sqrt.hlp
chelp sqrt()
chelp lumo sqrt()
chelp r(198)
chelp nosuch thing
* not found: the name as typed, or where an alias led
chelp %9.2f
chelp c(nosuch)
chelp set nosuch
chelp graph:
chelp gt
* an entry marked inside a paragraph opens at the paragraph
! printf '{veml}\n{title:Pieces}\n\n{p 4 4}\nThe first piece.\n{p_end}\n{p 4 8}\nThe paragraph of the second piece runs on over more than one line of the page, so that\n{marker pieces_b}{cmd:b} stands on its second line.{p_end}\n{p 4 4}\nThe last piece.{p_end}\n' > p/pieces.nxhlp
! printf 'pieces_b pieces\n' > p/phelp_alias.maint
chelp pieces b
* no topic is the topic help
! printf 'help on help\n' > help.hlp
man
* a user's page opened at an entry asked for by name, and at one it lacks
! printf '{veml}\n{title:mycmd -- mine}\n\n{marker options}{...}\n{title:Options}\nsome options\n' > mycmd.nxhlp
chelp mycmd##options
chelp mycmd##nosuch
