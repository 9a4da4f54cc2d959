// bench/classes_bench.cpp: times the class store: N top-level instances of a ten-member class
// read from a class file, ten strings pushed onto an array member of each, then the discard; and
// one class of 2N members read from its file.
// Built and run by bench/classes.sh; prints one row per timing.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/interp/interp.h"
#include "engine/interp/settings.h"
#include "engine/output/output_state.h"
#include "graphics/classes/classes.h"
#include "engine/interp/subsystem.h"
#include "subsystems/subsystems.h"

static double seconds_since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

int main(int argc, char** argv)
{
    install_subsystems(nexum_subsystems());   // the rows and hooks, as every main hands them over
    int n = argc > 1 ? std::atoi(argv[1]) : 100000;
    std::string dir = argc > 2 ? argv[2] : ".";
    if (::chdir(dir.c_str()) != 0) return 1;
    open_prefs();
    char a0[] = "nexum", a1[] = "-q";
    char* args[] = {a0, a1, nullptr};
    if (sinit0(2, args) < 0) return 1;
    s_outlev = 5;
    std::ofstream("rec.class") << "class rec {\n"
                                  "double a = 1\ndouble b = 2\ndouble c = 3\ndouble d = 4\n"
                                  "string e = \"e\"\nstring f = \"f\"\nstring g = \"g\"\nstring h = \"h\"\n"
                                  "double i = 9\narray list\n}\n";
    auto t0 = std::chrono::steady_clock::now();
    char name[32];
    for (int k = 0; k < n; ++k) {
        std::snprintf(name, sizeof name, "o%d", k);
        cls_key o;
        if (cls_new_instance(&o, name, "rec", 0)) return 1;
        cls_key list = cls_keyofnm_inclass(o, "list");
        for (int s = 0; s < 10; ++s) cls_arr_push_str(list, "element");
    }
    double tmake = seconds_since(t0);
    t0 = std::chrono::steady_clock::now();
    cls_discard();
    double tdiscard = seconds_since(t0);
    std::printf("row\tmake %d instances of 10 members + 10 strings, drop them\tNexum\t%.4f\n", n, tmake + tdiscard);
    std::printf("row\tdiscard of those %d instances\tNexum\t%.4f\n", n, tdiscard);

    // One class of many members, read from its file: each member is checked against those before it.
    const int members = 2 * n;
    {
        std::ofstream f("wide.class");
        f << "class wide {\n";
        for (int k = 0; k < members; ++k) f << "double member_" << k << " = " << k << "\n";
        f << "}\n";
    }
    t0 = std::chrono::steady_clock::now();
    cls_key wide = nullkey;
    cls_findclasstype(&wide, "wide");
    if (!wide) return 1;
    std::printf("row\tload a class of %d members\tNexum\t%.4f\n", members, seconds_since(t0));
    cls_discard();
    return 0;
}
