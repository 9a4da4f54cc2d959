*! version 1.0.0  16dec2026
program define help
	version 10
	chelp `0'
end
