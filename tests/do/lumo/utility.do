* lumo_memory after lumo_clear and one scalar
lumo_clear
lumo: x = 1
lumo_memory
return list
display r(Nm), r(Mm), r(Moh), r(Mtotal), r(Ntotal)
lumo_memory extra
* lumo_drop
lumo_drop x
lumo_drop x
lumo_drop
lumo_drop nosuch()
lumo_drop 1x
lumo_drop f)
lumo_drop x, detail
* lumo_rename
lumo: x = 1; y = 2
lumo_rename x y
lumo_rename nosuch z
lumo_rename x z
lumo: z
lumo_rename z
lumo_rename z w extra
lumo: function f() return(1)
lumo_rename f() g()
lumo: g()
lumo_rename g() g
lumo_rename g() y()
lumo: function y() return(2)
lumo_rename g() y()
* lumo_which
lumo_which sum
lumo_which sum()
lumo_which nosuchfn
lumo_which
lumo_which sum extra
* lumo_describe
lumo: a = (1, 2); b = (1 \ 2); c = (1, 2 \ 3, 4); s = "text"
lumo: function h() return(1)
lumo_describe
lumo_describe a*, linkcount
lumo_describe *()
lumo_describe c y(), all
lumo_describe nosuch
lumo_describe, badopt
lumo_describe a, detail
* lumo_clear takes everything at the prompt
lumo_clear extra
lumo_clear
lumo_describe
lumo_memory
display r(Ntotal)
* the preprocessor's words run the same commands
lumo
q = 5
# memory
# drop q
# drop q
# which sum
# rename q
end
* a dropped matrix that a pointer still holds lives on unnamed
lumo: v = 7; pv = &v
lumo_drop v
lumo: *pv
lumo_describe
lumo_drop pv
lumo_memory
display r(Ntotal)
