// gui/services.cpp: quoting of paths for command lines, the system opener and the clipboard hooks.
#include "gui/services.h"

#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QSettings>

#include "engine/base/frontend.h"
#include "engine/interp/console_input.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/settings.h"
#include "engine/output/output.h"
#include "gui/alerts.h"
#include "gui/driver.h"

extern char** environ;

bool quote_path_for_command(const std::string& path, std::string* out)
{
    if (path.find_first_of("\r\n") != std::string::npos) {
        bigalert(0, "The file name contains a line break and cannot be used.", nullptr, nullptr, nullptr);
        return false;
    }
    std::string body;
    for (char c : path) {
        if (c == '$' || c == '`') body += '\\';
        body += c;
    }
    *out = path.find('"') != std::string::npos ? "`\"" + body + "\"'" : "\"" + body + "\"";
    return true;
}

bool editor_run_line(const char* word, const std::string& copy, const std::string& name, bool whole, std::string* line,
                     bool reviewed)
{
    std::string quoted;
    if (!quote_path_for_command(copy, &quoted)) return false;
    *line = std::string(word) + " " + quoted;
    const std::string shown = std::string(word) + " " + (whole ? name : "(selection of " + name + ")");
    console_show_as(line->c_str(), shown.c_str(), reviewed);
    return true;
}

std::string stop_chain_text(const std::vector<do_stop>& chain, const std::string& name, long at)
{
    std::string text;
    for (size_t k = 0; k + 1 < chain.size(); ++k)
        text += "line " + std::to_string(chain[k].line) + " of " + chain[k].name + ", run from ";
    return "error in " + text + "line " + std::to_string(at) + " of " + name;
}

void editor_watch_run(const std::string& line, const std::string& name, long first_line,
                      std::function<void(const std::string& path, long line)> mark)
{
    console_after_line(line.c_str(), [name, first_line, mark = std::move(mark)](int rc) {
        if (rc == 0 || do_stopped_line <= 0) return;
        const long at = first_line + do_stopped_line - 1;
        {
            // A long chain wraps between words, its later lines indented.
            outlev_guard lev(3);
            spoutvml("{p 0 4}");
            spout21(stop_chain_text(do_stop_chain, name, at).c_str());
            newline();
            spoutvml("{p_end}\n");
        }
        if (!mark) return;
        // The line that failed is shown where it is: in the inner do-file's own editor when it
        // is a file on disk, else at the document's line that ran it.
        if (do_stop_chain.size() > 1) {
            const do_stop& inner = do_stop_chain.front();
            struct stat st {};
            if (!inner.path.empty() && stat(inner.path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
                mark(inner.path, inner.line);
                return;
            }
        }
        mark(std::string(), at);
    });
}

QSettings& user_defaults()
{
    static QSettings* s = [] {
        char dir[504];
        std::string path = get_prefs_path(dir) == 0 ? std::string(dir) + "user-defaults.ini" : "user-defaults.ini";
        return new QSettings(QString::fromStdString(path), QSettings::IniFormat);
    }();
    return *s;
}

bool open_with_system(const std::string& text)
{
    if (driver_on()) {
        driver_emit("open " + dq(text));
        return false;
    }
    bool url = text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0;
    if (!url) {
        struct stat st {};
        if (stat(text.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 0111)) return false;
    }
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(text.c_str()), nullptr};
    pid_t pid = 0;
    return posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) == 0;
}

// ---- the clipboard hooks ----------------------------------------------------------------------

const char* fe_clipboard_text(unsigned long* length)
{
    static std::string text;
    text = QApplication::clipboard()->text().toUtf8().toStdString();
    if (length) *length = text.size();
    return text.c_str();
}

namespace {

// The clipboard's text on this desktop ends its lines with line feeds, whatever made it.
QString with_line_feeds(QString t)
{
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

}  // namespace

void clipboard_set(const QString& text_in, const QString& html_in, const QByteArray& pdf, const QByteArray& tiff,
                   const QByteArray& png)
{
    const QString text = with_line_feeds(text_in), html = with_line_feeds(html_in);
    auto* m = new QMimeData;
    std::string types;
    auto add = [&](const char* t) { types += std::string(" ") + t; };
    if (!text.isEmpty()) {
        m->setText(text);
        add("text");
    }
    if (!html.isEmpty()) {
        m->setHtml(html);
        add("html");
    }
    if (!pdf.isEmpty()) {
        m->setData(QStringLiteral("application/pdf"), pdf);
        add("pdf");
    }
    if (!tiff.isEmpty()) {
        m->setData(QStringLiteral("image/tiff"), tiff);
        add("tiff");
    }
    if (!png.isEmpty()) {
        m->setData(QStringLiteral("image/png"), png);
        add("png");
    }
    QApplication::clipboard()->setMimeData(m);
    driver_emit("clipboard set" + types);
}

void primary_selection_set(const QString& text)
{
    QClipboard* c = QApplication::clipboard();
    if (c->supportsSelection() && !text.isEmpty()) c->setText(with_line_feeds(text), QClipboard::Selection);
}

void fe_clipboard_set(const char* text, unsigned long length)
{
    clipboard_set(QString::fromUtf8(text, static_cast<int>(length)), QString(), QByteArray(), QByteArray());
}
