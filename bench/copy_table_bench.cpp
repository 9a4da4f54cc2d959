// Copy Table of 200,000 lines of a `list` table: the column mask and tab stops in one pass, then
// each line rewritten with tabs into a text allocated once. Prints one row and writes the text
// to copy_table.out for the peer's comparison.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "gui/copytext.h"
#include "engine/interp/subsystem.h"
#include "subsystems/subsystems.h"

int main()
{
    install_subsystems(nexum_subsystems());   // the rows and hooks, as every main hands them over
    std::vector<std::string> lines;
    lines.reserve(200000);
    char buf[256];
    for (int i = 1; i <= 200000; ++i) {
        std::snprintf(buf, sizeof buf, "  %6d. | %-18s %8d %6.2f %-8s |", i, i % 3 ? "AMC Concord" : "Buick LeSabre",
                      3000 + i % 9000, 10 + (i % 997) / 7.0, i % 2 ? "Domestic" : "Foreign");
        lines.emplace_back(buf);
    }
    auto t0 = std::chrono::steady_clock::now();
    char mask[table_cols], tabs[table_cols];
    tableinitialize(mask);
    size_t size = 0;
    for (const std::string& l : lines) {
        tablefindtabs(mask, l.data(), static_cast<int>(l.size()), 1);
        size += l.size() + 1;
    }
    tablebuildtabs(mask, tabs);
    std::string out;
    out.reserve(size);
    std::string line;
    for (const std::string& l : lines) {
        line = l;
        int n = tablemaketabs(tabs, line.data(), static_cast<int>(line.size()), 1);
        out.append(line.data(), static_cast<size_t>(n));
        out += '\n';
    }
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("row\tCopy Table of 200,000 list lines\tNexum\t%.4f\n", s);
    if (FILE* f = std::fopen("copy_table.out", "wb")) {
        std::fwrite(out.data(), 1, out.size(), f);
        std::fclose(f);
    }
}
