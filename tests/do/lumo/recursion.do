* A recursion past the stack: the traceback shows its first and last few callers and how many
* lie between them; a short one shows them all.
lumo
real scalar deep(real n) return(deep(n + 1))
deep(1)
real scalar eight(real n) return(n > 7 ? sqrt("a") : eight(n + 1))
eight(1)
end
