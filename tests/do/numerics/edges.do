* Distribution functions at the edges, in the expression language and in Lumo, against values
* computed with mpmath: binormal at high correlation, the t and F densities at large degrees of
* freedom, invttail far in the tail, nchi2 far in the lower tail, poissonp near the mean of a
* large Poisson distribution
program define near
    args got want tol
    if !(reldif(`got', `want') < `tol') {
        display as error "`got' is " %21.0g `got' ", not " %21.0g `want'
        exit 9
    }
end
near binormal(2,-1,0.999) 0.15865525393145705 1e-13
near binormal(-3,2.5,0.99) 0.0013498980316300946 1e-12
near Fden(1000,10,1) 0.8729813523727911 1e-13
near Fden(400,2,1) 0.36696241643014965 1e-13
near tden(1e15,0) 0.39894228040143276 1e-14
near tden(1e6,1) 0.2419706035338315 1e-14
near tden(1e10,2.5) 0.017528300504770215 1e-13
assert tden(1e6,1000) == 0
near invttail(1,1e-300) 3.1830988618379066e+299 1e-13
near nchi2(50,0.5,0.1) 1.4267924079060082e-58 1e-12
near poissonp(1e8,99970000) 4.430518853727203e-07 1e-13
* Lumo reaches the same routines
lumo
void near(real scalar got, real scalar want, real scalar tol)
{
    if (!(reldif(got, want) < tol)) {
        printf("%21.0g, not %21.0g\n", got, want)
        _error(9)
    }
}
end
lumo: near(binormal(2,-1,0.999), 0.15865525393145705, 1e-13)
lumo: near(Fden(1000,10,1), 0.8729813523727911, 1e-13)
lumo: near(tden(1e15,0), 0.39894228040143276, 1e-14)
lumo: near(invttail(1,1e-300), 3.1830988618379066e+299, 1e-13)
lumo: near(nchi2(50,0.5,0.1), 1.4267924079060082e-58, 1e-12)
lumo: near(poissonp(1e8,99970000), 4.430518853727203e-07, 1e-13)
