// engine/numerics/reference_rows.h (tests only): reads the committed reference tables of this
// folder. A row is: name, argument count, the arguments, the expected value, the relative
// tolerance; blank lines and lines starting with '#' are passed over.
#pragma once
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace nxref {

struct row {
    std::string name;
    std::vector<double> args;
    double want = 0, tol = 0;
    std::string line;
};

// Calls each(row) for every row of the file; false when the file cannot be read.
template <class Each>
bool for_each_row(const std::string& path, Each each)
{
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ss(line);
        row r;
        int n = 0;
        ss >> r.name >> n;
        r.args.resize(static_cast<size_t>(n < 0 ? 0 : n));
        for (auto& v : r.args) ss >> v;
        ss >> r.want >> r.tol;
        r.line = line;
        each(r);
    }
    return true;
}

}  // namespace nxref
