*! version 1.0.0  17dec2026
* Empties the dataset in memory with its value labels.
program define clear
	version 10
	syntax
	drop _all
	_label drop _all
end
