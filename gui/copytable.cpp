// gui/copytable.cpp: tables and HTML tables of copied text (no Qt, so benchmarks link it alone).
#include <cstdio>
#include <cstring>
#include <string>

#include "gui/copytext.h"

void tableinitialize(char* mask) { std::memset(mask, ' ', table_cols); }

void tablefindtabs(char* mask, const char* text, int len, int barflag)
{
    bool rule = len > 0 && text[0] == '-';
    for (int k = 0; k < len && k < table_cols; ++k) {
        char c = text[k];
        if (c == ' ') continue;
        if ((c == '+' || c == '-') && rule) continue;
        if (c == '|' && barflag != 2) continue;
        mask[k] = '.';
    }
}

int tableruns(const char* text, int len, int barflag)
{
    char mask[table_cols];
    tableinitialize(mask);
    tablefindtabs(mask, text, len, barflag);
    int runs = 0;
    for (int k = 0; k < table_cols; ++k)
        if (mask[k] != ' ' && (k == 0 || mask[k - 1] == ' ')) ++runs;
    return runs;
}

void tablebuildtabs(const char* mask, char* tabs)
{
    for (int k = 0; k < table_cols; ++k) {
        if (mask[k] != ' ') tabs[k] = 0;
        else tabs[k] = k > 0 && mask[k - 1] != ' ' ? 1 : 2;
    }
}

int tablemaketabs(const char* tabs, char* text, int len, int barflag)
{
    // Blanks that end the line are no part of its last field (a spreadsheet would read a
    // number followed by one as text), nor make empty fields after it.
    while (len > 0 && text[len - 1] == ' ') --len;
    std::string in(text, static_cast<size_t>(len));
    bool field_start = true, in_blanks = true;
    int run = -1;   // where the pending run of blanks began
    bool rule = len >= 2 && in[0] == '-' && in[1] == '-';
    int i = 0;
    for (int k = 0; k < len; ++k) {
        char c = in[static_cast<size_t>(k)];
        if (c != '+' && c != '-' && c != '|') rule = false;
        bool stop = k < table_cols && tabs[k] == 1;
        if (c == '|') {
            bool before_blank = k > 0 && in[static_cast<size_t>(k - 1)] == ' ';
            bool after_blank = k + 1 < len && in[static_cast<size_t>(k + 1)] == ' ';
            bool free = (k == 0 && after_blank) || (k == len - 1 && before_blank) || (before_blank && after_blank);
            if (barflag == 1 || (barflag == 3 && free)) continue;
            field_start = in_blanks = false;
            run = -1;
            text[i++] = c;
            continue;
        }
        if ((c == '+' || c == '-') && rule) {
            if (stop) text[i++] = '\t';
            continue;
        }
        if (stop && k != len - 1) {
            if ((field_start || in_blanks) && run >= 0) i = run;
            text[i++] = '\t';
            field_start = true;
            run = -1;
            continue;
        }
        if (c == ' ') {
            if ((field_start && run < 0) || !in_blanks) run = i;
            in_blanks = true;
            text[i++] = c;
            continue;
        }
        in_blanks = false;
        if (field_start && run >= 0) i = run;
        field_start = false;
        run = -1;
        text[i++] = c;
    }
    return i;
}

void replace_tok(std::string& text, const char* placeholder, long number)
{
    size_t at = text.find(placeholder);
    if (at == std::string::npos) return;
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.10ld", number);
    text.replace(at, std::strlen(placeholder), digits, 10);
}

std::string texttohtml(const std::string& text, char eol)
{
    // The header's lines end as the copy's do (a line feed on this desktop's clipboard).
    const std::string nl = eol == '\n' ? "\n" : "\r\n";
    std::string out = "Version:0.9" + nl + "StartHTML:aaaaaaaaaa" + nl + "EndHTML:xxxxxxxxxx" + nl +
                      "StartFragment:zzzzzzzzzz" + nl + "EndFragment:cccccccccc" + nl;
    long header = static_cast<long>(out.size());
    out += "<HTML><BODY><!--StartFragment--><TABLE BORDER><tr><td>";
    for (size_t k = 0; k < text.size(); ++k) {
        char c = text[k];
        if (c == '\t') {
            if (k + 1 < text.size() && text[k + 1] == ' ') ++k;
            if (!(k + 1 < text.size() && text[k + 1] == eol)) out += "</td><td>";
        } else if (c == eol) {
            if (k + 1 < text.size()) out += "</td></tr><tr><td>";
        } else if (c == '&') {
            out += "&amp;";   // cell text is data, never markup of the page it is pasted into
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else {
            out += c;
        }
    }
    out += "</td></tr></TABLE><!--EndFragment--></BODY></HTML>";
    replace_tok(out, "aaaaaaaaaa", header);
    replace_tok(out, "xxxxxxxxxx", static_cast<long>(out.size()));
    replace_tok(out, "zzzzzzzzzz", static_cast<long>(out.find("<TABLE")) - 1);
    replace_tok(out, "cccccccccc", static_cast<long>(out.find("<!--EndFragment-->")) - 1);
    return out;
}
