*! version 1.0.0  17dec2026
program define describe
	version 10
	_describe `macval(0)'
end
