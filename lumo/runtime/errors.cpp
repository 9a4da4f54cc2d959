// lumo/runtime/errors.cpp: run-time error lines. The level that meets an error prints one line
// naming its function (and the built-in that failed), the code and the message; every caller
// adds "function returned error", which gives the traceback from the innermost call outwards.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/build.h"
#include "engine/output/output.h"
#include "lumo/runtime/runtime.h"
#include "lumo/runtime/runtime_state.h"

namespace {

struct code_message {
    int code;
    const char* text;
};

// Sorted by code.
const code_message messages[] = {
    {2, "function returned error"},
    {600, "file error"},
    {601, "file not found"},
    {602, "file already exists"},
    {603, "file could not be opened"},
    {608, "file is read-only"},
    {610, "file format error"},
    {630, "web file not supported in this Nexum"},
    {631, "host not found"},
    {632, "web file not allowed in this context"},
    {633, "web file not allowed in this context"},
    {660, "proxy host not found"},
    {662, "proxy server refused request to send"},
    {663, "remote connection to proxy failed"},
    {665, "could not set socket nonbloacking"},
    {667, "opsys refused"},
    {668, "opsys refused"},
    {669, "invalid URL"},
    {670, "invalid network port number"},
    {671, "unknown network protocol"},
    {672, "server refused to send file"},
    {673, "authorization required by server"},
    {674, "unexpected response from server"},
    {675, "server reported server error"},
    {677, "remote connection failed"},
    {678, "could not open local network socket"},
    {679, "unexpected web error"},
    {691, "I/O error"},
    {699, "insufficient disk space"},
    {3001, "incorrect number of arguments"},
    {3002, "identical arguments not allowed"},
    {3010, "attempt to dereference NULL pointer"},
    {3011, "invalid lval"},
    {3012, "undefined operation on pointer (e.g., p1>p2)"},
    {3101, "matrix found where function required"},
    {3102, "function found where matrix required"},
    {3103, "view found where array required"},
    {3104, "array found where view required"},
    {3200, "conformability error"},
    {3201, "vector required"},
    {3202, "rowvector required"},
    {3203, "colvector required"},
    {3204, "matrix found where scalar required"},
    {3205, "square matrix required"},
    {3250, "type mismatch"},
    {3251, "nonnumeric found where numeric required"},
    {3252, "noncomplex found where complex required"},
    {3253, "nonreal found where real required"},
    {3254, "nonstring found where string required"},
    {3255, "real or string required"},
    {3256, "numeric or string required"},
    {3257, "nonpointer found where pointer required"},
    {3258, "nonvoid found where void required"},
    {3259, "nonstruct found where struct required"},
    {3300, "argument out of range"},
    {3301, "subscript invalid"},
    {3302, "invalid %fmt"},
    {3303, "invalid permutation vector"},
    {3304, "struct nested too deeply"},
    {3351, "argument has missing values"},
    {3352, "singular matrix"},
    {3353, "matrix not positive definite"},
    {3360, "failure to converge"},
    {3492, "resulting string too long"},
    {3500, "invalid Nexum variable name"},
    {3598, "Nexum returned error"},
    {3601, "invalid file handle"},
    {3602, "invalid filename"},
    {3603, "invalid file mode"},
    {3611, "too many open files"},
    {3612, "file too large for 32-bit Nexum"},
    {3621, "attempt to write read-only file"},
    {3622, "attempt to read write-only file"},
    {3623, "Attempt to seek append-only file"},
    {3698, "file seek error"},
    {3900, "out of memory"},
    {3901, "macro memory in use"},
    {3930, "error in LAPACK routine"},
    {3995, "unallocated function"},
    {3996, "built-in unallocated"},
    {3997, "unimplemented opcode"},
    {3998, "stack overflow"},
};

// The running function as the error lines name it: the interactive statement is "<istmt>".
std::string fcnname()
{
    const lumo_function* f = m_rt.function;
    if (!f) return "";
    if (std::strncmp(f->name, "<istmt", 6) == 0) return "<istmt>";
    return std::string(f->name) + "()";
}

std::string oneline_text(const std::string& name, int code, bool withcode, const char* message)
{
    char line[400];
    if (withcode)
        std::snprintf(line, sizeof line, "%24s: %5d  %s", name.c_str(), code, message);
    else
        std::snprintf(line, sizeof line, "%24s:     -  %s", name.c_str(), message);
    return line;
}

void oneline(const std::string& name, int code, bool withcode, const char* message)
{
    spout21(oneline_text(name, code, withcode, message).c_str());
}

// A traceback of thousands of calls (a recursion past the stack) shows its first and last few
// "function returned error" lines and how many lie between them.
constexpr int frames_shown = 5;
struct traceback {
    long frames = 0;            // the caller lines of this traceback so far
    std::string held[frames_shown];   // the last of them after the first few, a ring
};
traceback tb;

void frame_line(const std::string& text)
{
    if (++tb.frames <= frames_shown) {
        spout21(text.c_str());
        spoutflush();
        return;
    }
    tb.held[(tb.frames - frames_shown - 1) % frames_shown] = text;
}

}  // namespace

