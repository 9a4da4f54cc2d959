* debug: the usage paragraph, a word that names no section, and the Lumo section with no
* Lumo object in memory.
debug
debug nosuch
debug lumo
* Sections whose content does not depend on the machine or the session.
debug sizes
debug obstest
debug term
debug class
debug class, top sum type(2)
capture noisily debug class, bogus
* The other sections run and return 0; their numbers are addresses and counters.
foreach w in basics memory map os retvals all {
    capture quietly debug `w'
    assert _rc == 0
}
