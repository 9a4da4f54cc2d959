* The block loops of generate and replace for a running sum of one variable (sum(x)) and for a
* value the same at every observation (x[_N]/_N, _N, a constant), under by and without, beside
* the same values taken one observation at a time (+ strlen("") keeps a program off the block
* loops and adds nothing) and a running sum written out with subscripts: every storage type of
* the summed variable and of the grouping one (a string too), missing values (which add
* nothing), groups of one observation, groups that end inside a block of observations and
* groups of many blocks, if clauses, in ranges (without by), storage types that replace
* promotes, the records sorted in memory and saved sorted and read back (records read through
* a map that is not the identity are engine/data/gencmd_test.cpp's). Compared as the bits of
* each value (%21x) and by the lines each command shows.
set memory 40m
set obs 6000
generate long id = _n
* k: 300 groups of one, then groups of 37, then groups of 900
generate long k = cond(_n <= 300, _n, cond(_n <= 2000, 300 + floor((_n - 300) / 37), 400 + floor((_n - 2000) / 900)))
generate double x = 1e6 * (mod(_n * 0.6180339887498949, 1) - .5) + mod(_n, 7) * 1e-9
replace x = . if mod(_n, 13) == 0
replace x = .a if mod(_n, 17) == 0
replace x = . in 1/5
generate float xf = x
generate long xl = floor(x / 10)
generate int xi = floor(x / 1000)
generate byte xb = mod(_n, 200) - 100
replace xb = .c if mod(_n, 11) == 0
generate byte gb = cond(k <= 60, k, 61 + mod(k, 39))
generate int gi = k * 50 - 10000
generate long gl = k * 100000
generate float gf = k / 4
generate double gd = k + 0.5
replace gd = . if k > 403
generate str8 gs = "s" + string(k)
program define same
    args a b
    quietly count if string(`a', "%21x") != string(`b', "%21x")
    if r(N) {
        display as error "`a' and `b' differ in " r(N) " observations"
        exit 9
    }
end
program define runsum
    args g
    sort `g' id
    foreach v in x xf xl xi xb {
        by `g': generate double s_`v' = sum(`v')
        by `g': generate double t_`v' = sum(`v') + strlen("")
        same s_`v' t_`v'
    }
    * written out: the first of each group, then each one on the one before
    by `g': generate double w = 0 + cond(x < ., x, 0) if _n == 1
    by `g': replace w = w[_n - 1] + cond(x < ., x, 0) if _n > 1
    same s_x w
    by `g': generate float s_f = sum(x)
    by `g': generate float t_f = sum(x) + strlen("")
    same s_f t_f
    by `g': generate double s_if = sum(x) if mod(id, 3)
    by `g': generate double t_if = sum(x) + strlen("") if mod(id, 3)
    same s_if t_if
    by `g': generate double s_in = sum(xf) if id > 250 & id < 5500
    by `g': generate double t_in = sum(xf) + strlen("") if id > 250 & id < 5500
    same s_in t_in
    generate double a_x = sum(xi)
    generate double b_x = sum(xi) + strlen("")
    same a_x b_x
    generate double a_in = sum(xb) in 17/4000
    generate double b_in = sum(xb) + strlen("") in 17/4000
    same a_in b_in
    by `g': replace s_x = sum(xl)
    by `g': replace t_x = sum(xl) + strlen("")
    same s_x t_x
    by `g': replace s_if = sum(x) if xb > 0
    by `g': replace t_if = sum(x) + strlen("") if xb > 0
    same s_if t_if
    * the group means
    by `g': replace s_x = s_x[_N] / _N
    by `g': replace t_x = t_x[_N] / _N + strlen("")
    same s_x t_x
    by `g': replace s_in = s_in[_N] / _N if s_in < 0
    by `g': replace t_in = t_in[_N] / _N + strlen("") if t_in < 0
    same s_in t_in
    by `g': replace s_f = s_f[_N] * 2
    by `g': replace t_f = t_f[_N] * 2 + strlen("")
    same s_f t_f
    by `g': generate double m_a = x[_N] / _N
    by `g': generate double m_b = x[_N] / _N + strlen("")
    same m_a m_b
    by `g': generate m_c = _N
    by `g': generate m_d = _N + strlen("")
    same m_c m_d
    * a byte promoted by the value, an int that holds it
    generate byte p_a = xb
    generate byte p_b = xb
    by `g': replace p_a = p_a[_N] / _N
    by `g': replace p_b = p_b[_N] / _N + strlen("")
    same p_a p_b
    display "`: type p_a' `: type p_b'"
    generate int q_a = xb
    generate int q_b = xb
    by `g': replace q_a = q_a[_N] + 1000
    by `g': replace q_b = q_b[_N] + 1000 + strlen("")
    same q_a q_b
    replace s_x = s_x[_N] / _N
    replace t_x = t_x[_N] / _N + strlen("")
    same s_x t_x
    replace s_f = s_f[_N] - _N in 30/5000
    replace t_f = t_f[_N] - _N + strlen("") in 30/5000
    same s_f t_f
    replace s_f = 7
    replace t_f = 7 + strlen("")
    same s_f t_f
    drop s_* t_* w a_* b_* m_* p_* q_*
end
foreach g in gb gi gl gf gd gs {
    runsum `g'
}
* saved sorted and read back
foreach g in gl gs {
    sort `g' id
    save by_group_blocks_t, replace
    use by_group_blocks_t, clear
    runsum `g'
}
