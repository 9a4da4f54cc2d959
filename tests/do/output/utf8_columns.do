* Tables pad and cut text by the columns it takes: accented letters
* (2 bytes, 1 column), East Asian ones (2 columns), a combining accent
* (none) and a Latin-1 byte (1 column, as 8-bit data always were).
clear
input str12 city n
"Zürich" 1
"Genève" 2
"Bern" 3
"日本" 4
"Café" 5
"東京都" 6
end
set obs 7
replace city = "Malm" + char(246) in 7
replace n = 7 in 7
assert strlen(city[1]) == 7 & strlen(city[4]) == 6 & strlen(city[5]) == 6
label define towns 1 "Zürich" 2 "Genève" 3 "Bern" 4 "日本" 5 "Café" 6 "東京都"
label values n towns
generate Bevölkerung2020 = 100 * _n
generate Bevölkerung2021 = 101 * _n
label variable city "Stadt, ville, 都市"
list
list city, string(3)
list n Bevölkerung2020 Bevölkerung2021, abbreviate(8) separator(0)
tabulate city
tabulate n
tabulate city n if n < 3
describe
summarize Bevölkerung2020 Bevölkerung2021
tabdisp city, cell(Bevölkerung2020)
