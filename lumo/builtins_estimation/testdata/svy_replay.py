"""A replay of _svy()'s pass 2 with the stratum factor on (totals, one stage, strata, without
fpc), written from the description of the built-in, for make_svy_reference.R. Reads the CSV the R
script writes and prints one line per case: name, tab, b then V row by row, space-separated."""
import csv
import sys


def replay(rows, wname, clusters):
    G = max(int(r["g"]) for r in rows)
    v = 2
    K = v * G
    grp = [int(r["g"]) - 1 for r in rows]
    w = [float(r[wname]) for r in rows]
    y = [[float(r["y1"]), float(r["y2"])] for r in rows]
    total = [0.0] * K
    npop = [0.0] * G
    for i, c in enumerate(grp):
        if c < 0:
            continue
        npop[c] += w[i]
        for j in range(v):
            total[j * G + c] += w[i] * y[i][j]

    def score(i):
        u = [0.0] * K
        c = grp[i]
        if c >= 0:
            for j in range(v):
                u[j * G + c] = y[i][j]
        return u

    V = [[0.0] * K for _ in range(K)]
    n = len(rows)
    r0 = 0
    while r0 < n:
        r1 = r0
        while r1 < n and rows[r1]["str"] == rows[r0]["str"]:
            r1 += 1
        idx = list(range(r0, r1))
        empty = all(grp[i] < 0 for i in idx)          # pass-2 weights are all 1
        if clusters:
            units = []
            for i in idx:
                if not units or rows[i]["psu"] != rows[units[-1][-1]]["psu"]:
                    units.append([])
                units[-1].append(i)
        else:
            units = [[i] for i in idx]
        m = len(units)
        B = [0.0] * K
        for i in idx:
            B = [a + b for a, b in zip(B, score(i))]
        if m >= 2 and not empty:
            w0 = w[r0]
            fac = (m - 1) / m if w0 == 1 else w0
            cbar = [x / m for x in B]
            for unit in units:
                z = [0.0] * K
                for i in unit:
                    if grp[i] >= 0 and npop[grp[i]] == 0:
                        continue
                    z = [a + b for a, b in zip(z, score(i))]
                d = [a - b for a, b in zip(z, cbar)]
                if fac > 0:
                    for a in range(K):
                        for b in range(K):
                            V[a][b] += fac * d[a] * d[b]
        r0 = r1
    return total, V


def main():
    with open(sys.argv[1]) as f:
        rows = list(csv.DictReader(f))
    for name, wname, clusters in (("clusters", "w", True), ("rows", "w", False),
                                  ("clusters, unit weights", "w1", True)):
        b, V = replay(rows, wname, clusters)
        vals = b + [x for row in V for x in row]
        print("%s\t%s\t%s" % (name, wname, " ".join(repr(x) for x in vals)))


main()
