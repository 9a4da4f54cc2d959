* program dir lists the Lumo functions loaded with an ado-file after its program, as many as
* lumo_memory counts as ado functions; dropping the program takes them along.
file open h using pdfoo.ado, write replace
file write h "program define pdfoo" _n "  lumo: pdbar()" _n "end" _n "lumo:" _n
file write h "void function pdbar()" _n "{" _n `"  printf("hi\n")"' _n "}" _n
file write h "real scalar function pdbaz(real scalar x)" _n "{" _n "  return(x+1)" _n "}" _n "end" _n
file close h
pdfoo
program dir
lumo_memory
display r(Nf_ado)
program drop pdfoo
program dir
lumo_memory
display r(Nf_ado)
