* memory under quietly prints nothing and leaves its r() results
quietly memory
display r(size_ptr) " " r(k) " " r(width) " " r(w_cur) " " r(N_cur) " " r(N_curmax)
display r(M_total) " " r(M_data) " " r(M_dyn) " " r(n_repart) " " r(n_shift)
_repart width 100
quietly memory
display r(w_cur) " " r(k_cur) " " r(n_repart) " " r(N_cur)
