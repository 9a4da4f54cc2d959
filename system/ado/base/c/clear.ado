*! version 1.0.0  17dec2026
* Empties the dataset in memory with its value labels.
program define clear
	version 10
	if trim(`"`0'"') != "" {
		* clear all, the first line of many do-files, is not one of this clear's forms
		di as err "{cmd:clear} takes nothing here; type {cmd:clear} alone to empty the data in memory"
	}
	syntax
	drop _all
	_label drop _all
end
