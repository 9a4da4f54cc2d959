"""The test matrices' random words, as lumo/builtins_data/latesting.h draws them."""

M64 = (1 << 64) - 1


def draws(seed, count):
    state = seed & M64
    out = []
    for _ in range(count):
        state = (state + 0x9E3779B97F4A7C15) & M64
        z = state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & M64
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & M64
        z ^= z >> 31
        out.append(z)
    return out
