// engine/output/msgtable.cpp: the shared message tables `msg` and `strlist`.
#include <cstring>

#include "engine/output/output.h"

// The table `msg`, packed: entry k is the text after k terminators. Empty entries keep their numbers.
static const char msg_packed[] =
    "not possible on xp data\n\0"                    // 0
    "requires xp data\n\0"                           // 1
    "no; data in memory would be lost\n\0"           // 2
    "no dataset in use\n\0"                          // 3
    "syntax\0"                                       // 4
    "expression too long\n\0"                        // 5
    "%format\0"                                      // 6
    "request may not be combined with by\n\0"        // 7
    "you must start with an empty dataset\n\0"       // 8
    "last estimates\0"                               // 9
    "not possible with test\n\0"                     // 10
    "last test\0"                                    // 11
    "too few \0"                                     // 12
    "too many \0"                                    // 13
    "variables specified\n\0"                        // 14
    "values\n\0"                                     // 15
    "log file already open\n\0"                      // 16
    "not sorted\n\0"                                 // 17
    "system limit exceeded - see manual\n\0"         // 18
    "no room to add more \0"                         // 19
    "variables\n\0"                                  // 20
    "observations\n\0"                               // 21
    "no fullscreen hardware\n\0"                     // 22
    "no observations\n\0"                            // 23
    "unidentifiable error\n\0"                       // 24
    "%s not allowed\n\0"                             // 25
    "%s required\n\0"                                // 26
    "\0\0\0\0\0\0\0\0\0\0\0\0\0"                     // 27-39
    "name\0"                                         // 40
    "no variables defined\n\0"                       // 41
    "%s already defined\n\0"                         // 42
    "%s ambiguous abbreviation\n\0"                  // 43
    "multiple by's not allowed\n\0"                  // 44
    "\0"                                             // 45
    "unrecognized command\n\0"                       // 46
    "\0\0"                                           // 47-48
    "file specification\0"                           // 49
    "record too long\n\0"                            // 50
    "unexpected end of file\n\0"                     // 51
    "file does not contain dictionary\n\0"           // 52
    "dictionary invalid\n\0"                         // 53
    "\0"                                             // 54
    "no log file open\n\0"                           // 55
    "\0"                                             // 56
    "repeated categorical variable in term\n\0"      // 57
    "repeated term\n\0"                              // 58
    "attempt to classify extraneous variable\n\0"    // 59
    "variable left unclassified\n\0"                 // 60
    "variable classified inconsistently\n\0"         // 61
    "term contains more than 8 variables\n\0"        // 62
    "too many variables or values\n\0"               // 63
    "term not in model\n\0"                          // 64
    "'%s' found where %s expected\n\0"               // 65
    "xp (%d) - see manual\n\0"                       // 66
    "obs was %d, now %d\n\0"                         // 67
    "\0"                                             // 68
    "not possible with weighted data\n\0"            // 69
    "may not use noninteger frequency weights\n\0"   // 70
    "number\0"                                       // 71
    "nothing";                                       // 72

static const char* msg_entry(int n)
{
    if (n < 0) n = 0;
    if (n > 72) n = 72;
    const char* p = msg_packed;
    while (n-- > 0) p += std::strlen(p) + 1;
    return p;
}

char* loadmsg(char* buf, int n)
{
    std::strcpy(buf, msg_entry(n));
    return buf;
}

// Entry 0, the banner art, belongs to start-up; entries 8, 97 and 98 are historical
// texts that nothing prints, kept empty here.
const char* const strlist[105] = {
    "",                                                          // 0
    "     (8087 support included)\r\n",                          // 1
    "",
    "Expansion Modules Attached:\r\n",
    "     (none)\r\n",
    "Invalid option(s)",                                         // 5
    "Initialization failure.",
    "Allocation failure.",
    "",
    "",
    "",                                                          // 10
    "nvar %d nobs %d\n",
    "mvar %d mobs %d tobs %d\n",
    "lrecl %d\n",
    "%8x memsize\n",
    "",                                                          // 15
    "%8lx xtraptr\n",
    "%8lx vlblptr\n",
    "%8lx cddaptr\n",
    "Map:\n",
    "",                                                          // 20
    "base %4x stack %4x mneed %4x\n",
    "EMSmode %s v%x st=%x mh=%x s0=%x tp=%x fp=%x up=%x\n",
    "Analysis of Variance\n",
    "Between groups",
    " Within groups",                                            // 25
    "chi2(x) = x%8.4fx  Prob>chi2 = x%5.3f\n",
    "Bartlett's test for equal variances:  ",
    "Bartlett's test performed on cells with positive variance:\n",
    "single",
    "multiple",                                                  // 30
    "%d %s-observation cells not used\n",
    "Comparison of ",
    "(Bonferroni)\n",
    "(Scheffe)\n",
    "(Sidak)\n",                                                 // 35
    "Row Mean-",
    "Col Mean ",
    "",
    "Variable ",
    "",                                                          // 40
    "",
    ", convergence not achieved.",
    "",
    " completely determined.\n",
    "Comparison of Outcomes and Probabilities\n",                // 45
    "Pr < .5",
    "Pr >= .5",
    "", "", "", "", "", "",                                      // 48-53
    " predicts %s perfectly",                                    // 54
    "success",                                                   // 55
    "failure",
    "%s dropped and %d obs not used\n",
    "",
    " except for\n",
    " subsample:\n",                                             // 60
    "%s dropped because of collinearity.\n",
    "outcome does not vary.\n",
    "Number of Observations",
    "Non-\n",
    "Integers",                                                  // 65
    "Negative",
    "Zero",
    "Positive",
    "Missing",
    "(More than 99 unique values)\n",                            // 70
    "(%d unique value",
    " is labeled ",
    "and all values are",
    "but %d value",
    "s are",                                                     // 75
    " is",
    " NOT",
    " documented in the label.\n",
    "Means",
    "Standard Deviations",                                       // 80
    "Frequencies",
    "(Type exit to return to Nexum)",
    " is %s in using data but will be %s now)\n",
    "(eof not at end of obs)\n",
    "(%d observations read)\n",                                  // 85
    "assertion is false",
    "%d contradiction",
    "out of %d",
    "(null assertion)",
    "(%d observation",                                           // 90
    "deleted)",
    "created)\n",
    "insufficient observations\n",
    "nonpositive values encountered\n",
    "not labeled\n",                                             // 95
    " duplicated\n",
    "",
    "",
    "principal components",
    "principal component factors",                               // 100
    "principal factors",
    "maximum likelihood factors",
    "iterated principal factors",
    "Component    Eigenvalue     Difference    Proportion    Cumulative\n",
};

char* loadstr(char* buf, int n)
{
    if (n < 0 || n > 104) { buf[0] = '\0'; return buf; }
    std::strcpy(buf, strlist[n]);
    return buf;
}
