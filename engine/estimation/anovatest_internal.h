// engine/estimation/anovatest_internal.h: the symbolic report of _test after anova, shared by
// the files of this folder only (and its unit test).
#pragma once
#include <string>
#include <vector>

// The symbolic combination of one design column: values[p] is the weight of the parameter
// numbered params[p]. Equal weights are grouped, as " 1/2 (r1+r2)"; "0" when all are zero.
std::string refline(const std::vector<double>& values, const std::vector<int>& params);
