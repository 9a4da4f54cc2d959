* program drop and list name a word that is no program as typed.
program define pdone
    display "one"
end
capture noisily program drop pd*
capture noisily program drop pdone pd?
capture noisily program list pd~
capture noisily program drop pd-x
pdone
program drop pdone
capture pdone
display _rc
