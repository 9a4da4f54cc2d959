// gui/shell/doedit/text.cpp: the editor's rules on plain text: tab width, brackets, Shift Left's
// count, and the file encodings.
#include <array>

#include "engine/output/output.h"
#include "gui/shell/doedit/doedit.h"

namespace doedit_text {

int tab_width(int setting) { return setting >= 1 && setting <= 80 ? setting : 4; }

QChar matching_brace(QChar c)
{
    switch (c.unicode()) {
    case '(': return QChar(')');
    case ')': return QChar('(');
    case '[': return QChar(']');
    case ']': return QChar('[');
    case '{': return QChar('}');
    case '}': return QChar('{');
    default: return QChar(' ');
    }
}

bool brace_match(const QString& text, int p, int* start, int* end)
{
    if (p < 0 || p >= text.size()) return false;
    QChar b = text[p], m = matching_brace(b);
    if (m == QChar(' ')) return false;
    // An opening bracket has the lower code: search forward from it, else backward.
    int step = b.unicode() < m.unicode() ? 1 : -1;
    int depth = 0;
    for (int i = p + step; i >= 0 && i < text.size(); i += step) {
        if (text[i] == m) {
            if (depth == 0) {
                *start = step > 0 ? p : i;
                *end = step > 0 ? i : p;
                return true;
            }
            --depth;
        } else if (text[i] == b) {
            ++depth;
        }
    }
    return false;
}

bool balance(const QString& text, int s, int n, int* start, int* end)
{
    int close = -1;
    for (int i = s + n; i < text.size(); ++i) {
        QChar c = text[i];
        if (c == QChar(')') || c == QChar('}') || c == QChar(']')) {
            close = i;
            break;
        }
    }
    if (close < 0) return false;
    int bs = 0, be = 0;
    if (!brace_match(text, close, &bs, &be)) return false;
    // Blocks inside the range's start are passed over for the next one that encloses them.
    while (bs > s) {
        int ns = 0, ne = 0;
        if (!balance(text, bs, be - bs + 1, &ns, &ne)) return false;
        bs = ns;
        be = ne;
    }
    if (bs == s) return false;
    *start = bs;
    *end = be;
    return true;
}

int shift_left_count(const QString& line, int tab_setting)
{
    int t = tab_width(tab_setting);
    int k = 0;
    while (k < line.size() && line[k] == QChar(' ')) ++k;
    int r = k % t == 0 ? t : k % t;
    int removed = 0;
    while (removed < r && removed < line.size()) {
        QChar c = line[removed];
        if (c == QChar(' ')) {
            ++removed;
        } else {
            if (c == QChar('\t')) ++removed;
            break;
        }
    }
    return removed;
}

QString decode(const QByteArray& bytes, int latin1, bool* utf8)
{
    QString text = QString::fromUtf8(bytes);
    // Valid UTF-8 comes back byte for byte; anything else is the engine's character set.
    if (text.toUtf8() == bytes) {
        *utf8 = true;
        return text;
    }
    *utf8 = false;
    text.clear();
    text.reserve(bytes.size());
    for (char c : bytes) text += QChar(static_cast<char16_t>(charset_codepoint(static_cast<unsigned char>(c), latin1)));
    return text;
}

QByteArray encode(const QString& text, bool utf8, int latin1)
{
    if (utf8) return text.toUtf8();
    // The character set maps each byte to one code point: its inverse writes the bytes back.
    static std::array<unsigned, 128> high[2];
    static bool made[2] = {false, false};
    int k = latin1 ? 1 : 0;
    if (!made[k]) {
        for (unsigned b = 0; b < 128; ++b) high[k][b] = charset_codepoint(static_cast<unsigned char>(b + 128), latin1);
        made[k] = true;
    }
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        unsigned u = c.unicode();
        if (u < 128) {
            out += static_cast<char>(u);
            continue;
        }
        char byte = '?';
        for (unsigned b = 0; b < 128; ++b)
            if (high[k][b] == u) {
                byte = static_cast<char>(b + 128);
                break;
            }
        out += byte;
    }
    return out;
}

QString split_line_ends(const QString& text, QString* eol)
{
    QString t = text;
    if (t.contains(QStringLiteral("\r\n"))) {
        *eol = QStringLiteral("\r\n");
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    } else if (t.contains(QChar('\r')) && !t.contains(QChar('\n'))) {
        *eol = QStringLiteral("\r");
        t.replace(QChar('\r'), QChar('\n'));
    } else {
        *eol = QStringLiteral("\n");
    }
    return t;
}

QString join_line_ends(const QString& text, const QString& eol)
{
    if (eol == QStringLiteral("\n")) return text;
    QString t = text;
    t.replace(QChar('\n'), eol);
    return t;
}

}  // namespace doedit_text
