* replay() is 1 when a program was called with nothing, blanks
* or only options: it then shows its last results again.
program define showreplay
    display `"[`0'] "' replay()
end
showreplay
showreplay    
showreplay , level(90)
showreplay   ,level(90)
showreplay y x
showreplay y x, level(90)
showreplay if x > 1
showreplay "," 
program define refit
    if replay() {
        display "replaying"
        exit
    }
    display "fitting `0'"
end
refit
refit y x
* The program's own arguments count, not those of its caller.
program define outer
    refit
    showreplay `0'
end
outer a b
