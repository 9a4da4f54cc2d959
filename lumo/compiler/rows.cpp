// lumo/compiler/rows.cpp: the rows this folder hands to the engine (engine/interp/subsystem.h): its
// command rows, each placed after the word it has always followed in its chain, and its settings.
#include <cstdio>
#include <iterator>
#include <string>

#include "engine/interp/settings.h"
#include "engine/interp/subsystem.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "lumo/compiler/compiler.h"
#include "lumo/compiler/compiler_state.h"
#include "lumo/runtime/llib.h"
#include "lumo/runtime/runtime_state.h"

namespace {

const builtin_placement commands[] = {
    {"log_dlg", {"lumo", 4, h0<lumocmd>, 0, 0, 0, false, skip_run}},
    {"lumo", {"lumo_clear", 10, h0<lumo_clear>, 0, 0, 0}},
    {"lumo_clear", {"lumo_describe", 13, h0<lumo_describe>, 0, 0, 0}},
    {"lumo_describe", {"lumo_drop", 9, h0<lumo_drop>, 0, 0, 0}},
    {"lumo_drop", {"lumo_llib", 9, h0<lumo_llib>, 0, 0, 0}},
    {"lumo_llib", {"lumo_memory", 11, h0<lumo_memory>, 0, 0, 0}},
    {"lumo_memory", {"lumo_losave", 11, h0<lumo_losave>, 0, 0, 0}},
    {"lumo_losave", {"lumo_rename", 11, h0<lumo_rename>, 0, 0, 0}},
    {"lumo_rename", {"lumo_which", 10, h0<lumo_which>, 0, 0, 0}},
    {"markin", {"m", 1, h0<lumocmd>, 0, 0, 0, false, skip_run}},
};

// ---- settings ----------------------------------------------------------------------------------

int s_lumolibs(const setting_row&)
{
    const char* p = setting_rest();
    if (*p != '"') return error(198);
    char* t = gettok(prsestd);
    if (*t != '"') return error(198);
    std::string lib(t + 1);
    if (*setting_rest()) return error(198);
    while (!lib.empty() && lib.back() == ' ') lib.pop_back();
    size_t b = lib.find_first_not_of(' ');
    lib = b == std::string::npos ? "" : lib.substr(b);
    if (lib.size() >= 255) return error(198);
    init_m_libpath();
    std::snprintf(m_libpath, sizeof m_libpath, "%s", lib.c_str());
    return 0;
}

constexpr setting_choice c_favor[] = {{"speed", 0, 1}, {"space", 0, 0}};

using K = set_kind;
using V = var_kind;
using namespace setting_lines;

const setting_row settings[] = {
    {.word = "lumocache", .minlen = 4, .kind = K::int_perm, .vk = V::integer, .var = &lumosize, .lo = 10, .hi = 1000,
     .key = "lumocache", .loads = true, .macval = settings_cvalue, .query = {Q(sg_lumo, 5, "kilobytes", 0, "lumo_set")},
     .clist = C(sg_lumo, 5, "L")},
    {.word = "lumolnum", .kind = K::onoff_perm, .vk = V::flag, .var = &m_lnumflg, .key = "lumolnum",
     .query = {Q(sg_lumo, 2, nullptr, 0, "lumo_set")}, .clist = C(sg_lumo, 2, "L")},
    {.word = "lumodebug", .kind = K::onoff_perm, .vk = V::flag, .var = &m_dbugflg, .key = "lumodebug", .query = {D(2)}},
    {.word = "lumostrict", .kind = K::onoff_perm, .vk = V::flag, .var = &m_strict, .key = "lumostrict", .loads = true,
     .query = {Q(sg_lumo, 1, nullptr, 0, "lumo_set")}, .clist = C(sg_lumo, 1, "L")},
    {.word = "lumolofirst", .kind = K::onoff_perm, .vk = V::flag, .var = &m_lofirst, .key = "lumolofirst", .loads = true,
     .query = {Q(sg_lumo, 7, nullptr, 0, "lumo_set")}, .clist = C(sg_lumo, 7, "L")},
    {.word = "lumooptimize", .kind = K::onoff_perm, .vk = V::flag, .var = &m_optimise, .key = "lumooptimize",
     .query = {Q(sg_lumo, 3, nullptr, 0, "lumo_set")}, .clist = C(sg_lumo, 3, "L")},
    {.word = "lumofavor", .minlen = 4, .kind = K::choice_perm, .vk = V::flag, .var = &m_speed, .key = "lumofavor",
     .loads = true, .choices = c_favor, .nchoices = static_cast<int>(std::size(c_favor)), .other = 0, .expect = "space or speed", .macval = settings_cvalue,
     .query = {Q(sg_lumo, 4, "may be {res:space} or {res:speed}", 0, "lumo_set")}, .clist = C(sg_lumo, 4, "L")},
    {.word = "lumolibs", .kind = K::custom, .vk = V::text, .var = m_libpath, .setter = s_lumolibs,
     .query = {Q(sg_lumo, 6, nullptr, ql_escape, "lumo_set")}, .clist = C(sg_lumo, 6, "L")},
};

}  // namespace

const subsystem lumo_subsystem = {
    .name = "lumo",
    .commands = commands,
    .settings = settings,
    .lumo = &lumo_services_row,
};
