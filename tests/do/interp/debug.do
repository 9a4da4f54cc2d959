* debug: the usage paragraph, a word that names no section, and the Lumo section with no
* Lumo object in memory.
debug
debug nosuch
debug lumo
capture noisily debug basics
