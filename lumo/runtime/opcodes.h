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

// Where control goes after an instruction.
enum class lumo_flow : int8_t {
    next,     // the instruction that follows
    jump,     // the target in word 1 only
    branch,   // the target in word 1 or the instruction that follows
    end,      // nowhere: the function ends
    optarg,   // the next one; pushes only when the argument numbered in word 1 was not passed
};

// One row per opcode. An instruction is `words` words long, plus the value of its operand word
// `plusword` when that is not 0 (the word count of a name operand). On the value stack it
// takes `pops` entries, plus the value of its operand word `countword` when that is not 0 (an
// argument count), reads nothing below them, and leaves `pushes` entries in their place; the
// loader's verifier walks code by these effects, so a row must say what the machine does.
struct lumo_opinfo {
    const char* name;
    int8_t words;
    int8_t plusword;
    int8_t pops;
    int8_t pushes;
    int8_t countword;
    lumo_flow flow;
};

// name, words, plusword, pops, pushes, countword, flow
inline constexpr lumo_opinfo lumo_opcodes[lumo_nops] = {
    {"opnoop", 1, 0, 0, 0, 0, lumo_flow::next},  // 0
    {"opjump", 2, 0, 0, 0, 0, lumo_flow::jump},
    {"oppop", 1, 0, 1, 0, 0, lumo_flow::next},
    {"opret", 1, 0, 1, 0, 0, lumo_flow::end},
    {"opnargs", 2, 0, 0, 0, 0, lumo_flow::next},
    {"opsto", 2, 0, 1, 1, 0, lumo_flow::next},
    {"opstopop", 2, 0, 1, 0, 0, lumo_flow::next},
    {"opldloc", 2, 0, 0, 1, 0, lumo_flow::next},
    {"opincl", 2, 0, 0, 0, 0, lumo_flow::next},
    {"opdecl", 2, 0, 0, 0, 0, lumo_flow::next},
    {"opjmpf", 2, 0, 1, 0, 0, lumo_flow::branch},  // 10
    {"opismat", 1, 0, 1, 1, 0, lumo_flow::next},
    {"opisscal", 1, 0, 1, 1, 0, lumo_flow::next},
    {"opand", 1, 0, 2, 1, 0, lumo_flow::next},
    {"opee", 1, 0, 2, 1, 0, lumo_flow::next},
    {"opge", 1, 0, 2, 1, 0, lumo_flow::next},
    {"ople", 1, 0, 2, 1, 0, lumo_flow::next},
    {"opgt", 1, 0, 2, 1, 0, lumo_flow::next},
    {"oplt", 1, 0, 2, 1, 0, lumo_flow::next},
    {"opne", 1, 0, 2, 1, 0, lumo_flow::next},
    {"opnot", 1, 0, 1, 1, 0, lumo_flow::next},  // 20
    {"opmult", 1, 0, 2, 1, 0, lumo_flow::next},
    {"oprsubscr", 1, 0, 2, 1, 0, lumo_flow::next},
    {"oppower", 1, 0, 2, 1, 0, lumo_flow::next},
    {"oprstosmat", 2, 0, 2, 1, 0, lumo_flow::next},
    {"opcall", 3, 0, 0, 1, 2, lumo_flow::next},
    {"opisrvec", 1, 0, 1, 1, 0, lumo_flow::next},
    {"opiscvec", 1, 0, 1, 1, 0, lumo_flow::next},
    {"optst0", 2, 0, 1, 0, 0, lumo_flow::branch},
    {"opisvec", 1, 0, 1, 1, 0, lumo_flow::next},
    {"opstop", 1, 0, 0, 1, 0, lumo_flow::end},  // 30
    {"opldlit", 2, 0, 0, 1, 0, lumo_flow::next},
    {"opplus", 1, 0, 2, 1, 0, lumo_flow::next},
    {"opelim", 2, 0, 0, 0, 0, lumo_flow::next},
    {"opfind", 3, 2, 0, 1, 0, lumo_flow::next},
    {"oparg2", 3, 0, 0, 0, 0, lumo_flow::next},
    {"opsub", 1, 0, 2, 1, 0, lumo_flow::next},
    {"opalc_rm", 2, 1, 0, 1, 0, lumo_flow::next},
    {"opnoop", 1, 0, 0, 0, 0, lumo_flow::next},
    {"opnoop", 1, 0, 0, 0, 0, lumo_flow::next},
    {"opldstr", 2, 0, 0, 1, 0, lumo_flow::next},  // 40
    {"oplist2", 1, 0, 1, 1, 0, lumo_flow::next},
    {"opldvoid", 1, 0, 0, 1, 0, lumo_flow::next},
    {"opor", 1, 0, 2, 1, 0, lumo_flow::next},
    {"oprstosmatp", 2, 0, 2, 0, 0, lumo_flow::next},
    {"opnoop", 1, 0, 0, 0, 0, lumo_flow::next},
    {"opnoop", 1, 0, 0, 0, 0, lumo_flow::next},
    {"opnoop", 1, 0, 0, 0, 0, lumo_flow::next},
    {"opnoop", 1, 0, 0, 0, 0, lumo_flow::next},
    {"opnoop", 1, 0, 0, 0, 0, lumo_flow::next},
    {"opnoop", 1, 0, 0, 0, 0, lumo_flow::next},  // 50
    {"opnoop", 1, 0, 0, 0, 0, lumo_flow::next},
    {"opnoop", 1, 0, 0, 0, 0, lumo_flow::next},
    {"opnoop", 1, 0, 0, 0, 0, lumo_flow::next},
    {"opnoop", 1, 0, 0, 0, 0, lumo_flow::next},
    {"opbiltin", 3, 0, 0, 1, 2, lumo_flow::next},
    {"opisfcn", 1, 0, 1, 1, 0, lumo_flow::next},
    {"opldmat", 2, 0, 0, 1, 0, lumo_flow::next},
    {"opaddc", 1, 0, 2, 1, 0, lumo_flow::next},
    {"opcor", 1, 0, 2, 1, 0, lumo_flow::next},
    {"opcand", 1, 0, 2, 1, 0, lumo_flow::next},  // 60
    {"opcsub", 1, 0, 2, 1, 0, lumo_flow::next},
    {"opcmult", 1, 0, 2, 1, 0, lumo_flow::next},
    {"opcdiv", 1, 0, 2, 1, 0, lumo_flow::next},
    {"opcee", 1, 0, 2, 1, 0, lumo_flow::next},
    {"opcge", 1, 0, 2, 1, 0, lumo_flow::next},
    {"opcle", 1, 0, 2, 1, 0, lumo_flow::next},
    {"opclt", 1, 0, 2, 1, 0, lumo_flow::next},
    {"opcgt", 1, 0, 2, 1, 0, lumo_flow::next},
    {"opcne", 1, 0, 2, 1, 0, lumo_flow::next},
    {"opcadd", 1, 0, 2, 1, 0, lumo_flow::next},  // 70
    {"opneg", 1, 0, 1, 1, 0, lumo_flow::next},
    {"optrans", 1, 0, 1, 1, 0, lumo_flow::next},
    {"opdiv", 1, 0, 2, 1, 0, lumo_flow::next},
    {"opaddr", 1, 0, 2, 1, 0, lumo_flow::next},
    {"opisreal", 1, 0, 1, 1, 0, lumo_flow::next},
    {"opisstr", 1, 0, 1, 1, 0, lumo_flow::next},
    {"opcpower", 1, 0, 2, 1, 0, lumo_flow::next},
    {"opdup", 1, 0, 1, 2, 0, lumo_flow::next},
    {"opld0", 1, 0, 0, 1, 0, lumo_flow::next},
    {"opld1", 1, 0, 0, 1, 0, lumo_flow::next},  // 80
    {"opldmiss", 1, 0, 0, 1, 0, lumo_flow::next},
    {"opnoop", 1, 0, 0, 0, 0, lumo_flow::next},
    {"opiscx", 1, 0, 1, 1, 0, lumo_flow::next},
    {"opldilit", 2, 0, 0, 1, 0, lumo_flow::next},
    {"opisnumer", 1, 0, 1, 1, 0, lumo_flow::next},
    {"opdmult", 1, 0, 2, 1, 0, lumo_flow::next},
    {"oprowto", 1, 0, 2, 1, 0, lumo_flow::next},
    {"opcolto", 1, 0, 2, 1, 0, lumo_flow::next},
    {"oplinum", 2, 0, 0, 0, 0, lumo_flow::next},
    {"opisvoid", 1, 0, 1, 1, 0, lumo_flow::next},  // 90
    {"oplsubscr", 1, 0, 3, 1, 0, lumo_flow::next},
    {"oplstosmat2", 2, 0, 3, 1, 0, lumo_flow::next},
    {"oplsubscr1", 1, 0, 2, 1, 0, lumo_flow::next},
    {"oplstosmat1", 2, 0, 2, 1, 0, lumo_flow::next},
    {"oplstosmat2p", 2, 0, 3, 0, 0, lumo_flow::next},
    {"oplstosmat1p", 2, 0, 2, 0, 0, lumo_flow::next},
    {"opalc_cm", 2, 1, 0, 1, 0, lumo_flow::next},
    {"opalc_sm", 2, 1, 0, 1, 0, lumo_flow::next},
    {"opalc_rr", 2, 1, 0, 1, 0, lumo_flow::next},
    {"opalc_cr", 2, 1, 0, 1, 0, lumo_flow::next},  // 100
    {"opalc_sr", 2, 1, 0, 1, 0, lumo_flow::next},
    {"opalc_rc", 2, 1, 0, 1, 0, lumo_flow::next},
    {"opalc_cc", 2, 1, 0, 1, 0, lumo_flow::next},
    {"opalc_sc", 2, 1, 0, 1, 0, lumo_flow::next},
    {"opalc_rs", 2, 1, 0, 1, 0, lumo_flow::next},
    {"opalc_cs", 2, 1, 0, 1, 0, lumo_flow::next},
    {"opalc_ss", 2, 1, 0, 1, 0, lumo_flow::next},
    {"opalc_pm", 2, 1, 0, 1, 0, lumo_flow::next},
    {"opalc_pr", 2, 1, 0, 1, 0, lumo_flow::next},
    {"opalc_pc", 2, 1, 0, 1, 0, lumo_flow::next},  // 110
    {"opalc_ps", 2, 1, 0, 1, 0, lumo_flow::next},
    {"opderef", 1, 0, 1, 1, 0, lumo_flow::next},
    {"opref", 1, 0, 1, 1, 0, lumo_flow::next},
    {"opldnull", 1, 0, 0, 1, 0, lumo_flow::next},
    {"oplsstosmat1", 1, 0, 3, 1, 0, lumo_flow::next},
    {"oplsstosmat2", 1, 0, 4, 1, 0, lumo_flow::next},
    {"oprsstosmat", 1, 0, 3, 1, 0, lumo_flow::next},
    {"opsstomat", 1, 0, 2, 1, 0, lumo_flow::next},
    {"opcallind", 2, 0, 1, 1, 1, lumo_flow::next},
    {"opextern", 3, 2, 0, 1, 0, lumo_flow::next},  // 120
    {"oplibver", 2, 0, 0, 0, 0, lumo_flow::next},
    {"opolc_rm", 3, 2, 0, 1, 0, lumo_flow::optarg},
    {"opolc_cm", 3, 2, 0, 1, 0, lumo_flow::optarg},
    {"opolc_sm", 3, 2, 0, 1, 0, lumo_flow::optarg},
    {"opolc_rr", 3, 2, 0, 1, 0, lumo_flow::optarg},
    {"opolc_cr", 3, 2, 0, 1, 0, lumo_flow::optarg},
    {"opolc_sr", 3, 2, 0, 1, 0, lumo_flow::optarg},
    {"opolc_rc", 3, 2, 0, 1, 0, lumo_flow::optarg},
    {"opolc_cc", 3, 2, 0, 1, 0, lumo_flow::optarg},
    {"opolc_sc", 3, 2, 0, 1, 0, lumo_flow::optarg},  // 130
    {"opolc_rs", 3, 2, 0, 1, 0, lumo_flow::optarg},
    {"opolc_cs", 3, 2, 0, 1, 0, lumo_flow::optarg},
    {"opolc_ss", 3, 2, 0, 1, 0, lumo_flow::optarg},
    {"opolc_pm", 3, 2, 0, 1, 0, lumo_flow::optarg},
    {"opolc_pr", 3, 2, 0, 1, 0, lumo_flow::optarg},
    {"opolc_pc", 3, 2, 0, 1, 0, lumo_flow::optarg},
    {"opolc_ps", 3, 2, 0, 1, 0, lumo_flow::optarg},
    {"opfindf", 5, 4, 0, 1, 0, lumo_flow::next},
    {"opnoop", 1, 0, 0, 0, 0, lumo_flow::next},
    {"opdrill", 2, 0, 1, 1, 0, lumo_flow::next},  // 140
    {"opldmatd", 3, 0, 0, 1, 0, lumo_flow::next},
    {"opldmatdd", 4, 0, 0, 1, 0, lumo_flow::next},
    {"opalc_stcm", 2, 1, 0, 1, 0, lumo_flow::next},
    {"opalc_stcr", 2, 1, 0, 1, 0, lumo_flow::next},
    {"opalc_stcc", 2, 1, 0, 1, 0, lumo_flow::next},
    {"opalc_stcs", 2, 1, 0, 1, 0, lumo_flow::next},
    {"opolc_stcm", 3, 2, 0, 1, 0, lumo_flow::optarg},
    {"opolc_stcr", 3, 2, 0, 1, 0, lumo_flow::optarg},
    {"opolc_stcc", 3, 2, 0, 1, 0, lumo_flow::optarg},
    {"opincs", 1, 0, 1, 1, 0, lumo_flow::next},  // 150
    {"opdecs", 1, 0, 1, 1, 0, lumo_flow::next},
    {"opdincs", 1, 0, 1, 1, 0, lumo_flow::next},
    {"opddecs", 1, 0, 1, 1, 0, lumo_flow::next},
    {"opcastp", 1, 0, 1, 1, 0, lumo_flow::next},
    {"opnoop", 1, 0, 0, 0, 0, lumo_flow::next},
};

// The length in words of the instruction at ins; a word past the table counts as one.
inline int32_t m_lofmop(const int32_t* ins)
{
    if (*ins < 0 || *ins >= lumo_nops) return 1;
    const lumo_opinfo& o = lumo_opcodes[*ins];
    return o.words + (o.plusword ? ins[o.plusword] : 0);
}
