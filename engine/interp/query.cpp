// engine/interp/query.cpp: query shows the settings of set in groups, a table per group.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/expr/expr.h"
#include "engine/files/files.h"
#include "engine/interp/interp.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/settings.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "engine/parse/parse.h"

namespace {

void dispheader(const char* title) { textmarkup(std::string("{hline}\n    ") + title + "\n"); }

// topic: null for none, "" for the row's own name.
void dispsetting(bool result, const char* topic, const char* name, const std::string& value,
                 const char* note = nullptr)
{
    std::string head = "{col 9}";
    if (topic) head += std::string("{help ") + (*topic ? topic : name) + ":set " + name + "}";
    else head += std::string("set ") + name;
    textmarkup(head + "{col 29}");
    if (result) {
        outlev_guard lev(1);
        spoutvml(value.c_str());
    } else {
        textmarkup(value);
    }
    if (note) textmarkup(std::string("{col 40}") + note);
    textmarkup("\n");
}
void divider() { textmarkup("{col 9}{hline 50}\n"); }

struct group_info {
    const char* query_title;
    const char* clist_title;
    bool stops;   // ends with Break's stopflag as its return code
};
const group_info groups[sg_count] = {
    {"", "", false},
    {"Memory settings", "Memory settings", true},
    {"Output settings", "Output settings", true},
    {"Interface settings", "Interface settings", false},
    {"Graphics settings", "Graphics settings", false},
    {"Efficiency settings", "Efficiency settings", false},
    {"Network settings", "Network settings", true},
    {"Update settings", "Update settings", true},
    {"Trace (programming debugging) settings", "Trace (program debugging) settings", true},
    {"Lumo settings", "Lumo settings", true},
    {"Other settings", "Other settings", true},
    {"Debug", "Debug settings", false},
};

// The text query shows for a line.
std::string line_value(const setting_row& r, const query_line& q)
{
    if (q.flags & ql_blank) return "";
    std::string text;
    double v = 0;
    int k = q.value ? q.value(r, &text, &v) : settings_cvalue(r, &text, &v);
    if (k == 1) return std::to_string(static_cast<long>(v));
    return q.flags & ql_escape ? vml_escape(text) : text;
}

}  // namespace

const char* settings_group_title(int group, bool clist)
{
    if (group <= sg_none || group >= sg_count) return "";
    return clist ? groups[group].clist_title : groups[group].query_title;
}

int query_group(int group)
{
    dispheader(settings_group_title(group, false));
    struct shown {
        const setting_row* row;
        const query_line* line;
    };
    std::vector<shown> lines;
    for (const setting_row* r : settings_rows())
        for (const query_line& q : r->query)
            if (q.group == group && settings_gate(q.gate)) lines.push_back({r, &q});
    std::stable_sort(lines.begin(), lines.end(),
                     [](const shown& a, const shown& b) { return a.line->pos < b.line->pos; });
    for (const shown& l : lines) {
        const query_line& q = *l.line;
        if (q.flags & ql_rule) divider();
        const char* name = q.label ? q.label : l.row->word;
        dispsetting(!(q.flags & ql_plain), q.topic, name, line_value(*l.row, q), q.note);
    }
    return groups[group].stops ? stopflag : 0;
}

namespace {

int query_all()
{
    textmarkup("\n");
    for (int g = sg_memory; g < sg_debug; ++g)
        if (int rc = query_group(g)) return rc;
    if (nexum_debug)
        if (int rc = query_group(sg_debug)) return rc;
    textmarkup("{hline}\n");
    return stopflag;
}

// Clears r() and the old numbered results, as the single-answer words do.
void clear_results()
{
    killus();
}

}  // namespace

int query()
{
    std::string w = gettok(prsestd);
    if (w.empty()) return query_all();
    if (w.size() > 32 || *gettok(prsestd)) return error(198);
    auto ab = [&](const char* full, size_t minlen) {
        return w.size() >= minlen && w.size() <= std::strlen(full) && std::strncmp(full, w.c_str(), w.size()) == 0;
    };
    if (w == "born") {
        macsave("S_1", "18423");   // 10 Jun 2010 as a daily date
        textmarkup("10 Jun 2010\n");
        return stopflag;
    }
    if (w == "compilenumber") {
        textmarkup("Compile number 559\n");
        return 0;
    }
    if (ab("efficiency", 3)) return query_group(sg_efficiency);
    if (ab("interface", 5)) return query_group(sg_interface);
    if (ab("graphics", 5)) {
        clear_results();
        query_group(sg_graphics);
        // The graphics row answers, wherever its owner keeps it.
        std::string on;
        double unused = 0;
        const setting_row* r = settings_find_c("graphics");
        usresult[1] = r && settings_cvalue(*r, &on, &unused) == 2 && on == "on" ? 1 : 0;
        return 0;
    }
    if (ab("lumo", 4)) return query_group(sg_lumo);
    if (ab("memory", 3)) {
        retval_clear();
        retval_set_scalar("maxvar", maxmaxvar);
        retval_set_scalar("memory", static_cast<double>(totalmemory / 1024));
        retval_set_scalar("matsize", matsize);
        retval_set_scalar("m_memory", static_cast<double>(totalmemory));
        retval_set_scalar("m_maxvar", 0);
        retval_set_scalar("m_matsize", (8.0 * matsize + 88) * matsize);
        return query_group(sg_memory);
    }
    if (ab("network", 3)) return query_group(sg_network);
    if (ab("update", 2)) return query_group(sg_update);
    if (ab("other", 3)) return query_group(sg_other);
    if (ab("output", 3)) return query_group(sg_output);
    if (w == "pagesize") {
        clear_results();
        usresult[1] = nexum_pagesize;
        return 0;
    }
    if (w == "sortseed") {
        retval_clear();
        retval_set_scalar("sortseed", sortseed());
        return 0;
    }
    if (w == "trace") return query_group(sg_trace);
    if (nexum_debug && w == "debug") return query_group(sg_debug);
    return error(198);
}
