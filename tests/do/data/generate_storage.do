* generate stores a number its type cannot hold as missing, and counts it among the missing
* values generated, in the block loop, the one-at-a-time loop and under by
set obs 6
generate k = _n
generate byte b = 200
generate byte c = k * 40
assert c == 40 * k if k <= 2
assert c == . if k > 2
generate int i = cond(k == 3, 40000, k) in 2/5
generate long l = 3e9 if k == 1
generate float f = 1e39 * (k > 4)
generate double d = 1e300 * 1e10
generate byte t = k > 3
generate byte u = k == . in 1/2
sort k
by k: generate byte m = 97 + k
generate byte n = -127 - (k == 6)
list
