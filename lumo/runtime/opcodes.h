// lumo/runtime/opcodes.h: Lumo's instruction set: opcode numbers, names and lengths in words.
// The compiler, the machine, the optimizer and the library loader all read this one list.
// The numbers are part of the compiled-code format of .lo and .llib files and never change.
#pragma once
#include <cstdint>

namespace lumo_op {
enum : int32_t {
    opnoop = 0, opjump = 1, oppop = 2, opret = 3, opnargs = 4, opsto = 5, opstopop = 6, opldloc = 7,
    opincl = 8, opdecl = 9, opjmpf = 10, opismat = 11, opisscal = 12, opand = 13, opee = 14,
    opge = 15, ople = 16, opgt = 17, oplt = 18, opne = 19, opnot = 20, opmult = 21, oprsubscr = 22,
    oppower = 23, oprstosmat = 24, opcall = 25, opisrvec = 26, opiscvec = 27, optst0 = 28,
    opisvec = 29, opstop = 30, opldlit = 31, opplus = 32, opelim = 33, opfind = 34, oparg2 = 35,
    opsub = 36, opalc_rm = 37, opnoop_dbl = 38, opnoop_str = 39, opldstr = 40, oplist2 = 41,
    opldvoid = 42, opor = 43, oprstosmatp = 44, opbiltin = 55, opisfcn = 56, opldmat = 57,
    opaddc = 58, opcor = 59, opcand = 60, opcsub = 61, opcmult = 62, opcdiv = 63, opcee = 64,
    opcge = 65, opcle = 66, opclt = 67, opcgt = 68, opcne = 69, opcadd = 70, opneg = 71,
    optrans = 72, opdiv = 73, opaddr = 74, opisreal = 75, opisstr = 76, opcpower = 77, opdup = 78,
    opld0 = 79, opld1 = 80, opldmiss = 81, opnoop_pad = 82, opiscx = 83, opldilit = 84,
    opisnumer = 85, opdmult = 86, oprowto = 87, opcolto = 88, oplinum = 89, opisvoid = 90,
    oplsubscr = 91, oplstosmat2 = 92, oplsubscr1 = 93, oplstosmat1 = 94, oplstosmat2p = 95,
    oplstosmat1p = 96, opalc_cm = 97, opalc_sm = 98, opalc_rr = 99, opalc_cr = 100, opalc_sr = 101,
    opalc_rc = 102, opalc_cc = 103, opalc_sc = 104, opalc_rs = 105, opalc_cs = 106, opalc_ss = 107,
    opalc_pm = 108, opalc_pr = 109, opalc_pc = 110, opalc_ps = 111, opderef = 112, opref = 113,
    opldnull = 114, oplsstosmat1 = 115, oplsstosmat2 = 116, oprsstosmat = 117, opsstomat = 118,
    opcallind = 119, opextern = 120, oplibver = 121, opolc_rm = 122, opolc_cm = 123, opolc_sm = 124,
    opolc_rr = 125, opolc_cr = 126, opolc_sr = 127, opolc_rc = 128, opolc_cc = 129, opolc_sc = 130,
    opolc_rs = 131, opolc_cs = 132, opolc_ss = 133, opolc_pm = 134, opolc_pr = 135, opolc_pc = 136,
    opolc_ps = 137, opfindf = 138, opdrill = 140, opldmatd = 141, opldmatdd = 142, opalc_stcm = 143,
    opalc_stcr = 144, opalc_stcc = 145, opalc_stcs = 146, opolc_stcm = 147, opolc_stcr = 148,
    opolc_stcc = 149, opincs = 150, opdecs = 151, opdincs = 152, opddecs = 153, opcastp = 154,
};
}  // namespace lumo_op

constexpr int lumo_nops = 156;

// One row per opcode. An instruction is `words` words long, plus the value of its operand word
// `plusword` when that is not 0 (the word count of a name operand).
struct lumo_opinfo {
    const char* name;
    int8_t words;
    int8_t plusword;
};

