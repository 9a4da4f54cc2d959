// dialogs/dump.cpp: the debug listing of a resource record, the values as read.
#include <cstdio>
#include <string>

#include "dialogs/rsrc_internal.h"
#include "engine/output/output.h"

namespace {

void put(const std::string& text) { spout21(text.c_str()); }

// "    word:" padded to 17 characters, then the value.
void field(const char* word, const std::string& value)
{
    std::string label = std::string("    ") + word + ":";
    // Field words too long for the column still get one blank.
    label.resize(label.size() <= 17 ? 17 : label.size() + 1, ' ');
    put(label + value + "\n");
}

void field(const char* word, int value) { field(word, std::to_string(value)); }

std::string pos_text(const int* p)
{
    char b[64];
    std::snprintf(b, sizeof b, "%d %d %d %d", p[0], p[1], p[2], p[3]);
    return b;
}

const char* align_text(int a) { return a == 1 ? "center" : a == 2 ? "right" : "left"; }

void control(const dlg_control& c)
{
    static const char* const headers[] = {
        nullptr, "checkbox %s\n", "button %s\n", "text %s\n", "radio %s\n", "groupbox %s\n", "edit %s\n",
        "listbox    %s\n", "combobox    %s\n", "color %s\n", "varlist     %s\n", "spinner %s\n", "browse %s\n",
        "exp %s\n", "frame %s\n", nullptr, nullptr, nullptr, "text %s\n",
    };
    const char* h = c.kind >= 1 && c.kind <= 18 ? headers[c.kind] : nullptr;
    if (!h) {
        put("unknown type " + std::to_string(c.kind) + "!");
        return;
    }
    char b[64];
    std::snprintf(b, sizeof b, h, c.name.c_str());
    put(b);
    field("position", pos_text(c.pos));
    field("label", c.label);
    if (c.kind != k_textbox) field("error", c.error);
    auto common = [&](const char* dflt_word) {
        field(dflt_word, c.dflt);
        field("nomemory", c.nomemory);
        field("option", c.altvalue);
        field("tooltip", c.tooltip);
    };
    switch (c.kind) {
    case k_checkbox:
        field("groupbox", c.groupbox);
        common("default");
        field("onclickon", c.onclickon);
        field("onclickoff", c.onclickoff);
        break;
    case k_button: field("onpush", c.onpush); break;
    case k_text:
    case k_textbox: field("alignment", align_text(c.align)); break;
    case k_radio:
        common("default");
        field("loc", c.loc);
        field("onclickon", c.onclickon);
        field("onclickoff", c.onclickoff);
        break;
    case k_edit:
        common("default");
        field("onclick", c.onclick);
        field("onchange", c.onchange);
        field("onreturnkey", c.onreturnkey);
        field("max", c.maxlen);
        field("numonly", c.numonly);
        field("password", c.password);
        break;
    case k_listbox:
        common("vdefault");
        field("contents", c.contents);
        field("values", c.values);
        field("ondblclick", c.ondblclick);
        field("onselchange", c.onselchange);
        field("onselchangelist", c.onselchangelist);
        break;
    case k_combobox:
        common("default");
        field("contents", c.contents);
        field("values", c.values);
        field("dropdown", c.dropdown);
        field("dropdownlist", c.dropdownlist);
        field("append", c.append);
        field("onselchange", c.onselchange);
        field("onselchangelist", c.onselchangelist);
        break;
    case k_color:
        field("default", c.dflt);
        field("option", c.altvalue);
        field("tooltip", c.tooltip);
        field("nomemory", c.nomemory);
        field("onchange", c.onchange);
        break;
    case k_varlist:
        common("default");
        field("allowcat", c.allowcat);
        field("allowts", c.allowts);
        field("varname", c.varname);
        break;
    case k_spinner:
        common("default");
        field("onchange", c.onchange);
        field("min", c.spinmin);
        field("max", c.spinmax);
        break;
    case k_browse:
    case k_exp: {
        field("dialogtitle", c.dialogtitle);
        char w[64];
        std::snprintf(w, sizeof w, "%.0f", c.buttonwidth);
        field("buttonwidth", w);
        common("default");
        field("onchange", c.onchange);
        if (c.kind == k_browse) {
            field("save", c.save);
            field("filter", c.filter);
            field("defext", c.defext);
        }
        break;
    }
    default: break;
    }
}

void block(const char* label, const char* count_word, int i, const dlg_block& b)
{
    put(std::string(label) + " " + std::to_string(i) + ": " + b.name + "\n");
    put(std::string("    ") + count_word + ": " + std::to_string(b.lines.size()) + "\n");
    put("    BEGIN\n");
    for (const std::string& l : b.lines) put("    " + l + "\n");
    put("    END\n");
    put("\n");
}

}  // namespace

void dump_resource(const dlg_resource& r)
{
    put(std::string("resource ") + r.iname + ", from " + r.fname + "\n");
    put("    position: " + pos_text(r.pos) + "\n");
    char k[40];
    std::snprintf(k, sizeof k, "%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(r.defck)));
    put(std::string("    defck: ") + k + "\n");
    put("    version: " + std::to_string(r.version) + "\n");
    put("numdialogs: " + std::to_string(r.ndialogs) + "\n");
    for (int i = 0; i < r.ndialogs; ++i) {
        const dlg_dialog& d = *r.dialogs[i];
        put("dialog " + std::to_string(i) + ": " + d.name + "\n");
        put("    label:       " + d.title + "\n");
        put("    tabtitle: " + d.tabtitle + "\n");
        put("    numcontrols: " + std::to_string(d.controls.size()) + "\n");
        for (const auto& c : d.controls) control(*c);
        put("\n");
    }
    put("numscripts: " + std::to_string(r.nscripts) + "\n");
    for (int i = 0; i < r.nscripts; ++i) block("script", "numactions", i, *r.scripts[i]);
    put("numlists: " + std::to_string(r.nlists) + "\n");
    for (int i = 0; i < r.nlists; ++i) block("list", "numitems", i, *r.lists[i]);
    put("numpgms: " + std::to_string(r.nprograms) + "\n");
    for (int i = 0; i < r.nprograms; ++i) block("pgm", "numplines", i, *r.programs[i]);
}
