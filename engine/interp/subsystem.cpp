// engine/interp/subsystem.cpp: the installed list of subsystems, the walks of its hooks and the
// services its records hand over.
#include "engine/interp/subsystem.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/output/output.h"

namespace {
std::vector<const subsystem*>& installed()
{
    static std::vector<const subsystem*> list;
    return list;
}

// The row of a service the list handed over. A program whose list lacks one was built wrong:
// it stops at once with the name of what is missing.
template <class T>
const T& service(const T* subsystem::*row, const char* what)
{
    for (const subsystem* s : installed())
        if (const T* r = s->*row) return *r;
    std::fprintf(stderr, "no subsystem of the list provides %s\n", what);
    std::abort();
}
}  // namespace

void install_subsystems(std::span<const subsystem* const> list)
{
    for (const subsystem* s : list) {
        if (installed().size() == level_marks::most) {
            std::fprintf(stderr, "more than %d subsystems in the list\n", level_marks::most);
            std::abort();
        }
        installed().push_back(s);
        if (!s->commands.empty()) add_builtins(s->commands);
        if (!s->settings.empty()) add_settings_block(s->name, s->settings.data(), s->settings.size());
        if (!s->macro_functions.empty()) add_macro_functions(s->macro_functions);
        for (const spref_group& g : s->pref_groups) add_spref_group(g);
        if (s->install) s->install();
    }
}

std::span<const subsystem* const> installed_subsystems() { return installed(); }

int run_hooks_until_code(int (*subsystem_hooks::*place)())
{
    for (const subsystem* s : installed())
        if (auto fn = s->hooks.*place)
            if (int rc = fn()) return rc;
    return 0;
}

void level_hooks_begin(level_marks& m)
{
    const auto& list = installed();
    for (size_t i = 0; i < list.size(); ++i)
        if (auto fn = list[i]->hooks.level_begin) m.kept[i] = fn();
}

void level_hooks_close(const level_marks& m)
{
    const auto& list = installed();
    for (size_t i = 0; i < list.size(); ++i)
        if (auto fn = list[i]->hooks.level_close) fn(m.kept[i]);
}

void level_hooks_temporaries(const level_marks& m, int mark)
{
    const auto& list = installed();
    for (size_t i = 0; i < list.size(); ++i)
        if (auto fn = list[i]->hooks.level_temporaries) fn(m.kept[i], mark);
}

void level_hooks_end(bool member) { run_hooks(&subsystem_hooks::level_end, member); }

const macro_call_row* find_macro_call(const char* word)
{
    for (const subsystem* s : installed())
        for (const macro_call_row& r : s->macro_calls)
            if (std::strcmp(r.word, word) == 0) return &r;
    return nullptr;
}

// Looked up once: the list is installed before the first call.
const lumo_services& lumo_link()
{
    static const lumo_services& row = service(&subsystem::lumo, "Lumo's services");
    return row;
}
const class_services& class_link()
{
    static const class_services& row = service(&subsystem::classes, "the class system's services");
    return row;
}
const graph_services& graph_link()
{
    static const graph_services& row = service(&subsystem::graphs, "the graphs' services");
    return row;
}
const net_services& net_link()
{
    static const net_services& row = service(&subsystem::net, "the net's services");
    return row;
}

int matrix_dissimilarity()
{
    for (const subsystem* s : installed())
        if (s->matrix_dissimilarity) return s->matrix_dissimilarity();
    return error(501);
}
