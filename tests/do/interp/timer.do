* Interval timers: starts are counted once per on, a timer never started reports nothing.
timer clear
timer on 1
timer on 1
timer off 1
timer off 2
timer list 2
display r(t2) == . & r(nt2) == .
quietly timer list
display r(nt1)
display r(t1) >= 0 & r(t1) < 100
timer on 3
timer off 3
timer on 3
timer off 3
quietly timer list 3
display r(nt3)
timer clear 3
quietly timer list
display r(nt3) == . & r(nt1) == 1
timer clear
quietly timer list
display r(nt1) == .
timer on 101
timer on 0
timer on
timer off
timer on 1.5
timer on 1 2
timer bogus
timer list x
timer
