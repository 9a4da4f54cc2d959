* bufget of many fields at once, in both byte orders, equals reading each field alone
lumo
void blockchk(string scalar B, real scalar order, real scalar from)
{
    string rowvector fm
    real rowvector w
    real matrix X
    real scalar f, k, n, h
    fm = ("%8z", "%4z", "%4b", "%4bs", "%4bu", "%2b", "%2bs", "%2bu", "%1b", "%1bs", "%1bu")
    w = (8, 4, 4, 4, 4, 2, 2, 2, 1, 1, 1)
    for (f = from; f <= 11; f++) {
        n = strlen(B) / w[f]
        h = n / 2
        X = bufget((order\1010), B, 0, fm[f], 2, h)
        for (k = 0; k < n; k++) {
            if (X[floor(k / h) + 1, mod(k, h) + 1] != bufget((order\1010), B, k * w[f], fm[f])) {
                printf("%s %g %g\n", fm[f], order, k)
                _error(9)
            }
        }
    }
}
end
* bytes below 97: no field is a NaN, so != decides; the missing-value codes of %4b, %2b
* and %1b come from the fields written below (read from %4z on: as %8z some are NaNs)
lumo: B = ""; for (i = 0; i < 64; i++) B = B + char(mod(i * 37 + 11, 97)); blockchk(B, 1, 1); blockchk(B, 2, 1)
lumo: B = 64 * " "; for (i = 0; i < 8; i++) bufput((1\1010), B, 8 * i, "%4b", .a); bufput((1\1010), B, 4, "%4b", .z); bufput((2\1010), B, 12, "%2b", .c); bufput((1\1010), B, 20, "%1b", .); blockchk(B, 1, 2); blockchk(B, 2, 2)
