* view: help and search pages rendered into the console's Viewer
global S_ADO "."
! printf '{veml}\n{title:Pages}\n{p 4 4}Shown in the {help view:Viewer}.{p_end}\n' > pages.nxhlp
! printf '.e [U] pages\n.t Viewer pages\n.k viewer page\n\n' > user.key
view help pages
view help nosuch
view search viewer
view search nothing here
display "back in the Results window"
