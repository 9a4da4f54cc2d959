// engine/interp/sprefs.cpp: the table of global preference groups.
#include "engine/interp/sprefs.h"

#include <algorithm>
#include <vector>

#include "engine/interp/settings.h"

namespace {
std::vector<spref_group>& groups()
{
    static std::vector<spref_group> g{results_group};
    return g;
}

template <class F>
void each(F f)
{
    for (const spref_group& g : groups()) f(g);
}
}  // namespace

void add_spref_group(const spref_group& g)
{
    auto& v = groups();
    auto at = std::upper_bound(v.begin(), v.end(), g.place,
                               [](spref_place p, const spref_group& x) { return p < x.place; });
    v.insert(at, g);
}

void sprefs_init()
{
    each([](const spref_group& g) { if (g.init) g.init(); });
}

void sprefs_load()
{
    each([](const spref_group& g) { if (g.load) g.load(); });
}

void sprefs_save()
{
    each([](const spref_group& g) { if (g.save) g.save(); });
}

void sprefs_reinit()
{
    sprefs_init();
    reset_gprefs();
}
