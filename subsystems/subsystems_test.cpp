// subsystems/subsystems_test.cpp: the tables the engine matches, as the list of subsystems
// builds them. Order of match is meaning, so the whole resolved command table (every
// abbreviation of every word, at the versions the gates tell apart) and the settings table
// are compared with a listing kept in testdata/. A change of that listing is a change of
// what a typed word runs: regenerate it only on purpose, with NEXUM_WRITE_TABLES=1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/interp/dispatch.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/settings.h"
#include "tests/support/engine_fixture.h"

namespace {

// The versions at which the gates of the tables answer differently.
constexpr int versions[] = {500, 600, 650, 750, 850, 1000};

struct version_guard {
    int saved = vernum;
    explicit version_guard(int v) { vernum = v; }
    ~version_guard() { vernum = saved; }
};

std::string word_or_dash(const char* w) { return w ? w : "-"; }

std::string command_table()
{
    std::ostringstream out;
    for (int c = 1; c < 256; ++c) {
        auto chain = builtin_chain(static_cast<unsigned char>(c));
        for (const builtin& b : chain)
            out << "row " << b.word << ' ' << b.minlen << " arg=" << b.arg << " from=" << b.fromver
                << " below=" << b.belowver << " by=" << b.byable << " skip=" << int(b.skip) << '\n';
    }
    for (int c = 1; c < 256; ++c) {
        for (const builtin& b : builtin_chain(static_cast<unsigned char>(c))) {
            std::string w = b.word;
            for (size_t n = 1; n <= w.size(); ++n) {
                std::string typed = w.substr(0, n);
                out << "typed " << typed << ':';
                for (int v : versions) {
                    version_guard g(v);
                    out << ' ' << word_or_dash(findbuiltin(typed.c_str())) << '/'
                        << word_or_dash(findbyablebuiltin(typed.c_str()));
                }
                out << '\n';
            }
        }
    }
    return out.str();
}

std::string row_name(const setting_row* r)
{
    if (!r) return "-";
    std::string s = r->word ? r->word : "(none)";
    const char* c = settings_cname(*r);
    return s + "=" + (c ? c : "");
}

// Rows and their words sorted by name: only what set, c(), query and creturn list make of them
// is behaviour, not where a row is written.
std::string settings_table()
{
    std::vector<std::string> lines;
    for (const setting_row* r : settings_rows()) {
        std::ostringstream out;
        out << "setting " << row_name(r) << " minlen=" << r->minlen << " gate=" << r->gate
            << " kind=" << int(r->kind) << " key=" << (r->key ? r->key : "-") << " loads=" << r->loads;
        lines.push_back(out.str());
        if (r->word) {
            std::string w = r->word;
            for (size_t n = 1; n <= w.size(); ++n) {
                std::string typed = w.substr(0, n);
                std::ostringstream set;
                set << "set " << typed << ':';
                for (int v : versions) {
                    version_guard g(v);
                    set << ' ' << row_name(settings_find_word(typed.c_str()));
                }
                lines.push_back(set.str());
            }
        }
        if (const char* c = settings_cname(*r)) lines.push_back(std::string("c(") + c + "): " + row_name(settings_find_c(c)));
    }
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    std::string out;
    for (const std::string& l : lines) out += l + '\n';
    // The lines of each query group and creturn list section in the order they are shown.
    for (int g = sg_none + 1; g < sg_count; ++g) {
        std::vector<std::pair<int, std::string>> q, cl;
        for (const setting_row* r : settings_rows()) {
            for (const query_line& l : r->query)
                if (l.group == g) q.emplace_back(l.pos, row_name(r) + (l.label ? std::string("/") + l.label : ""));
            if (r->clist.group == g) cl.emplace_back(r->clist.pos, row_name(r));
        }
        auto by_pos = [](const auto& x, const auto& y) { return x.first < y.first; };
        std::stable_sort(q.begin(), q.end(), by_pos);
        std::stable_sort(cl.begin(), cl.end(), by_pos);
        out += "query group " + std::to_string(g) + ":";
        for (auto& [pos, name] : q) out += " " + std::to_string(pos) + ":" + name;
        out += "\nclist group " + std::to_string(g) + ":";
        for (auto& [pos, name] : cl) out += " " + std::to_string(pos) + ":" + name;
        out += '\n';
    }
    return out;
}

void compare_with(const char* name, const std::string& now)
{
    std::string path = nxtest::testdata(__FILE__, name);
    if (std::getenv("NEXUM_WRITE_TABLES")) nxtest::spit(path, now);
    std::string kept = nxtest::slurp(path);
    ASSERT_FALSE(kept.empty()) << path;
    if (kept == now) return;
    // The first line that differs tells what moved.
    std::istringstream a(kept), b(now);
    std::string la, lb;
    for (int line = 1;; ++line) {
        bool ga = static_cast<bool>(std::getline(a, la)), gb = static_cast<bool>(std::getline(b, lb));
        if (!ga && !gb) break;
        if (la != lb || ga != gb) {
            ADD_FAILURE() << name << " line " << line << ": kept \"" << (ga ? la : "(end)") << "\", now \""
                          << (gb ? lb : "(end)") << "\"";
            return;
        }
    }
}

}  // namespace

TEST(Subsystems, CommandTableResolvesAsKept)
{
    unsigned char debug = nexum_debug;
    nexum_debug = 0;
    compare_with("commands.txt", command_table());
    nexum_debug = debug;
}

TEST(Subsystems, SettingsTableResolvesAsKept)
{
    unsigned char debug = nexum_debug;
    nexum_debug = 0;
    compare_with("settings.txt", settings_table());
    nexum_debug = debug;
}