void m_traceback_begin(long* saved)
{
    *saved = tb.frames;
    tb.frames = 0;
}

void m_traceback_end(long saved)
{
    const long after = tb.frames - frames_shown;
    if (after > 0) {
        outlev_guard lev(3);
        const long kept = after < frames_shown ? after : frames_shown;
        if (after > kept) {
            char line[120];
            std::snprintf(line, sizeof line, "%24s  (%ld more lines of \"function returned error\")\n", "",
                          after - kept);
            spout21(line);
        }
        for (long k = after - kept; k < after; ++k) spout21(tb.held[k % frames_shown].c_str());
        spoutflush();
    }
    tb.frames = saved;
}

const char* m_xeqerrmsg(int code)
{
    // The older build's table has no entry for 3612.
    if (code == 3612 && older_build()) return "Nexum returned error";
    size_t lo = 0, hi = std::size(messages);
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (messages[mid].code < code)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo < std::size(messages) && messages[lo].code == code) return messages[lo].text;
    return code >= 600 && code <= 699 ? "file error" : "Nexum returned error";
}

void m_xeqerr(const char* message, int withcode)
{
    outlev_guard lev(3);
    if (!m_xeqerrid && !withcode && m_xrc == 2) {
        // A caller's line of the traceback.
        std::string text = oneline_text(fcnname(), 0, false, message);
        char tail[48];
        if (m_rt.line) {
            std::snprintf(tail, sizeof tail, " [%d]", m_rt.line);
            text += tail;
        }
        if (m_dbugflg) {
            long off = m_rt.pc && m_ops ? static_cast<long>(m_rt.pc - m_ops) : 0;
            std::snprintf(tail, sizeof tail, " {%ld}", off);
            text += tail;
        }
        frame_line(text + "\n");
        return;
    }
    if (m_xeqerrid) {
        oneline(m_xeqerrid, m_xrc, withcode != 0, message);
        spout21("\n");
        oneline(fcnname(), 0, false, "function returned error");
    } else {
        oneline(fcnname(), m_xrc, withcode != 0, message);
    }
    char tail[48];
    if (m_rt.line) {
        std::snprintf(tail, sizeof tail, " [%d]", m_rt.line);
        spout21(tail);
    }
    if (m_dbugflg) {
        long off = m_rt.pc && m_ops ? static_cast<long>(m_rt.pc - m_ops) : 0;
        std::snprintf(tail, sizeof tail, " {%ld}", off);
        spout21(tail);
    }
    spout21("\n");
    spoutflush();
}

int m_xeqerrstd()
{
    int s = m_xrc;
    if (s < 2 || s == 10000 || s == 10002) return s;
    if (s != 10001) m_xeqerr(m_xeqerrmsg(s), s != 2);
    m_xrc = 2;
    return 2;
}

void m_custom_xeqerr(int code, const char* message)
{
    if (m_xrc_first == 0) m_xrc_first = code;
    m_xrc = code;
    m_xeqerr(message, 1);
    m_xrc = 10001;
}
