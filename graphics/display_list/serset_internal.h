// graphics/display_list/serset_internal.h: what the serset files share inside this folder.
#pragma once
#include <vector>

#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "graphics/display_list/serset.h"

// Nothing may follow on the line: 0, or 198 after its message.
inline int ser_at_end() { return *gettok(prsestd) ? error(198) : 0; }

// The current serset's variables loaded as work variables at the end of the dataset, with
// the observation count raised to N when smaller; the counts are put back on every path.
class side_load {
public:
    side_load() = default;
    side_load(const side_load&) = delete;
    side_load& operator=(const side_load&) = delete;
    ~side_load();
    // Loads the serset variables listed (0-based): 0, or a return code (1 after a Break).
    int load(const std::vector<int>& which);
    // The dataset variable holding serset variable j.
    int var(int j) const { return vars_[j]; }
    // Copies each record j back from observation perm[j] (perm a long variable, 0 for the
    // identity), then restores the dataset.
    int unload(int perm);
    void restore();

private:
    int nvar0_ = 0, nobs0_ = 0;
    bool active_ = false;
    std::vector<int> which_, vars_;
};

int ser_create_xmedians();
int ser_create_cspline();
