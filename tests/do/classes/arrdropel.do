* Arrdropel drops the element its path names; after an array's own name it is refused
class box {
    double n = 1
    array items = {"a", "b", "c"}
}
program define box.drop2
    .items[2].Arrdropel
end
program define box.wrong
    .items.Arrdropel 2
end
.b = .box.new
* the element form, for a member array, from a member program and at the top level
.b.items[3].Arrdropel
display "`.b.items.arrnels' `.b.items[1]' `.b.items[2]'"
.b.drop2
display "`.b.items.arrnels' `.b.items[1]'"
.x = {4, 5, 6}
.x[1].Arrdropel
display "`.x.arrnels' `.x[2]' `.x[3]'"
* an element that is itself an array
.x[4] = {7, 8}
.x[4][2].Arrdropel
display "`.x[4].arrnels' `.x[4][1]' `.x.arrnels'"
* the array's name: refused with the form to type, and nothing is dropped
.b = .box.new
capture noisily .b.items.Arrdropel 2
display _rc " `.b.items.arrnels' `.b.n'"
capture noisily .b.items.Arrdropel
capture noisily .b.wrong
capture noisily .x.Arrdropel 1
display _rc " `.x.arrnels'"
* a member or an object that is no array
capture noisily .b.n.Arrdropel
display _rc " `.b.n'"
.y = 5
capture noisily .y.Arrdropel
display _rc
