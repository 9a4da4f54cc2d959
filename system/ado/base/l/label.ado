*! version 1.0.0  17dec2026
program define label
	version 10
	_label `macval(0)'
end