inline constexpr lumo_opinfo lumo_opcodes[lumo_nops] = {
    {"opnoop", 1, 0},  // 0
    {"opjump", 2, 0},
    {"oppop", 1, 0},
    {"opret", 1, 0},
    {"opnargs", 2, 0},
    {"opsto", 2, 0},
    {"opstopop", 2, 0},
    {"opldloc", 2, 0},
    {"opincl", 2, 0},
    {"opdecl", 2, 0},
    {"opjmpf", 2, 0},  // 10
    {"opismat", 1, 0},
    {"opisscal", 1, 0},
    {"opand", 1, 0},
    {"opee", 1, 0},
    {"opge", 1, 0},
    {"ople", 1, 0},
    {"opgt", 1, 0},
    {"oplt", 1, 0},
    {"opne", 1, 0},
    {"opnot", 1, 0},  // 20
    {"opmult", 1, 0},
    {"oprsubscr", 1, 0},
    {"oppower", 1, 0},
    {"oprstosmat", 2, 0},
    {"opcall", 3, 0},
    {"opisrvec", 1, 0},
    {"opiscvec", 1, 0},
    {"optst0", 2, 0},
    {"opisvec", 1, 0},
    {"opstop", 1, 0},  // 30
    {"opldlit", 2, 0},
    {"opplus", 1, 0},
    {"opelim", 2, 0},
    {"opfind", 3, 2},
    {"oparg2", 3, 0},
    {"opsub", 1, 0},
    {"opalc_rm", 2, 1},
    {"opnoop", 1, 0},
    {"opnoop", 1, 0},
    {"opldstr", 2, 0},  // 40
    {"oplist2", 1, 0},
    {"opldvoid", 1, 0},
    {"opor", 1, 0},
    {"oprstosmatp", 2, 0},
    {"opnoop", 1, 0},
    {"opnoop", 1, 0},
    {"opnoop", 1, 0},
    {"opnoop", 1, 0},
    {"opnoop", 1, 0},
    {"opnoop", 1, 0},  // 50
    {"opnoop", 1, 0},
    {"opnoop", 1, 0},
    {"opnoop", 1, 0},
    {"opnoop", 1, 0},
    {"opbiltin", 3, 0},
    {"opisfcn", 1, 0},
    {"opldmat", 2, 0},
    {"opaddc", 1, 0},
    {"opcor", 1, 0},
    {"opcand", 1, 0},  // 60
    {"opcsub", 1, 0},
    {"opcmult", 1, 0},
    {"opcdiv", 1, 0},
    {"opcee", 1, 0},
    {"opcge", 1, 0},
    {"opcle", 1, 0},
    {"opclt", 1, 0},
    {"opcgt", 1, 0},
    {"opcne", 1, 0},
    {"opcadd", 1, 0},  // 70
    {"opneg", 1, 0},
    {"optrans", 1, 0},
    {"opdiv", 1, 0},
    {"opaddr", 1, 0},
    {"opisreal", 1, 0},
    {"opisstr", 1, 0},
    {"opcpower", 1, 0},
    {"opdup", 1, 0},
    {"opld0", 1, 0},
    {"opld1", 1, 0},  // 80
    {"opldmiss", 1, 0},
    {"opnoop", 1, 0},
    {"opiscx", 1, 0},
    {"opldilit", 2, 0},
    {"opisnumer", 1, 0},
    {"opdmult", 1, 0},
    {"oprowto", 1, 0},
    {"opcolto", 1, 0},
    {"oplinum", 2, 0},
    {"opisvoid", 1, 0},  // 90
    {"oplsubscr", 1, 0},
    {"oplstosmat2", 2, 0},
    {"oplsubscr1", 1, 0},
    {"oplstosmat1", 2, 0},
    {"oplstosmat2p", 2, 0},
    {"oplstosmat1p", 2, 0},
    {"opalc_cm", 2, 1},
    {"opalc_sm", 2, 1},
    {"opalc_rr", 2, 1},
    {"opalc_cr", 2, 1},  // 100
    {"opalc_sr", 2, 1},
    {"opalc_rc", 2, 1},
    {"opalc_cc", 2, 1},
    {"opalc_sc", 2, 1},
    {"opalc_rs", 2, 1},
    {"opalc_cs", 2, 1},
    {"opalc_ss", 2, 1},
    {"opalc_pm", 2, 1},
    {"opalc_pr", 2, 1},
    {"opalc_pc", 2, 1},  // 110
    {"opalc_ps", 2, 1},
    {"opderef", 1, 0},
    {"opref", 1, 0},
    {"opldnull", 1, 0},
    {"oplsstosmat1", 1, 0},
    {"oplsstosmat2", 1, 0},
    {"oprsstosmat", 1, 0},
    {"opsstomat", 1, 0},
    {"opcallind", 2, 0},
    {"opextern", 3, 2},  // 120
    {"oplibver", 2, 0},
    {"opolc_rm", 3, 2},
    {"opolc_cm", 3, 2},
    {"opolc_sm", 3, 2},
    {"opolc_rr", 3, 2},
    {"opolc_cr", 3, 2},
    {"opolc_sr", 3, 2},
    {"opolc_rc", 3, 2},
    {"opolc_cc", 3, 2},
    {"opolc_sc", 3, 2},  // 130
    {"opolc_rs", 3, 2},
    {"opolc_cs", 3, 2},
    {"opolc_ss", 3, 2},
    {"opolc_pm", 3, 2},
    {"opolc_pr", 3, 2},
    {"opolc_pc", 3, 2},
    {"opolc_ps", 3, 2},
    {"opfindf", 5, 4},
    {"opnoop", 1, 0},
    {"opdrill", 2, 0},  // 140
    {"opldmatd", 3, 0},
    {"opldmatdd", 4, 0},
    {"opalc_stcm", 2, 1},
    {"opalc_stcr", 2, 1},
    {"opalc_stcc", 2, 1},
    {"opalc_stcs", 2, 1},
    {"opolc_stcm", 3, 2},
    {"opolc_stcr", 3, 2},
    {"opolc_stcc", 3, 2},
    {"opincs", 1, 0},  // 150
    {"opdecs", 1, 0},
    {"opdincs", 1, 0},
    {"opddecs", 1, 0},
    {"opcastp", 1, 0},
    {"opnoop", 1, 0},
};

// The length in words of the instruction at ins; a word past the table counts as one.
inline int32_t m_lofmop(const int32_t* ins)
{
    if (*ins < 0 || *ins >= lumo_nops) return 1;
    const lumo_opinfo& o = lumo_opcodes[*ins];
    return o.words + (o.plusword ? ins[o.plusword] : 0);
}
