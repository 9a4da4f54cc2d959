// engine/files/filefilter.cpp: filefilter, a copy of a file with every occurrence of one
// byte sequence replaced by another. The copy is written through replace_file, so a failure
// leaves the target as it was, and two names that reach one file are refused before anything
// is opened.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/base/poll.h"
#include "engine/estimation/estimation.h"
#include "engine/files/filecmd_internal.h"
#include "engine/files/files.h"
#include "engine/interp/startup.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {

int patterr(std::initializer_list<const char*> lines)
{
    outlev_guard lev(3);
    newline();
    for (const char* l : lines) {
        if (l[0] == '\n') newline();
        else spout21(l);
    }
    newline();
    return 198;
}

int convert_hexchar2num(char c) { return c <= '9' ? c - '0' : c - 'A' + 10; }
bool ishex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool isdig(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// The backslash codes of a pattern turned into bytes, in place; 0 or 198 after the message.
// Scanning goes on after the first byte a code produced, so a produced backslash is literal.
// A pattern ends at its first zero byte.
int convert_exp2ascii(std::string& s)
{
    size_t i = 0;
    while ((i = s.find('\\', i)) != std::string::npos) {
        auto at = [&](size_t k) { return i + k < s.size() ? s[i + k] : '\0'; };
        std::string by;
        size_t used;
        char c = at(1);
        if (isdig(at(1)) && isdig(at(2)) && isdig(at(3)) && at(4) == 'd') {
            int v = (at(1) - '0') * 100 + (at(2) - '0') * 10 + (at(3) - '0');
            if (v > 255) {
                std::string msg = "Ascii code " + s.substr(i + 1, 3) + " is out of range [0...255]";
                return patterr({msg.c_str()});
            }
            by.assign(1, static_cast<char>(v));
            used = 5;
        } else if (ishex(at(1)) && ishex(at(2)) && at(3) == 'h') {
            if ((at(1) >= 'a' && at(1) <= 'f') || (at(2) >= 'a' && at(2) <= 'f'))
                return patterr({"Unresolved backslash sequence.", "\n", "No lowercase letters are allowed",
                                " in hexidecimal codes."});
            by.assign(1, static_cast<char>(convert_hexchar2num(at(1)) * 16 + convert_hexchar2num(at(2))));
            used = 4;
        } else if (c >= 'A' && c <= 'Z') {
            used = 2;
            if (c == 'B' && at(2) == 'S') by = "\\", used = 3;
            else if (c == 'L' && at(2) == 'Q') by = "`", used = 3;
            else if (c == 'R' && at(2) == 'Q') by = "'", used = 3;
            else if (c == 'M') by = "\r";
            else if (c == 'U') by = "\n";
            else if (c == 'W') by = "\r\n";
            else if (c == 'Q') by = "\"";
            else
                return patterr({"Unresolved backslash sequence.", "\n", "Use '\\BS' to represent",
                                " a backslash character."});
        } else if (c == 'r' || c == 'n' || c == 't') {
            by = c == 'r' ? "\r" : c == 'n' ? "\n" : "\t";
            used = 2;
        } else if (c == '$') {
            by = "$";
            used = 2;
        } else {
            return patterr({"Unresolved backslash escape ", "sequence.", "\n", "Use '\\BS' to represent",
                            " a backslash character."});
        }
        s.replace(i, used, by);
        ++i;
    }
    size_t z = s.find('\0');
    if (z != std::string::npos) s.resize(z);
    return 0;
}

namespace {

// Copies in to out replacing every occurrence of from by to, left to right without
// overlaps. 0, 692 after a failed read, 699 after a failed write, 1 on Break.
int translate_file(int in, int out, const std::string& from, const std::string& to, long long* count)
{
    constexpr int piece = 1 << 16;
    std::string buf;
    std::string chunk(piece, '\0');
    wrinit();
    bool done = false;
    while (!done) {
        if (poll_break()) return 1;
        int n = nexum_read(in, chunk.data(), piece);
        if (n < 0) return 692;
        if (n == 0) done = true;
        buf.append(chunk.data(), static_cast<size_t>(n));
        std::string_view v(buf);
        size_t i = 0;
        std::string outbuf;
        if (!from.empty()) {
            for (;;) {
                size_t p = v.find(from, i);
                if (p == std::string_view::npos) break;
                outbuf.append(v.substr(i, p - i));
                outbuf.append(to);
                ++*count;
                i = p + from.size();
            }
        }
        // Without more input a partial occurrence at the end can still complete.
        size_t keep = done || from.empty() ? 0 : std::min(from.size() - 1, v.size() - i);
        size_t upto = v.size() - keep;
        outbuf.append(v.substr(i, upto - i));
        buf.erase(0, upto);
        if (!outbuf.empty() && wr(out, outbuf.data(), static_cast<int>(outbuf.size()))) return 699;
    }
    return 0;
}

bool samefile(const char* a, const char* b)
{
    struct stat sa, sb;
    if (::stat(a, &sa) != 0 || ::stat(b, &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

int filefilter()
{
    char oldname[504], newname[504];
    if (int rc = gettokfn(oldname)) return error(rc);
    if (int rc = gettokfn(newname)) return error(rc);
    resetparse();
    vable = 3;
    ifable = 3;
    oable = 3;
    uable = 3;
    byable = 3;
    opable = 0;
    wgtable = 3;
    if (int rc = parse()) return rc;
    char fbuf[1024], tbuf[1024];
    findargasis("from", 1, fbuf, sizeof fbuf);
    bool hasfrom = lastio != 0;
    findargasis("to", 1, tbuf, sizeof tbuf);
    bool hasto = lastio != 0;
    bool replace = findopt("replace", 1, 0) == 1;
    if (!hasfrom) return errline(198, {"from() required"});
    if (!hasto) return errline(198, {"to() required"});
    if (int rc = chkopt()) return rc;

    char oldpath[fnlen], newpath[fnlen];
    cleanfn(oldname, oldpath, 0);
    cleanfn(newname, newpath, 0);
    if (!realfileexists(oldpath)) return fierr(601, oldpath);
    bool existed = realfileexists(newpath);
    if (existed && !replace) return fierr(602, newpath);
    if (std::strcmp(oldpath, newpath) == 0 || samefile(oldpath, newpath)) {
        {
            outlev_guard lev(3);
            newline();
        }
        return errline(602, {oldname, " and ", newname, " must be different."});
    }
    std::string from = fbuf, to = tbuf;
    if (int rc = convert_exp2ascii(from)) return rc;
    if (int rc = convert_exp2ascii(to)) return rc;
    int in = nx_open(oldpath, fl_quiet | fl_search);
    if (in == -1 && errno == EINTR) return 1;   // a Break ended the wait for a writer
    if (in < 0) return fierr_why(603, oldpath, errno);
    replace_file out;
    if (int rc = out.open(newpath, true, false)) {
        nx_close(in);
        return rc;
    }
    // Only once the target is taken: a refused one was not replaced.
    if (existed) {
        outlev_guard lev(1);
        spout21("(file ");
        spout21(newname);
        spout21(" was replaced)");
        newline();
    }
    if (from.empty()) {
        outlev_guard lev(1);
        spout21("(from() option is empty, therefore whole operation is irrelevant;");
        newline();
        spout21(" input file will be copied to output file)");
        newline();
    }
    killus();
    long long count = 0;
    int rc = translate_file(in, out.fd(), from, to, &count);
    nx_close(in);
    if (rc == 0) rc = out.commit();
    else if (rc == 692) fierr(692, oldpath);
    else if (rc == 699) fierr(699, nullptr);
    if (rc) {
        out.abandon();
        count = 0;
    }
    retval_set_scalar("occurrences", static_cast<double>(count));
    retval_set_scalar("bytes_from", static_cast<double>(from.size()));
    retval_set_scalar("bytes_to", static_cast<double>(to.size()));
    usresult[1] = static_cast<double>(count);
    usresult[2] = static_cast<double>(from.size());
    usresult[3] = static_cast<double>(to.size());
    return rc;
}
