// tools/helpwords/main.cpp: prints the words a user can ask help for, read from the tables the
// program itself matches against, so the help files can be checked against what is built:
//   command <tab> word <tab> min. abbreviation <tab> from version <tab> below version <tab> handler
//   setting <tab> word <tab> min. abbreviation <tab> gate <tab> kind
//   lumo <tab> name
//   function <tab> name          (the expression language's functions)
//   cname <tab> name             (the names c() knows)
// The handler is its offset in this program, which `nm` of the program names.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>

#include "engine/expr/expr.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/settings.h"
#include "engine/interp/startup.h"
#include "engine/interp/subsystem.h"
#include "lumo/compiler/compiler_state.h"
#include "lumo/compiler/registry.h"
#include "subsystems/subsystems.h"

namespace {

const char* kind_name(set_kind k)
{
    switch (k) {
    case set_kind::none: return "none";
    case set_kind::onoff: return "onoff";
    case set_kind::onoff_perm: return "onoff_perm";
    case set_kind::int_perm: return "int_perm";
    case set_kind::int_now: return "int_now";
    case set_kind::choice_perm: return "choice_perm";
    case set_kind::irrelevant: return "irrelevant";
    case set_kind::outdated: return "outdated";
    case set_kind::custom: return "custom";
    }
    return "?";
}

uintptr_t offset_of(int (*fn)(int))
{
    Dl_info info{};
    void* p = reinterpret_cast<void*>(fn);
    if (!p || !dladdr(p, &info) || !info.dli_fbase) return 0;
    return reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(info.dli_fbase);
}

}  // namespace

// Taken so that the link pulls in what nexum's own does.
int (*volatile keep_main)(int, char**) = nexum_main;

int main()
{
    // The subsystems' rows join the tables as they do in nexum.
    install_subsystems(nexum_subsystems());
    for (int c = 1; c < 256; ++c)
        for (const builtin& b : builtin_chain(static_cast<unsigned char>(c)))
            std::printf("command\t%s\t%d\t%d\t%d\t%#lx\n", b.word, b.minlen, b.fromver, b.belowver,
                        static_cast<unsigned long>(offset_of(b.fn)));
    for (const setting_row* r : settings_rows())
        if (r->word) std::printf("setting\t%s\t%d\t%d\t%s\n", r->word, r->minlen, r->gate, kind_name(r->kind));
    for (const char* f : expression_functions()) std::printf("function\t%s\n", f);
    for (const std::string& c : cfcn_names()) std::printf("cname\t%s\n", c.c_str());
    if (init_bis() == 0) {
        for (const bis_entry* e = bis; e->name[0]; ++e) std::printf("lumo\t%s\n", e->name);
        free_bis();
    }
    return 0;
}
