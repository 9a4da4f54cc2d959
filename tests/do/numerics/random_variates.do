* Every generator gives the same variates for the same seed.
set obs 2000
local gens `"rnormal() rnormal(3) rnormal(1,2) rgamma(.5,2) rgamma(1.5,1) rgamma(3,1) rchi2(4) rt(5) rt(1.5) rbeta(1,1) rbeta(.3,.4) rbeta(.6,.7) rbeta(4,4) rbeta(1.5,3) rbeta(5,.5) rpoisson(3) rpoisson(50) rpoisson(500) rbinomial(30,.5) rbinomial(32,.5) rbinomial(300,.5) rbinomial(1000,.99) rnbinomial(1,.5) rnbinomial(5,.5) rnbinomial(50,.2) rhypergeometric(100,5,10) rhypergeometric(1000,500,500) rhypergeometric(10,8,7)"'
local i 0
foreach g of local gens {
    local ++i
    set seed 1
    generate double a`i' = `g'
    set seed 1
    generate double b`i' = `g'
    assert a`i' == b`i'
    assert !missing(a`i')
}
* Domain edges give missing values.
foreach g in "rgamma(-1,1)" "rbinomial(10,0)" "rbinomial(10,1)" "rbinomial(0,.5)" "rbeta(.04,1)" "rbeta(1,.14)" "rpoisson(0)" "rpoisson(9e-7)" "rnbinomial(.09,.5)" "rnbinomial(1,.99995)" "rhypergeometric(10,0,3)" "rhypergeometric(10,10,3)" "rhypergeometric(10,3,0)" "rhypergeometric(10,3,10)" "rhypergeometric(1000001,5,5)" "rnormal(0,0)" "rnormal(0,-1)" "rnormal(.,1)" "rgamma(1e-5,1)" "rgamma(2e8,1)" "rgamma(.5,0)" "rchi2(1e-4)" "rt(.5)" "rt(.)" {
    generate double m = `g'
    assert missing(m)
    drop m
}
generate h = rhypergeometric(10,8,7)
assert h >= 5 & h <= 7
generate bn = rbinomial(10.9,.5)
assert bn >= 0 & bn <= 10
generate hp = rhypergeometric(20.7,5.9,3.2)
assert hp >= 0 & hp <= 3
set seed 1
generate u = runiform()
set seed 1
generate double beta11 = rbeta(1,1)
assert u == float(beta11)
