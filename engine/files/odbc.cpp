// engine/files/odbc.cpp: the odbc command. The ODBC 3 driver manager (unixODBC's libodbc.so.2,
// or iODBC's libiodbc.so.2 through set odbc_libpath) is loaded at run time and its functions
// looked up by name; nothing links against it. One command owns one environment and one
// connection handle; subcommands that connect own a statement handle until they return.
// Data never become SQL text: insert and update bind every value as a parameter.
#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/build.h"
#include "engine/base/poll.h"
#include "engine/base/storable.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/expr/expr.h"
#include "engine/files/files.h"
#include "engine/files/files_internal.h"
#include "engine/files/files_state.h"
#include "engine/files/odbc_internal.h"
#include "engine/interp/interp.h"
#include "engine/interp/reqloop.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "engine/interp/services.h"

void tmsg(const char* name, int from, int to);   // engine/data: "<name> was <type> now <type>"

namespace {

// ---- the ODBC 3 types and codes used here (64-bit unixODBC layout) ---------------------------
using SQLHANDLE = void*;
using SQLRETURN = short;
using SQLSMALLINT = short;
using SQLUSMALLINT = unsigned short;
using SQLINTEGER = int;
using SQLLEN = long;
using SQLULEN = unsigned long;
using SQLUINTEGER = unsigned int;
using SQLCHAR = unsigned char;

constexpr SQLSMALLINT SQL_HANDLE_ENV = 1, SQL_HANDLE_DBC = 2, SQL_HANDLE_STMT = 3;
constexpr SQLRETURN SQL_SUCCESS = 0, SQL_SUCCESS_WITH_INFO = 1, SQL_NO_DATA = 100;
constexpr SQLINTEGER SQL_NTS = -3;
constexpr SQLLEN SQL_NULL_DATA = -1;
constexpr SQLUSMALLINT SQL_FETCH_NEXT = 1;
constexpr SQLSMALLINT SQL_C_CHAR = 1, SQL_C_DOUBLE = 8, SQL_C_SBIGINT = -25, SQL_C_SLONG = -16;
constexpr SQLSMALLINT SQL_C_DATE = 9, SQL_C_TIME = 10, SQL_C_TIMESTAMP = 11;
constexpr SQLSMALLINT SQL_PARAM_INPUT = 1, SQL_VARCHAR = 12;
constexpr SQLUSMALLINT SQL_IDENTIFIER_QUOTE_CHAR = 29;
constexpr SQLINTEGER SQL_ATTR_CONNECTION_DEAD = 1209, SQL_ATTR_LOGIN_TIMEOUT = 103;
constexpr SQLINTEGER SQL_ATTR_ROW_BIND_TYPE = 5, SQL_ATTR_ROW_STATUS_PTR = 25, SQL_ATTR_ROWS_FETCHED_PTR = 26,
                     SQL_ATTR_ROW_ARRAY_SIZE = 27;
constexpr SQLUSMALLINT SQL_ROW_NOROW = 3, SQL_ROW_ERROR = 5;
constexpr SQLRETURN SQL_ERROR = -1;

inline bool ok(SQLRETURN r) { return r == SQL_SUCCESS || r == SQL_SUCCESS_WITH_INFO; }

// Whether a column's SQL type is a number: fetched as text, its digits need room for a sign,
// a point and an exponent beyond the column size the driver reports.
bool numeric_sqltype(SQLSMALLINT t)
{
    return t == -7 || t == -6 || t == 5 || t == 4 || t == -5 || t == 2 || t == 3 || t == 6 || t == 7 || t == 8;
}
SQLULEN numeric_text_room(SQLULEN size) { return std::max<SQLULEN>(size, 17) + 8; }

// Whether a column's SQL type is a date, a time, a timestamp or an interval, whose text the
// driver may make longer than the column size it reports: a duration's sign and hours past 99,
// a fraction, a zone.
bool datetime_sqltype(SQLSMALLINT t) { return (t >= 9 && t <= 11) || (t >= 91 && t <= 95) || (t >= 101 && t <= 113); }
SQLULEN datetime_text_room(SQLULEN size) { return std::max<SQLULEN>(size, 40); }

// The text of a value fetched as SQL_C_CHAR into a buffer of cap bytes: as long as the driver
// says, cut to the buffer (a text that did not fit, or a length the driver cannot tell), and
// never past it, whether or not the driver ended it with a NUL.
size_t fetched_length(const char* buf, size_t cap, SQLLEN ind)
{
    if (ind >= 0 && static_cast<size_t>(ind) < cap) return static_cast<size_t>(ind);
    return strnlen(buf, cap - 1);
}

// The length of a text cut to at most `most` bytes between characters: a UTF-8 character that
// would cross the limit goes whole. Bytes that are no UTF-8 are cut where the limit falls.
size_t cut_between_chars(const char* s, size_t n, size_t most)
{
    if (n <= most) return n;
    auto cont = [&](size_t k) { return (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80; };
    size_t b = most;
    while (b > 0 && most - b < 3 && cont(b)) --b;
    return b < most && static_cast<unsigned char>(s[b]) >= 0xC0 ? b : most;
}

struct sql_date { short year; unsigned short month, day; };
struct sql_timestamp { short year; unsigned short month, day, hour, minute, second; unsigned fraction; };

// ---- binding --------------------------------------------------------------------------------
const char* const odbc_libname = "libodbc.so.2";
void* hMod = nullptr;
bool foundAllFuncs = false;

#define ODBC_FUNCS(X)                                                                                    \
    X(SQLDataSources, SQLRETURN (*)(SQLHANDLE, SQLUSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLCHAR*,  \
                                    SQLSMALLINT, SQLSMALLINT*))                                          \
    X(SQLDisconnect, SQLRETURN (*)(SQLHANDLE))                                                           \
    X(SQLAllocHandle, SQLRETURN (*)(SQLSMALLINT, SQLHANDLE, SQLHANDLE*))                                 \
    X(SQLFreeHandle, SQLRETURN (*)(SQLSMALLINT, SQLHANDLE))                                              \
    X(SQLBindCol, SQLRETURN (*)(SQLHANDLE, SQLUSMALLINT, SQLSMALLINT, void*, SQLLEN, SQLLEN*))           \
    X(SQLColumns, SQLRETURN (*)(SQLHANDLE, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*,        \
                                SQLSMALLINT, SQLCHAR*, SQLSMALLINT))                                     \
    X(SQLTables, SQLRETURN (*)(SQLHANDLE, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*,         \
                               SQLSMALLINT, SQLCHAR*, SQLSMALLINT))                                      \
    X(SQLDriverConnect, SQLRETURN (*)(SQLHANDLE, void*, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT,     \
                                      SQLSMALLINT*, SQLUSMALLINT))                                       \
    X(SQLFetch, SQLRETURN (*)(SQLHANDLE))                                                                \
    X(SQLExecDirect, SQLRETURN (*)(SQLHANDLE, SQLCHAR*, SQLINTEGER))                                     \
    X(SQLGetInfo, SQLRETURN (*)(SQLHANDLE, SQLUSMALLINT, void*, SQLSMALLINT, SQLSMALLINT*))              \
    X(SQLSetEnvAttr, SQLRETURN (*)(SQLHANDLE, SQLINTEGER, void*, SQLINTEGER))                            \
    X(SQLNumResultCols, SQLRETURN (*)(SQLHANDLE, SQLSMALLINT*))                                          \
    X(SQLDescribeCol, SQLRETURN (*)(SQLHANDLE, SQLUSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*,         \
                                    SQLSMALLINT*, SQLULEN*, SQLSMALLINT*, SQLSMALLINT*))                 \
    X(SQLColAttribute, SQLRETURN (*)(SQLHANDLE, SQLUSMALLINT, SQLUSMALLINT, void*, SQLSMALLINT,           \
                                     SQLSMALLINT*, SQLLEN*))                                             \
    X(SQLGetDiagRec, SQLRETURN (*)(SQLSMALLINT, SQLHANDLE, SQLSMALLINT, SQLCHAR*, SQLINTEGER*, SQLCHAR*,   \
                                   SQLSMALLINT, SQLSMALLINT*))                                           \
    X(SQLError, SQLRETURN (*)(SQLHANDLE, SQLHANDLE, SQLHANDLE, SQLCHAR*, SQLINTEGER*, SQLCHAR*,           \
                              SQLSMALLINT, SQLSMALLINT*))                                                \
    X(SQLCloseCursor, SQLRETURN (*)(SQLHANDLE))                                                          \
    X(SQLBrowseConnect, SQLRETURN (*)(SQLHANDLE, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT,            \
                                      SQLSMALLINT*))                                                     \
    X(SQLPrepare, SQLRETURN (*)(SQLHANDLE, SQLCHAR*, SQLINTEGER))                                        \
    X(SQLBindParameter, SQLRETURN (*)(SQLHANDLE, SQLUSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLSMALLINT,     \
                                      SQLULEN, SQLSMALLINT, void*, SQLLEN, SQLLEN*))                     \
    X(SQLExecute, SQLRETURN (*)(SQLHANDLE))                                                              \
    X(SQLGetConnectAttr, SQLRETURN (*)(SQLHANDLE, SQLINTEGER, void*, SQLINTEGER, SQLINTEGER*))          \
    X(SQLSetConnectAttr, SQLRETURN (*)(SQLHANDLE, SQLINTEGER, void*, SQLINTEGER))                        \
    X(SQLCancel, SQLRETURN (*)(SQLHANDLE))                                                               \
    X(SQLRowCount, SQLRETURN (*)(SQLHANDLE, SQLLEN*))                                                    \
    X(SQLDescribeParam, SQLRETURN (*)(SQLHANDLE, SQLUSMALLINT, SQLSMALLINT*, SQLULEN*, SQLSMALLINT*,      \
                                      SQLSMALLINT*))                                                     \
    X(SQLSetStmtAttr, SQLRETURN (*)(SQLHANDLE, SQLINTEGER, void*, SQLINTEGER))                           \
    X(SQLGetStmtAttr, SQLRETURN (*)(SQLHANDLE, SQLINTEGER, void*, SQLINTEGER, SQLINTEGER*))

#define ODBC_PTR(name, ...) using t_##name = __VA_ARGS__; t_##name p##name = nullptr;
ODBC_FUNCS(ODBC_PTR)
#undef ODBC_PTR

// The driver manager is never taken from the current folder or a relative path: an absolute
// odbc_libpath, else the folders of LD_LIBRARY_PATH that are absolute, else the bare name for
// the system loader's own search (which knows the multiarch folders).
void* load_odbc_lib(const char* libname)
{
    if (odbc_libpath[0] == '/')
        if (void* h = dlopen(odbc_libpath, RTLD_NOW)) return h;
    if (const char* lp = std::getenv("LD_LIBRARY_PATH")) {
        std::string list = lp;
        size_t at = 0;
        while (at <= list.size()) {
            size_t e = list.find(':', at);
            if (e == std::string::npos) e = list.size();
            std::string dir = list.substr(at, e - at);
            at = e + 1;
            if (dir.empty() || dir[0] != '/') continue;
            std::string path = dir + "/" + libname;
            if (path.size() > 499 || !realfileexists(path.c_str())) continue;
            if (nexum_debug) {
                outlev_guard lev(1);
                spout21(("ODBC Library: " + path).c_str());
                newline();
            }
            if (void* h = dlopen(path.c_str(), RTLD_NOW)) return h;
        }
    }
    return dlopen(libname, RTLD_NOW);
}

int bind_driver_manager(const char* libname)
{
    if (hMod) return foundAllFuncs ? 0 : 680;
    hMod = load_odbc_lib(libname);
    if (!hMod) {
        outlev_guard lev(3);
        spout21("The ODBC file ");
        spout21(libname);
        spout21(" could not be found on this system.");
        newline();
        spout21("Setting the unix LD_LIBRARY_PATH environment variable may correct this error.");
        newline();
        return 680;
    }
#define ODBC_LOOKUP(name, ...)                                                     \
    p##name = reinterpret_cast<t_##name>(dlsym(hMod, #name));                          \
    if (!p##name) {                                                                \
        outlev_guard lev(3);                                                       \
        spout21("The function " #name " could not be found in ");                  \
        spout21(libname);                                                          \
        spout21(", ");                                                             \
        newline();                                                                 \
        spout21("therefore, some ODBC services may be unavailable.");              \
        newline();                                                                 \
        return 680;                                                                \
    }
    ODBC_FUNCS(ODBC_LOOKUP)
#undef ODBC_LOOKUP
    foundAllFuncs = true;
    return 0;
}

// ---- connection options and handles -------------------------------------------------------------
struct connect_options {
    char dsn[129] = "";
    char user[246] = "";
    char password[246] = "";
    short completion = 0;
};
connect_options copt;
SQLRETURN sqlerr = 0;

struct odbc_handles {
    SQLHANDLE env = nullptr, dbc = nullptr, stmt = nullptr;
    bool connected = false;
    server_calls calls;   // every call that may wait on the server goes through it
};

// A statement's work cut short after a Break, where no socket of a server could be shut (a file
// database): the driver's own cancel, which may be called while the call runs.
void cancel_stmt(void* p)
{
    if (SQLHANDLE stmt = static_cast<odbc_handles*>(p)->stmt) pSQLCancel(stmt);
}

// A driver call that may wait on the server: made on the command's thread, so that a Break
// ends the wait (h.calls.broke() then tells the caller to return 1).
template <class F>
SQLRETURN waited(odbc_handles& h, F&& f)
{
    return h.calls.run(f, cancel_stmt, &h);
}

// Frees the statement and closes the connection on every path out of a subcommand.
struct connection_guard {
    odbc_handles& h;
    ~connection_guard()
    {
        if (h.stmt) waited(h, [&] { return pSQLFreeHandle(SQL_HANDLE_STMT, h.stmt); });
        h.stmt = nullptr;
        if (h.connected) waited(h, [&] { return pSQLDisconnect(h.dbc); });
        h.connected = false;
    }
};

int sql_init(odbc_handles& h)
{
    auto fail = [](const char* text) { return errline(682, text); };
    if (!ok(pSQLAllocHandle(SQL_HANDLE_ENV, nullptr, &h.env))) {
        h.env = nullptr;
        return fail("failed to allocate environment handle");
    }
    if (!ok(pSQLSetEnvAttr(h.env, 200, reinterpret_cast<void*>(3L), -5)))
        return fail("failed to set the odbc application version to 3.x");
    if (!ok(pSQLAllocHandle(SQL_HANDLE_DBC, h.env, &h.dbc))) {
        h.dbc = nullptr;
        return fail("failed to allocate connection handle");
    }
    return 0;
}

void sql_free(odbc_handles& h)
{
    if (h.dbc) pSQLFreeHandle(SQL_HANDLE_DBC, h.dbc);
    if (h.env) pSQLFreeHandle(SQL_HANDLE_ENV, h.env);
    h.dbc = h.env = nullptr;
}

// The places of the values of every password attribute (PWD=, or PASSWORD= as some drivers give
// it back, in any case) in a connection string; a braced value runs to its closing brace,
// whatever it holds.
std::vector<std::pair<size_t, size_t>> pwd_spans(const std::string& s)
{
    std::vector<std::pair<size_t, size_t>> spans;
    for (size_t at = 0; at < s.size();) {
        const size_t eq = s.find('=', at), semi = s.find(';', at);
        if (eq == std::string::npos) break;
        if (semi < eq) {   // an attribute without a value
            at = semi + 1;
            continue;
        }
        std::string key;
        for (size_t k = at; k < eq; ++k)
            if (s[k] != ' ') key += static_cast<char>(std::toupper(static_cast<unsigned char>(s[k])));
        size_t e = eq + 1;
        if (e < s.size() && s[e] == '{') {
            for (++e; e < s.size(); ++e) {
                if (s[e] != '}') continue;
                if (e + 1 < s.size() && s[e + 1] == '}') ++e;
                else break;
            }
        }
        e = s.find(';', e);
        if (e == std::string::npos) e = s.size();
        if (key == "PWD" || key == "PASSWORD") spans.emplace_back(eq + 1, e - eq - 1);
        at = e + 1;
    }
    return spans;
}

// A connection string shown under set debug: every password value hidden.
std::string hidepwd(std::string s)
{
    const auto spans = pwd_spans(s);
    for (auto it = spans.rbegin(); it != spans.rend(); ++it) s.replace(it->first, it->second, "*****");
    return s;
}

// The secrets of a connection: the password given and every password value of the strings
// (as written and without its braces), so that none is shown in a driver's message.
void add_secrets(const std::string& cs, std::vector<std::string>& out)
{
    for (const auto& [at, n] : pwd_spans(cs)) {
        std::string v = cs.substr(at, n);
        if (v.empty()) continue;
        out.push_back(v);
        if (v.size() >= 2 && v.front() == '{' && v.back() == '}') {
            std::string inner;
            for (size_t k = 1; k + 1 < v.size(); ++k) {
                inner += v[k];
                if (v[k] == '}' && v[k + 1] == '}') ++k;
            }
            if (!inner.empty()) out.push_back(inner);
        }
    }
}

// A driver's message as it may be shown: password attributes hidden, and every secret of the
// connection hidden wherever the message repeats it.
std::string redacted(std::string msg, const std::vector<std::string>& secrets)
{
    msg = hidepwd(msg);
    for (const std::string& v : secrets)
        for (size_t at = 0; !v.empty() && (at = msg.find(v, at)) != std::string::npos; at += 5) msg.replace(at, v.size(), "*****");
    return msg;
}

// A user or password as a connection string carries it: in braces, with a closing brace
// doubled, when it holds what would end or open a value, so that it stays one value.
std::string connvalue(const char* v)
{
    const size_t n = std::strlen(v);
    if (!std::strpbrk(v, ";{}") && v[0] != ' ' && (n == 0 || v[n - 1] != ' ')) return v;
    std::string out = "{";
    for (const char* p = v; *p; ++p) out += *p == '}' ? std::string("}}") : std::string(1, *p);
    return out + "}";
}

// The secrets of the connection being made, hidden in every driver message shown; emptied once
// the command's connect has been reported.
std::vector<std::string> conn_secrets;

// The message of a handle's first diagnostic record, as it may be shown.
std::string first_diag(SQLSMALLINT type, SQLHANDLE handle, SQLRETURN rc)
{
    SQLCHAR msg[512] = "";
    SQLINTEGER native = rc;
    SQLSMALLINT len = 0;
    pSQLGetDiagRec(type, handle, 1, nullptr, &native, msg, sizeof msg, &len);
    std::string text = redacted(reinterpret_cast<char*>(msg), conn_secrets);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    return text;
}

// Reports a failed call in r(sqlerror); the driver's message for it is shown under set debug
// (unless `listed`: the caller's ODBC_Errors lists it) and returned.
std::string get_driver_errmsg(SQLSMALLINT type, SQLHANDLE handle, SQLRETURN rc, bool listed = false)
{
    killus();
    sqlerr = rc;
    usresult[1] = rc;
    retval_set_scalar("sqlerror", rc);
    const std::string msg = first_diag(type, handle, rc);
    if (nexum_debug && !listed) {
        outlev_guard lev(1);
        spout21(msg.c_str());
        newline();
    }
    return msg;
}

void ODBC_Errors(const odbc_handles& h)
{
    int records = 0;
    for (SQLHANDLE dbc : {h.dbc, static_cast<SQLHANDLE>(nullptr)}) {
        for (int guard = 0; guard < 100; ++guard) {
            SQLCHAR state[8] = "", msg[256] = "";
            if (pSQLError(h.env, dbc, nullptr, state, nullptr, msg, 250, nullptr) != SQL_SUCCESS) break;
            ++records;
            if (nexum_debug) {
                outlev_guard lev(3);
                spout21((redacted(reinterpret_cast<char*>(msg), conn_secrets) + ", SQLSTATE=" + reinterpret_cast<char*>(state)).c_str());
                newline();
            }
        }
    }
    if (records && !nexum_debug) {
        outlev_guard lev(3);
        spoutvml("{p}ODBC error; type -{cmd:set debug on}- and re-run command to see extended error information{p_end}\n");
    }
}

int get_connectopt()
{
    copt.user[0] = copt.password[0] = '\0';
    findargn("user", 1, copt.user, sizeof copt.user, 1);
    findargn("password", 1, copt.password, sizeof copt.password, 1);
    char word[80] = "";
    findargn("dialog", 1, word, sizeof word, 1);
    if (!word[0] || std::strcmp(word, "noprompt") == 0) copt.completion = 0;
    else if (std::strcmp(word, "prompt") == 0) copt.completion = 2;
    else if (std::strcmp(word, "complete") == 0) copt.completion = 1;
    else if (std::strcmp(word, "required") == 0) copt.completion = 3;
    else {
        outlev_guard lev(3);
        char buf[120];
        std::snprintf(buf, sizeof buf, "dialog(%s) invalid, please choose from", word);
        spout21(buf);
        newline();
        spout21("noprompt, prompt, required, complete");
        newline();
        return 198;
    }
    return 0;
}

// Connects and allocates the statement handle. quiet_fail: the describe form (a paragraph
// in place of the ODBC reporting).
int odbc_connect(odbc_handles& h, bool lengthtest, bool quiet_fail, const char* inlabel)
{
    std::string cs = std::string("DSN=") + copt.dsn + ";";
    const std::string user = connvalue(copt.user);
    std::string password = connvalue(copt.password);
    if (copt.user[0] && (!lengthtest || cs.size() + user.size() <= 1008)) cs += "UID=" + user + ";";
    if (copt.password[0] && (!lengthtest || cs.size() + password.size() <= 1008)) cs += "PWD=" + password + ";";
    SQLCHAR in[1024], out[1024] = "";
    std::snprintf(reinterpret_cast<char*>(in), sizeof in, "%s", cs.c_str());
    SQLSMALLINT outlen = 0;
    // A server that takes the connection and never answers is given up after the login
    // timeout, the same for every driver: some drivers apply their own to the connect but not
    // to the wait for the server's greeting, so the command's sockets are shut then. The
    // driver's own, a little later, is for a wait on no socket of ours. A Break ends the wait
    // before either.
    pSQLSetConnectAttr(h.dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<void*>(static_cast<intptr_t>(odbc_login_timeout_s + 5)), 0);
    h.calls.mark_sockets();
    SQLRETURN r = h.calls.run_within(
        [&] {
            return pSQLDriverConnect(h.dbc, nullptr, in, static_cast<SQLSMALLINT>(SQL_NTS), out, sizeof out, &outlen,
                                     static_cast<SQLUSMALLINT>(copt.completion));
        },
        odbc_login_timeout_s * 1000L);
    const bool timed_out = !ok(r) && h.calls.timed_out();
    // The driver's reason for a refusal may repeat what it was given: every password of the
    // strings is kept aside to be hidden in what is shown, then wiped with the rest.
    conn_secrets.clear();
    if (!ok(r)) {
        if (copt.password[0]) conn_secrets.push_back(copt.password);
        add_secrets(cs, conn_secrets);
        add_secrets(reinterpret_cast<char*>(out), conn_secrets);
    }
    // The password never stays in memory longer than the connect needs it.
    std::memset(copt.password, 0, sizeof copt.password);
    std::memset(in, 0, sizeof in);
    std::fill(password.begin(), password.end(), '\0');
    if (nexum_debug) {
        outlev_guard lev(1);
        if (inlabel) {
            spout21((std::string(inlabel) + hidepwd(cs)).c_str());
            newline();
            spout21(("Connection Parameters (OUT): " + hidepwd(reinterpret_cast<char*>(out))).c_str());
        } else {
            spout21(("Connection Parameters: " + hidepwd(reinterpret_cast<char*>(out))).c_str());
        }
        newline();
    }
    std::fill(cs.begin(), cs.end(), '\0');
    std::memset(out, 0, sizeof out);
    if (h.calls.broke()) {
        for (std::string& v : conn_secrets) std::fill(v.begin(), v.end(), '\0');
        conn_secrets.clear();
        h.connected = ok(r);
        return 1;
    }
    if (!ok(r)) {
        // The driver's first reason is shown in every case (a wrong password, a missing data
        // source or driver library); set debug lists every record, each once.
        std::string why;
        if (quiet_fail) {
            why = get_driver_errmsg(SQL_HANDLE_DBC, h.dbc, r, true);
            outlev_guard lev(3);
            spoutvml("{p}failure to connect to the datasource; check ODBC datasource name settings in ODBC "
                     "Administrator Control Panel{p_end}\n");
        } else {
            why = get_driver_errmsg(SQL_HANDLE_DBC, h.dbc, r, true);
            ODBC_Errors(h);
        }
        // After a timeout the driver's reason is what the shut socket did to it: the timeout
        // is the reason.
        if (timed_out) {
            const std::string& at = h.calls.peer();
            errline(0, "the server of data source " + hidepwd(copt.dsn) + (at.empty() ? "" : ", at " + at + ",") +
                           " did not answer within " + std::to_string(odbc_login_timeout_s) +
                           (odbc_login_timeout_s == 1 ? " second" : " seconds"));
        } else if (!why.empty() && (quiet_fail || !nexum_debug)) {
            errline(0, why);
        }
        for (std::string& v : conn_secrets) std::fill(v.begin(), v.end(), '\0');
        conn_secrets.clear();
        pSQLDisconnect(h.dbc);
        return 682;
    }
    h.connected = true;
    r = pSQLAllocHandle(SQL_HANDLE_STMT, h.dbc, &h.stmt);
    if (!ok(r)) {
        get_driver_errmsg(SQL_HANDLE_STMT, h.stmt, r);
        ODBC_Errors(h);
        h.stmt = nullptr;
        return 682;
    }
    return 0;
}

// Reports a failed statement call: 682. The statement's own records are not among those the
// driver manager keeps for the connection, so the reason the database gave is shown here.
int stmt_fail(odbc_handles& h, SQLRETURN r)
{
    if (h.calls.broke()) return 1;   // a Break ended the call: no failure of the database's
    const std::string why = get_driver_errmsg(SQL_HANDLE_STMT, h.stmt, r);
    if (!nexum_debug && !why.empty()) errline(0, why);
    ODBC_Errors(h);
    return 682;
}

// dsn() of the command: replaces the remembered name. 0, or 198 when too long.
void take_dsn()
{
    char buf[200] = "";
    findargn("dsn", 3, buf, 129, 1);
    if (lastio && buf[0]) std::snprintf(copt.dsn, sizeof copt.dsn, "%s", buf);
}

// The variable name made from a column name: lower case on request, blanks as underscores.
// Whether a column's name cannot name a new variable: the name check, with its message, then
// the rule of a new variable's name (a reserved word, a storage type), with addvar's message.
// A back quote, which the name check lets pass, would open a macro reference in every command
// that names the variable: refused like a bad character, with the name check's message.
bool name_refused(const std::string& name)
{
    if (name.find('`') != std::string::npos) return badname(name.c_str()) != 0;
    return chkname(name.c_str(), 1) != 0 || newvarname_check(name.c_str(), true) != 0;
}

std::string varname_of(const char* column, bool lowercase)
{
    std::string n = column;
    if (lowercase) {
        std::vector<char> b(n.begin(), n.end());
        b.push_back('\0');
        nxlower(b.data());
        n = b.data();
    }
    for (char& ch : n)
        if (ch == ' ') ch = '_';
    return n;
}

// ---- the arrays of __ODBC_INFO, which the ODBC dialogs read ----------------------------------------
// An array member of __ODBC_INFO, declared when absent and emptied when present. 0 or a code.
// The older build has no such class (nor the dialogs that read it): arr stays null there.
int info_array(const char* name, cls_node*& arr)
{
    arr = nullptr;
    return older_build() ? 0 : class_link().list_reset("__ODBC_INFO", name, &arr);
}
void push(cls_node* arr, const char* text)
{
    if (arr) class_link().list_push(arr, text);
}

// ---- list, query, describe -----------------------------------------------------------------------
// Whether the data source knows no schemas but catalogs (SQL_SCHEMA_USAGE 0, SQL_CATALOG_USAGE
// not): the databases of one server, whose tables a dotted name reaches as catalog.table.
bool no_schemas(odbc_handles& h)
{
    SQLUINTEGER schemas = 0, catalogs = 0;
    SQLSMALLINT len = 0;
    return ok(pSQLGetInfo(h.dbc, 91, &schemas, sizeof schemas, &len)) && schemas == 0 &&
           ok(pSQLGetInfo(h.dbc, 92, &catalogs, sizeof catalogs, &len)) && catalogs != 0;
}

// SQLColumns of table on stmt: in schema, or in that catalog where the server has no schemas.
SQLRETURN table_columns(odbc_handles& h, SQLHANDLE stmt, std::string& schema, std::string& table)
{
    SQLCHAR* part = schema.empty() ? nullptr : reinterpret_cast<SQLCHAR*>(schema.data());
    const SQLSMALLINT partlen = schema.empty() ? 0 : static_cast<SQLSMALLINT>(SQL_NTS);
    const bool catalog = part && no_schemas(h);
    return waited(h, [&] {
        return pSQLColumns(stmt, catalog ? part : nullptr, catalog ? partlen : 0, catalog ? nullptr : part,
                           catalog ? 0 : partlen, reinterpret_cast<SQLCHAR*>(table.data()),
                           static_cast<SQLSMALLINT>(SQL_NTS), nullptr, 0);
    });
}

void listout(const char* name, const char* desc, bool plain)
{
    outlev_guard lev(1);
    std::string s;
    if (plain) {
        spout21(name);
    } else {
        char buf[400];
        std::snprintf(buf, sizeof buf, "{nexum odbc query \"%s\":%s}", name, name);
        spoutvml(buf);
    }
    for (size_t n = std::strlen(name); n < 35; ++n) spout21(" ");
    std::string d = desc;
    if (d.size() > 43) d.resize(43);
    spout21(d.c_str());
    newline();
}

int odbc_list(odbc_handles& h)
{
    if (gettok(prsestd)[0]) return errline(198, "invalid syntax");
    newline();
    listout("Data Source Name", "Driver", true);
    {
        outlev_guard lev(1);
        spoutvml("{hline 79}\n");
    }
    cls_node *ds = nullptr, *dsdesc = nullptr, *dslabel = nullptr;
    if (int rc = info_array("DS", ds)) return rc;
    if (int rc = info_array("DSDESC", dsdesc)) return rc;
    if (int rc = info_array("DSLABEL", dslabel)) return rc;
    push(ds, "");
    push(dsdesc, "");
    push(dslabel, "<ODBC data sources have not been configured>");
    for (bool first = true;; first = false) {
        SQLCHAR name[33] = "", desc[256] = "";
        SQLSMALLINT nl = 0, dl = 0;
        SQLRETURN r = pSQLDataSources(h.env, SQL_FETCH_NEXT, name, sizeof name, &nl, desc, sizeof desc, &dl);
        if (!ok(r)) break;
        const char* n = reinterpret_cast<char*>(name);
        const char* d = reinterpret_cast<char*>(desc);
        if (first && dslabel) class_link().list_set(dslabel, 0, "<Select one>");
        listout(n, d, false);
        push(ds, n);
        push(dsdesc, d);
        push(dslabel, (std::string(n) + " -- " + d).c_str());
    }
    outlev_guard lev(1);
    spoutvml("{hline 79}\n");
    return 0;
}

int odbc_query(odbc_handles& h)
{
    char* save = c_ptr;
    const char* t = gettok(prsestd);
    if (t[0] && std::strcmp(t, ",") != 0) {
        std::string w = t[0] == '"' ? t + 1 : t;
        if (w.size() > 128) return errline(198, "DataSourceName too long");
        std::snprintf(copt.dsn, sizeof copt.dsn, "%s", w.c_str());
    } else {
        c_ptr = save;
    }
    if (!copt.dsn[0]) return errline(198, "no DataSourceName specified");
    if (int rc = parse_optsonly()) return rc;
    const bool verbose = findopt("verbose", 4, 0) != 0;
    const bool schema = findopt("schema", 4, 0) != 0;
    if (int rc = get_connectopt()) return rc;
    if (int rc = chkopt()) return rc;
    connection_guard guard{h};
    if (int rc = odbc_connect(h, false, false, nullptr)) return rc;
    SQLCHAR dbname[255] = "";
    SQLSMALLINT len = 0;
    SQLRETURN r = pSQLGetInfo(h.dbc, 16, dbname, sizeof dbname, &len);
    if (!ok(r)) {
        get_driver_errmsg(SQL_HANDLE_DBC, h.dbc, r);
        return 682;
    }
    SQLCHAR server[512] = "";
    const bool excel = ok(pSQLGetInfo(h.dbc, 13, server, sizeof server, &len)) &&
                       std::strcmp(reinterpret_cast<char*>(server), "EXCEL") == 0;
    static SQLCHAR pct[] = "%", table[] = "TABLE",
                   all[] = "'ALIAS','NICKNAME','TABLE','TYPED TABLE','TYPED VIEW','VIEW'";
    if (excel) r = waited(h, [&] { return pSQLTables(h.stmt, nullptr, 0, nullptr, 0, pct, SQL_NTS, nullptr, 0); });
    else r = waited(h, [&] { return pSQLTables(h.stmt, nullptr, 0, nullptr, 0, nullptr, 0, verbose ? all : table, SQL_NTS); });
    if (!ok(r)) return stmt_fail(h, r);
    char sch[129] = "", tab[129] = "";
    SQLLEN si = 0, ti = 0;
    // A server without schemas (its databases are catalogs) names a table by its catalog.
    if (schema) pSQLBindCol(h.stmt, no_schemas(h) ? 1 : 2, SQL_C_CHAR, sch, sizeof sch, &si);
    pSQLBindCol(h.stmt, 3, SQL_C_CHAR, tab, sizeof tab, &ti);
    newline();
    {
        outlev_guard lev(1);
        spoutvml(("DataSource: {result:" + vml_escape(hidepwd(copt.dsn)) + "}\n").c_str());
        spoutvml(("Path      : {result:" + std::string(reinterpret_cast<char*>(dbname)) + "}\n").c_str());
        spoutvml("{hline 79}\n");
    }
    cls_node* tables = nullptr;
    if (int rc = info_array("TABLE", tables)) return rc;
    for (;;) {
        sch[0] = tab[0] = '\0';
        r = waited(h, [&] { return pSQLFetch(h.stmt); });
        if (h.calls.broke()) return 1;
        if (r == SQL_NO_DATA) break;
        if (!ok(r)) return stmt_fail(h, r);
        // Each name ends where the driver says, whether or not it wrote a NUL.
        sch[si == SQL_NULL_DATA ? 0 : fetched_length(sch, sizeof sch, si)] = '\0';
        tab[fetched_length(tab, sizeof tab, ti)] = '\0';
        std::string name = sch[0] ? std::string(sch) + "." + tab : std::string(tab);
        outlev_guard lev(1);
        spoutvml(("{nexum odbc desc \"" + name + "\":" + name + "}\n").c_str());
        push(tables, name.c_str());
    }
    outlev_guard lev(1);
    spoutvml("{hline 79}\n");
    return 0;
}

void descout(const char* name, const char* type, bool plain)
{
    std::string n = name;
    if (n.size() > 32) n = n.substr(0, 32) + "..";
    outlev_guard lev(1);
    if (plain) spout21(n.c_str());
    else spoutvml(("{result:" + n + "}").c_str());
    for (size_t k = n.size(); k < 44; ++k) spout21(" ");
    spout21(type);
}

int odbc_describe(odbc_handles& h)
{
    char* save = c_ptr;
    const char* t = gettok(prsestd);
    if (!t[0] || std::strcmp(t, ",") == 0) {
        c_ptr = save;
        return errline(198, "must specify a TableName");
    }
    std::string whole = t[0] == '"' ? t + 1 : t;
    std::string schema, table = whole;
    if (size_t dot = whole.find('.'); dot != std::string::npos) {
        schema = whole.substr(0, dot);
        table = whole.substr(dot + 1);
    }
    if (int rc = parse_optsonly()) return rc;
    take_dsn();
    if (!copt.dsn[0]) return errline(198, "dsn() required");
    if (int rc = get_connectopt()) return rc;
    if (int rc = chkopt()) return rc;
    connection_guard guard{h};
    if (int rc = odbc_connect(h, true, true, nullptr)) return rc;
    SQLRETURN r = table_columns(h, h.stmt, schema, table);
    if (!ok(r)) return stmt_fail(h, r);
    char col[129] = "", type[129] = "";
    SQLLEN ci = 0, ti = 0;
    if (!ok(r = pSQLBindCol(h.stmt, 4, SQL_C_CHAR, col, sizeof col, &ci))) return stmt_fail(h, r);
    if (!ok(r = pSQLBindCol(h.stmt, 6, SQL_C_CHAR, type, sizeof type, &ti))) return stmt_fail(h, r);
    newline();
    {
        outlev_guard lev(1);
        std::string d = copt.dsn;
        // The link keeps the data source as given; what is shown hides a password in it.
        spoutvml(("DataSource: {result:" + vml_escape(hidepwd(d)) + "} ({nexum odbc query \"" + d + "\", dialog(complete):query})\n").c_str());
        spoutvml(("Table:      {result:" + whole + "} ({nexum odbc load, table(\"" + whole + "\"):load})\n").c_str());
        spoutvml("{hline 79}\n");
    }
    descout("Variable Name", "Variable Type", true);
    newline();
    {
        outlev_guard lev(1);
        spoutvml("{hline 79}\n");
    }
    cls_node *vars = nullptr, *labels = nullptr;
    if (int rc = info_array("VARIABLES", vars)) return rc;
    if (int rc = info_array("VARLABELS", labels)) return rc;
    int made = 1;
    for (;;) {
        col[0] = type[0] = '\0';
        r = waited(h, [&] { return pSQLFetch(h.stmt); });
        if (h.calls.broke()) return 1;
        if (r == SQL_NO_DATA) break;
        if (!ok(r)) return stmt_fail(h, r);
        col[fetched_length(col, sizeof col, ci)] = '\0';
        type[fetched_length(type, sizeof type, ti)] = '\0';
        descout(col, type, false);
        newline();
        push(vars, col);
        std::string v = varname_of(col, false);
        if (name_refused(v)) v = "var" + std::to_string(made++);
        push(labels, (v + "=\"" + col + "\"").c_str());
    }
    outlev_guard lev(1);
    spoutvml("{hline 79}\n");
    return 0;
}

// ---- result-set listing of exec and sqlfile -------------------------------------------------------
struct result_column {
    std::string name;
    std::vector<char> value;
    SQLLEN ind = 0;
};

int bind_results(odbc_handles& h, SQLSMALLINT ncols, std::vector<result_column>& cols, int* width)
{
    cols.assign(static_cast<size_t>(ncols), {});
    *width = 0;
    for (SQLSMALLINT j = 1; j <= ncols; ++j) {
        SQLCHAR name[128] = "";
        SQLSMALLINT nl = 0, type = 0, dd = 0, nu = 0;
        SQLULEN size = 0;
        SQLRETURN r = pSQLDescribeCol(h.stmt, static_cast<SQLUSMALLINT>(j), name, sizeof name, &nl, &type, &size, &dd, &nu);
        if (!ok(r)) {
            get_driver_errmsg(SQL_HANDLE_STMT, h.stmt, r);
            return 683;
        }
        if (numeric_sqltype(type)) size = numeric_text_room(size);
        else if (datetime_sqltype(type)) size = datetime_text_room(size);
        else if (size > 244 || size == 0) size = 244;
        result_column& c = cols[static_cast<size_t>(j - 1)];
        c.value.assign(size + 1, '\0');
        c.name = reinterpret_cast<char*>(name);
        if (c.name.size() > 127) c.name.resize(127);
        r = pSQLBindCol(h.stmt, static_cast<SQLUSMALLINT>(j), SQL_C_CHAR, c.value.data(), static_cast<SQLLEN>(size + 1), &c.ind);
        if (!ok(r)) {
            get_driver_errmsg(SQL_HANDLE_STMT, h.stmt, r);
            return 683;
        }
        if (static_cast<int>(c.name.size()) > *width) *width = static_cast<int>(c.name.size()) + 1;
    }
    return 0;
}

void list_row(int row, const std::vector<result_column>& cols, int w)
{
    char label[32];
    std::snprintf(label, sizeof label, " %4i. ", row);
    const int L = static_cast<int>(std::strlen(label));
    const int N = std::max(1, nexum_linewidth - w - 2 * L - 2);
    const int W = std::max(1, nexum_linewidth - w - 2 * L - 4);
    const std::string pad(static_cast<size_t>(L), ' ');
    auto dashes = [&](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += "{c -}";
        return s;
    };
    {
        outlev_guard lev(1);
        spout21(label);
        spoutvml(("{c TLC}" + dashes(w) + "{c TT}{hline " + std::to_string(N) + "}{c TRC}\n").c_str());
    }
    for (const result_column& c : cols) {
        {
            outlev_guard lev(1);
            spout21(pad.c_str());
            spoutvml("{c |}");
        }
        {
            outlev_guard lev(0);
            std::string n = c.name;
            n.resize(static_cast<size_t>(w), ' ');
            spout21(n.c_str());
        }
        {
            outlev_guard lev(1);
            spoutvml("{c |} ");
        }
        std::string v = c.ind == SQL_NULL_DATA ? "" : std::string(c.value.data(), fetched_length(c.value.data(), c.value.size(), c.ind));
        size_t at = 0;
        while (v.size() - at > static_cast<size_t>(W)) {
            {
                outlev_guard lev(0);
                spout21(v.substr(at, static_cast<size_t>(W)).c_str());
            }
            at += static_cast<size_t>(W);
            outlev_guard lev(1);
            spoutvml(" {c |}\n");
            spout21(pad.c_str());
            spoutvml("{c |}");
            spout21(std::string(static_cast<size_t>(w), ' ').c_str());
            spoutvml("{c |} ");
        }
        std::string rest = v.substr(at);
        rest.resize(static_cast<size_t>(W), ' ');
        {
            outlev_guard lev(0);
            spout21(rest.c_str());
        }
        outlev_guard lev(1);
        spoutvml(" {c |}\n");
    }
    outlev_guard lev(1);
    spout21(pad.c_str());
    spoutvml(("{c BLC}" + dashes(w) + "{c BT}{hline " + std::to_string(N) + "}{c BRC}\n").c_str());
}

// Lists the open result set; the number of rows listed goes to *rows.
int list_results(odbc_handles& h, SQLSMALLINT ncols, long* rows)
{
    std::vector<result_column> cols;
    int w = 0;
    if (int rc = bind_results(h, ncols, cols, &w)) return rc;
    long n = 0;
    for (;;) {
        if (poll_break()) return 1;
        const SQLRETURN r = waited(h, [&] { return pSQLFetch(h.stmt); });
        if (h.calls.broke()) return 1;
        if (r == SQL_NO_DATA) break;
        if (!ok(r)) return stmt_fail(h, r);
        list_row(static_cast<int>(++n), cols, w);
        newline();
    }
    *rows = n;
    return 0;
}

// The parenthesised argument after the subcommand word, its leading double quote dropped.
bool getparen(std::string& out)
{
    char* save = c_ptr;
    if (std::strcmp(gettok(prsestd), "(") != 0) {
        c_ptr = save;
        return false;
    }
    std::vector<char> buf(static_cast<size_t>(macrolen) + 1);
    const char* t = gettoklong(buf.data(), prsestd, 1);
    out = t[0] == '"' ? t + 1 : t;
    gettok(prsestd);
    return true;
}

int odbc_exec(odbc_handles& h)
{
    std::string sql;
    if (!getparen(sql)) return errline(198, "Sql command is required.");
    opable = 0;
    if (int rc = parse()) return rc;
    take_dsn();
    if (!lastio) return errline(198, "Dsn is required.");
    if (int rc = get_connectopt()) return rc;
    if (int rc = chkopt()) return rc;
    killus();
    connection_guard guard{h};
    if (int rc = odbc_connect(h, true, false, nullptr)) return rc;
    if (nexum_debug) {
        outlev_guard lev(1);
        spout21(sql.c_str());
        newline();
    }
    waited(h, [&] { return pSQLCloseCursor(h.stmt); });
    SQLRETURN r = waited(h, [&] { return pSQLExecDirect(h.stmt, reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS); });
    if (h.calls.broke()) return 1;
    if (r == SQL_NO_DATA) return 0;
    if (!ok(r)) return stmt_fail(h, r);
    newline();
    SQLSMALLINT ncols = 0;
    pSQLNumResultCols(h.stmt, &ncols);
    long rows = 0;
    if (ncols > 0)
        if (int rc = list_results(h, ncols, &rows)) return rc;
    retval_set_scalar("r", static_cast<double>(rows));
    retval_set_scalar("c", ncols);
    usresult[2] = static_cast<double>(rows);
    usresult[3] = ncols;
    return 0;
}

// Statements of a file, each ended by a semicolon outside quotes; text after the last
// terminating semicolon is never delivered.
struct sql_reader {
    int fd;
    std::string carry;
    bool eof = false;
    void fill()
    {
        while (!eof && carry.size() < 127) {
            char buf[128];
            int n = nexum_read(fd, buf, static_cast<int>(127 - carry.size()));
            if (n <= 0) {
                eof = true;
                break;
            }
            carry.append(buf, static_cast<size_t>(n));
        }
    }
    static int quotes(const std::string& s, int count)
    {
        for (size_t i = 0; i < s.size(); ++i)
            if ((s[i] == '"' || s[i] == '\'') && (i == 0 || s[i - 1] != '\\')) ++count;
        return count;
    }
    bool next(std::string& stmt)
    {
        stmt.clear();
        fill();
        while (!carry.empty()) {
            size_t semi = carry.find(';');
            if (semi == std::string::npos) {
                stmt += carry;
                carry.clear();
            } else {
                std::string part = carry.substr(0, semi + 1);
                const bool even = quotes(stmt, 0) % 2 == 0 ? quotes(part, 0) % 2 == 0 : quotes(part, 1) % 2 == 0;
                stmt += part;
                carry.erase(0, semi + 1);
                if (even) return true;
            }
            fill();
        }
        return false;
    }
};

int odbc_sqlfile(odbc_handles& h)
{
    std::string file;
    if (!getparen(file)) return errline(198, "Path to SQL file is required.");
    opable = 0;
    if (int rc = parse()) return rc;
    take_dsn();
    if (!lastio) return errline(198, "Dsn is required.");
    const bool loud = findopt("loud", 4, 0) != 0;
    if (int rc = get_connectopt()) return rc;
    if (int rc = chkopt()) return rc;
    killus();
    connection_guard guard{h};
    if (int rc = odbc_connect(h, true, false, nullptr)) return rc;
    const int fd = nx_open(file.c_str(), fl_quiet | fl_search);
    if (fd == -1 && errno == EINTR) return 1;   // a Break ended the wait for a writer
    if (fd < 0) return fierr_why(603, file.c_str(), errno);
    struct closer {
        int fd;
        ~closer() { nx_close(fd); }
    } close_guard{fd};
    sql_reader rd{fd, {}};
    std::string stmt;
    while (rd.next(stmt)) {
        if (poll_break()) return 1;
        if (nexum_debug) {
            outlev_guard lev(1);
            spout21(stmt.c_str());
            newline();
        }
        waited(h, [&] { return pSQLCloseCursor(h.stmt); });
        SQLRETURN r = waited(h, [&] { return pSQLExecDirect(h.stmt, reinterpret_cast<SQLCHAR*>(stmt.data()), SQL_NTS); });
        if (!ok(r) && r != SQL_NO_DATA) {
            if (!nexum_debug) {
                outlev_guard lev(3);
                spout21(stmt.c_str());
                newline();
            }
            return stmt_fail(h, r);
        }
        if (loud && ok(r)) {
            SQLSMALLINT ncols = 0;
            pSQLNumResultCols(h.stmt, &ncols);
            long rows = 0;
            if (ncols > 0)
                if (int rc = list_results(h, ncols, &rows)) return rc;
        }
    }
    return 0;
}

int odbc_load(odbc_handles& h);
int odbc_write(odbc_handles& h, bool update);

}  // namespace

int odbc_bind(const char* libname) { return bind_driver_manager(libname); }

int odbc_cmd()
{
    if (int rc = odbc_bind(odbc_libname)) return rc;
    const char* t = gettok(prsestd);
    if (!t[0]) return error(198);
    std::string word = t;
    odbc_handles h;
    struct freer {
        odbc_handles& h;
        ~freer() { sql_free(h); }
    } free_guard{h};
    if (!older_build()) class_link().instance("__ODBC_INFO", "odbc__info");
    if (int rc = sql_init(h)) return rc;
    const char* w = word.c_str();
    if (cmdcmp(w, "list", 2)) return odbc_list(h);
    if (cmdcmp(w, "query", 1)) return odbc_query(h);
    if (cmdcmp(w, "describe", 3)) return odbc_describe(h);
    if (cmdcmp(w, "load", 2)) return odbc_load(h);
    if (cmdcmp(w, "insert", 2)) return odbc_write(h, false);
    if (cmdcmp(w, "update", 2)) return odbc_write(h, true);
    if (cmdcmp(w, "exec", 3)) return odbc_exec(h);
    if (cmdcmp(w, "sqlfile", 3)) return odbc_sqlfile(h);
    return notalow(w);
}

namespace {

// The character the driver quotes identifiers with: a back quote for some servers, a double
// quote for most; "" when it reports a blank (no quoting). A driver that does not answer gets
// the double quote of standard SQL.
std::string ident_quote(odbc_handles& h)
{
    SQLCHAR q[8] = "";
    SQLSMALLINT len = 0;
    if (!ok(pSQLGetInfo(h.dbc, SQL_IDENTIFIER_QUOTE_CHAR, q, sizeof q, &len))) return "\"";
    std::string s = reinterpret_cast<char*>(q);
    return s == " " ? std::string() : s;
}

// A name in the statement: between the driver's quote characters, an inner one doubled; as
// typed where there is no quote character (or noquote asked for it).
std::string quoted_name(std::string_view name, const std::string& q)
{
    if (q.empty()) return std::string(name);
    std::string out = q;
    for (size_t k = 0; k < name.size(); ++k) {
        if (name.compare(k, q.size(), q) == 0) {
            out += q + q;
            k += q.size() - 1;
        } else {
            out += name[k];
        }
    }
    return out + q;
}

// A table name as load, insert and update send it: quoted, a schema before the first dot
// quoted apart from the table ("sales"."orders"). Quoted the same way by every subcommand, a
// table keeps its case from the one that creates it to the one that loads it.
std::string quoted_table(const std::string& name, const std::string& q)
{
    const size_t dot = name.find('.');
    if (q.empty() || dot == std::string::npos || dot == 0 || dot + 1 == name.size()) return quoted_name(name, q);
    return quoted_name(std::string_view(name).substr(0, dot), q) + "." + quoted_name(std::string_view(name).substr(dot + 1), q);
}

// ---- load -------------------------------------------------------------------------------------------
enum load_kind { lk_int = 1, lk_double, lk_string, lk_missing, lk_timestamp, lk_time, lk_date };

// A result column bound to a new variable. Its value and indicator lie in each row of the
// load's block of rows (row_block), at the offsets given.
struct loadinfo {
    int kind = lk_missing;
    bool fixed = false;   // a CHAR(n) column: its trailing blanks are padding, not data
    std::string column;   // the variable's name, for a message about its value
    int var = 0;
    int col = 0;               // its place in the result set
    SQLSMALLINT ctype = 0;     // the type it is fetched as
    size_t off = 0, cap = 0;   // its value's offset in a row, and its bytes
    size_t ind_off = 0;        // its indicator's offset
};

// The rows one fetch brings, bound row-wise: a row holds every column's value and indicator.
// Many rows to a fetch (about a megabyte of them), so that the hand-over to the thread the
// driver runs on is paid once for many rows; a driver that takes no row arrays fetches one.
// Integers come 64 bits wide (a driver wraps a wider value); text whole up to 255 bytes (a
// number's digits with sign, point and exponent; a string past 244 bytes, so that it can be
// cut between characters).
struct row_block {
    size_t stride = 0;
    SQLULEN rows = 1, fetched = 0;
    std::vector<SQLUSMALLINT> status;
    std::vector<int64_t> buffer;   // 8-byte aligned
    // Room for a value of n bytes and its indicator in the row layout; the value's offset.
    size_t place(size_t n, size_t* ind_off)
    {
        *ind_off = stride;
        const size_t at = stride + sizeof(SQLLEN);
        stride = (at + n + 7) / 8 * 8;
        return at;
    }
    unsigned char* row(SQLULEN r) { return reinterpret_cast<unsigned char*>(buffer.data()) + r * stride; }
};

// A time column is fetched as text: a server's TIME may be a signed duration past 24 hours
// (-838:59:59 to 838:59:59), which the driver's time structure, without a sign, cannot hold.
constexpr SQLSMALLINT time_as_text = -1000;

// The bound type and storage type of a column (0 storage: unsupported).
void convdata(SQLSMALLINT sqltype, SQLULEN size, bool allstring, bool datestring, SQLSMALLINT* ctype, int* stype)
{
    const bool modern = vernum >= 1000;
    auto asstring = [&]() {
        *ctype = SQL_C_CHAR;
        *stype = size == 0 ? 0 : static_cast<int>(size > 244 ? 244 : size);
    };
    const bool datetype = column_kind_of(sqltype) != column_kind::other;
    if (allstring || (datestring && datetype)) return asstring();
    switch (sqltype) {
    case -7: case -6: *ctype = SQL_C_SBIGINT; *stype = nx_byte; return;
    case 5: *ctype = SQL_C_SBIGINT; *stype = nx_int; return;
    case 4: *ctype = SQL_C_SBIGINT; *stype = nx_long; return;
    case 2: case 3: case 6: case 7: case 8: *ctype = SQL_C_DOUBLE; *stype = nx_double; return;
    case 9: case 91: *ctype = SQL_C_DATE; *stype = nx_double; return;
    case 10: case 92:
        if (!modern) return asstring();
        *ctype = time_as_text;
        *stype = nx_double;
        return;
    case 11: case 93: *ctype = SQL_C_TIMESTAMP; *stype = nx_double; return;
    case 1: case 12: case -1: case -5: return asstring();
    default: *ctype = 0; *stype = 0; return;
    }
}

struct load_state {
    odbc_handles& h;
    std::vector<loadinfo> cols;   // one per new variable
    row_block block;
    // The indicator and the value of a column in row r of the block.
    SQLLEN ind(const loadinfo& li, SQLULEN r)
    {
        SQLLEN v;
        std::memcpy(&v, block.row(r) + li.ind_off, sizeof v);
        return v;
    }
    unsigned char* value(const loadinfo& li, SQLULEN r) { return block.row(r) + li.off; }
};

// Places column col in the row layout and creates its variable; the columns are bound once all
// are placed (bind_block).
int add_var(load_state& st, int col, int stype, SQLSMALLINT ctype, const std::string& name, SQLSMALLINT sqltype)
{
    st.cols.emplace_back();
    loadinfo& li = st.cols.back();
    li.fixed = sqltype == 1;
    li.column = name;
    li.col = col;
    size_t cap = 0;
    if (stype == 0) {
        li.kind = lk_missing;
        outlev_guard lev(1);
        spout21(("note: " + name + " is of a type not supported in Nexum; stored as missing").c_str());
        newline();
        stype = nx_byte;
    } else if (ctype == time_as_text) {
        li.kind = lk_time;
        li.ctype = SQL_C_CHAR;
        cap = 256;
    } else if (ctype == SQL_C_DATE) {
        li.kind = lk_date;
        li.ctype = ctype;
        cap = sizeof(sql_date);
    } else if (ctype == SQL_C_TIMESTAMP) {
        li.kind = lk_timestamp;
        li.ctype = ctype;
        cap = sizeof(sql_timestamp);
    } else if (ctype == SQL_C_DOUBLE) {
        li.kind = lk_double;
        li.ctype = ctype;
        cap = sizeof(double);
    } else if (ctype == SQL_C_SBIGINT) {
        li.kind = lk_int;
        li.ctype = ctype;
        cap = sizeof(int64_t);
    } else {
        li.kind = lk_string;
        li.ctype = ctype;
        cap = 256;
    }
    if (cap) {
        li.cap = cap;
        li.off = st.block.place(cap, &li.ind_off);
    }
    SQLRETURN r = SQL_SUCCESS;
    if (int rc = addvar(name.c_str(), stype)) return rc;
    li.var = nvar;
    const char* fmt = nullptr;
    if (vernum >= 1000) {
        if (li.kind == lk_time) fmt = "%tcHH:MM:SS";
        else if (li.kind == lk_timestamp) fmt = "%tc";
        else if (li.kind == lk_date) fmt = "%td";
    } else if (li.kind == lk_timestamp || li.kind == lk_date) {
        fmt = "%td";
    }
    if (fmt) std::snprintf(fmtlist[nvar - 1], sizeof fmtlist[0], "%s", fmt);
    char label[246] = "";
    SQLSMALLINT len = 0;
    r = pSQLColAttribute(st.h.stmt, static_cast<SQLUSMALLINT>(col), 18, label, sizeof label, &len, nullptr);
    if (!ok(r)) {
        get_driver_errmsg(SQL_HANDLE_STMT, st.h.stmt, r);
        return 683;
    }
    if (label[0] && name != label) putvarlab(nvar, label);
    return 0;
}

// The rows of a fetch, and every column bound into them. 0, or 683 after the driver's reason.
int bind_block(load_state& st)
{
    row_block& b = st.block;
    SQLHANDLE stmt = st.h.stmt;
    b.stride = std::max<size_t>(b.stride, 8);
    b.rows = std::clamp<size_t>((size_t{1} << 20) / b.stride, 1, 512);
    // A driver that takes no row-wise block of rows fetches one row at a time.
    if (b.rows > 1 && (!ok(pSQLSetStmtAttr(stmt, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<void*>(b.stride), 0)) ||
                       !ok(pSQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<void*>(b.rows), 0)))) {
        pSQLSetStmtAttr(stmt, SQL_ATTR_ROW_BIND_TYPE, nullptr, 0);
        pSQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<void*>(1), 0);
        b.rows = 1;
    }
    if (b.rows > 1) {
        SQLULEN got = 0;
        if (!ok(pSQLGetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, &got, 0, nullptr)) || got < 1 || got > b.rows) got = 1;
        b.rows = got;
    }
    b.status.assign(b.rows, 0);
    if (b.rows > 1) {
        pSQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &b.fetched, 0);
        pSQLSetStmtAttr(stmt, SQL_ATTR_ROW_STATUS_PTR, b.status.data(), 0);
    }
    b.buffer.assign(b.rows * b.stride / 8 + 1, 0);
    for (const loadinfo& li : st.cols) {
        if (!li.ctype) continue;
        unsigned char* at = b.row(0);
        const SQLRETURN r = pSQLBindCol(stmt, static_cast<SQLUSMALLINT>(li.col), li.ctype, at + li.off,
                                        static_cast<SQLLEN>(li.cap), reinterpret_cast<SQLLEN*>(at + li.ind_off));
        if (!ok(r)) {
            get_driver_errmsg(SQL_HANDLE_STMT, stmt, r);
            return 683;
        }
    }
    return 0;
}

int fetch_all(load_state& st, bool lowercase, bool allstring, bool datestring)
{
    SQLSMALLINT ncols = 0;
    pSQLNumResultCols(st.h.stmt, &ncols);
    for (int i = 1; i <= ncols; ++i) {
        SQLCHAR name[116] = "";
        SQLSMALLINT nl = 0, type = 0, dd = 0, nu = 0;
        SQLULEN size = 0;
        SQLRETURN r = pSQLDescribeCol(st.h.stmt, static_cast<SQLUSMALLINT>(i), name, sizeof name, &nl, &type, &size, &dd, &nu);
        if (!ok(r)) {
            get_driver_errmsg(SQL_HANDLE_STMT, st.h.stmt, r);
            return 683;
        }
        std::string vn = varname_of(reinterpret_cast<char*>(name), lowercase);
        std::string nn;
        if (int rc = foreign_varname(name_refused(vn) ? std::string() : vn, "var" + std::to_string(i), true, 0, nn))
            return error(rc);
        if (nn != vn) {
            outlev_guard lev(3);
            spout21((" - converted " + vn + " to " + nn).c_str());
            newline();
            vn = nn;
        }
        SQLSMALLINT ctype = 0;
        int stype = 0;
        convdata(type, size, allstring, datestring, &ctype, &stype);
        if (stype == 0) {
            outlev_guard lev(1);
            spout21(("note: " + vn + " is of a type not supported in Nexum; skipped").c_str());
            newline();
            continue;
        }
        if (int rc = add_var(st, i, stype, ctype, vn, type)) return rc;
    }
    return 0;
}

struct list_item {
    std::string var, column;
};

int fetch_list(load_state& st, const std::vector<list_item>& items, bool lowercase, bool allstring, bool datestring)
{
    SQLSMALLINT ncols = 0;
    pSQLNumResultCols(st.h.stmt, &ncols);
    for (const list_item& it : items) {
        int found = 0;
        SQLSMALLINT type = 0;
        SQLULEN size = 0;
        for (int i = 1; i <= ncols && !found; ++i) {
            SQLCHAR name[128] = "";
            SQLSMALLINT nl = 0, dd = 0, nu = 0;
            SQLRETURN r = pSQLDescribeCol(st.h.stmt, static_cast<SQLUSMALLINT>(i), name, sizeof name, &nl, &type, &size, &dd, &nu);
            if (!ok(r)) {
                get_driver_errmsg(SQL_HANDLE_STMT, st.h.stmt, r);
                return 683;
            }
            if (it.column == reinterpret_cast<char*>(name)) found = i;
        }
        if (!found) return errline(683, "variable " + it.column + " not found");
        std::string vn = varname_of(it.var.c_str(), lowercase);
        if (int rc = chkname(vn.c_str(), 1)) return rc;
        SQLSMALLINT ctype = 0;
        int stype = 0;
        convdata(type, size, allstring, datestring, &ctype, &stype);
        if (int rc = add_var(st, found, stype, ctype, vn, type)) return rc;
    }
    return 0;
}

// A time's text, [-]H:MM[:SS[.fraction]] with any number of hours and perhaps a zone after it,
// as the milliseconds of a clock value (a duration keeps its sign and its hours past 24); the
// fraction goes, as a timestamp's does. False when the text is none.
bool time_text_ms(const char* s, double* ms)
{
    const char* p = s;
    while (*p == ' ') ++p;
    const bool neg = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    auto digits = [&](int most, long* out) {
        int n = 0;
        *out = 0;
        while (std::isdigit(static_cast<unsigned char>(*p)) && n < most) {
            *out = *out * 10 + (*p++ - '0');
            ++n;
        }
        return n;
    };
    long h = 0, m = 0, sec = 0;
    if (digits(9, &h) == 0 || *p++ != ':' || digits(2, &m) != 2 || m > 59) return false;
    if (*p == ':' && (++p, digits(2, &sec) != 2 || sec > 60)) return false;
    if (*p == '.')
        for (++p; std::isdigit(static_cast<unsigned char>(*p));) ++p;
    if (*p == '+' || *p == '-') {   // a zone, as a time with time zone gives it
        ++p;
        long z = 0;
        if (digits(2, &z) == 0) return false;
        if (*p == ':') ++p;
        digits(2, &z);
    }
    while (*p == ' ') ++p;
    if (*p) return false;
    const double v = ((static_cast<double>(h) * 60 + m) * 60 + sec) * 1000;
    *ms = neg ? -v : v;
    return true;
}

// The text of a string column as it is stored: a CHAR column's padding dropped, at most 244
// bytes cut between characters. A text longer than its variable (a number's sign, characters of
// more than one byte) widens the variable, with its note.
int store_text(const loadinfo& li, int j, SQLLEN ind, char* str)
{
    const int v = li.var;
    if (ind == SQL_NULL_DATA) {
        sstore(v, j, "");
        return 0;
    }
    size_t n = fetched_length(str, li.cap, ind);
    if (li.fixed)
        while (n > 0 && str[n - 1] == ' ') --n;
    n = cut_between_chars(str, n, 244);
    const std::string text(str, n);
    // The variable is the load's own: it is sized to the text without a note.
    if (static_cast<int>(n) > typlist[v - 1])
        if (int rc = change_vartypes({v}, {static_cast<int>(n)})) return rc;
    sstore(v, j, text.c_str());
    return 0;
}

// Stores row b of the block into observation j; may promote a variable's type. Every number
// goes through the one rule of a value from outside: an infinity, a NaN or one past the
// storable range is missing.
int store_row(load_state& st, int j, long row, SQLULEN b)
{
    auto store = [](int v, int j, double x) { ::store(v, j, storable_value(x)); };
    for (const loadinfo& li : st.cols) {
        const int v = li.var;
        if (li.kind == lk_missing) {
            store(v, j, misval);
            continue;
        }
        const SQLLEN ind = st.ind(li, b);
        const bool null = ind == SQL_NULL_DATA;
        unsigned char* at = st.value(li, b);
        switch (li.kind) {
        case lk_string:
            if (int rc = store_text(li, j, ind, reinterpret_cast<char*>(at))) return rc;
            break;
        case lk_int: {
            if (null) {
                store(v, j, misval);
                break;
            }
            const int t = typlist[v - 1];
            int64_t x;
            std::memcpy(&x, at, sizeof x);
            // The storage codes grow with the range: byte < int < long < double.
            const int need = x >= -127 && x <= max_nxbyte     ? nx_byte
                             : x >= -32767 && x <= max_nxint  ? nx_int
                             : x >= min_nxlong && x <= max_nxlong ? nx_long
                                                                  : nx_double;
            if (need > t) {
                if (int rc = change_vartypes({v}, {need})) return rc;
                tmsg(varlist[v - 1], t, need);
            }
            store(v, j, static_cast<double>(x));
            break;
        }
        case lk_double: {
            double x = misval;
            if (!null) std::memcpy(&x, at, sizeof x);
            store(v, j, x);
            break;
        }
        case lk_date: {
            sql_date d{};
            if (!null) std::memcpy(&d, at, sizeof d);
            store(v, j, null ? misval : nxedate(d.month, d.day, d.year));
            break;
        }
        case lk_time: {
            double ms = misval;
            char* text = reinterpret_cast<char*>(at);
            if (!null) text[fetched_length(text, li.cap, ind)] = '\0';
            if (!null && !time_text_ms(text, &ms))
                return errline(683, "column " + li.column + ", row " + std::to_string(row) + ": \"" + text +
                                        "\" is not a time");
            store(v, j, ms);
            break;
        }
        case lk_timestamp: {
            if (null) {
                store(v, j, misval);
                break;
            }
            sql_timestamp ts{};
            std::memcpy(&ts, at, sizeof ts);
            const double d = nxedate(ts.month, ts.day, ts.year);
            store(v, j, vernum >= 1000 ? nxclock_dhms(d, ts.hour, ts.minute, ts.second) : d);
            break;
        }
        default: store(v, j, misval); break;
        }
    }
    return 0;
}

int load_into_empty(odbc_handles& h)
{
    optionallyclear();
    if (nobs || nvar) return error(18);
    // The column list: every token before the first keyword or the comma.
    std::vector<list_item> items;
    for (;;) {
        char* at = c_ptr;
        const char* t = gettok(prsestd);
        if (!t[0] || std::strcmp(t, ",") == 0 || iskey(t)) {
            c_ptr = at;
            break;
        }
        list_item it;
        it.var = t;
        char* at2 = c_ptr;
        if (std::strcmp(gettok(prsestd), "=") == 0) {
            const char* c = gettok(prsestd);
            it.column = c[0] == '"' ? c + 1 : c;
            if (it.column.size() > 128) it.column.resize(128);
        } else {
            c_ptr = at2;
            it.column = it.var;
        }
        items.push_back(it);
    }
    tok_position rest;
    stattok(&rest);
    vable = 3;
    ifable = 4;
    oable = 2;
    opable = 0;
    if (int rc = parse()) return rc;
    const bool ifin = ifclause || orange;
    const bool clear = findopt("clear", 5, 0) != 0;
    const bool replace = findopt("replace", 7, 0) != 0;
    if (!clear && !replace && updata) return error(4);
    char table[200] = "";
    findargn("table", 1, table, 129, 1);
    const bool hastable = lastio != 0;
    std::vector<char> execbuf(static_cast<size_t>(macrolen));
    findargn("exec", 1, execbuf.data(), macrolen - 1, 1);
    const bool hasexec = lastio != 0;
    if (hastable && hasexec) return errline(198, "table() and exec() are mutually exclusive");
    if (!hastable && !hasexec) return errline(198, "table() or exec() is required");
    take_dsn();
    if (!copt.dsn[0]) return errline(198, "dsn() required");
    const bool lowercase = findopt("lowercase", 3, 0) != 0;
    const bool noquote = findopt("noquote", 3, 0) != 0;
    const bool sqlshow = findopt("sqlshow", 3, 0) != 0;
    const bool allstring = findopt("allstring", 6, 0) != 0;
    const bool datestring = findopt("datestring", 7, 0) != 0;
    if (int rc = get_connectopt()) return rc;
    if (int rc = chkopt()) return rc;

    connection_guard guard{h};
    if (int rc = odbc_connect(h, true, false, "Connection Parameters (IN): ")) return rc;
    std::string sql;
    if (hastable) {
        sql = "SELECT * FROM " + quoted_table(table, noquote ? std::string() : ident_quote(h));
    } else {
        sql = execbuf.data();
    }
    if (sqlshow) {
        outlev_guard lev(1);
        spout21(sql.c_str());
        newline();
    }
    SQLRETURN r = waited(h, [&] { return pSQLExecDirect(h.stmt, reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS); });
    if (!ok(r)) return stmt_fail(h, r);

    load_state st{h, {}, {}};
    const int startvars = nvar;
    int rc = items.empty() ? fetch_all(st, lowercase, allstring, datestring)
                           : fetch_list(st, items, lowercase, allstring, datestring);
    if (rc == 0) rc = bind_block(st);
    if (rc) return rc;
    int first = 1, last = 2147483647;
    if (ifin) {
        resettok(&rest);
        resetparse();
        vable = 3;
        oable = 2;
        opable = 0;
        if ((rc = parse()) != 0) {
            nvar = startvars;
            return rc;
        }
        resetopt();
        if (orange) {
            first = nobs1;
            last = nobs2;
        }
    }
    i_nvar = 0;
    long row = 0;
    int next = 1;
    const int most = reparmaxobs() - 1;
    row_block& block = st.block;
    for (;;) {
        if (poll_break()) {
            nobs = 0;
            return 1;
        }
        block.fetched = 0;
        r = waited(h, [&] { return pSQLFetch(h.stmt); });
        if (h.calls.broke()) {
            nobs = 0;
            return 1;
        }
        if (r == SQL_NO_DATA) break;
        if (!ok(r)) {
            // A fetch that fails (a row the server cannot compute, a lost connection) ends
            // the load: the rows before it are no result.
            nobs = 0;
            return stmt_fail(h, r);
        }
        const SQLULEN got = block.rows == 1 ? 1 : std::min(block.fetched, block.rows);
        for (SQLULEN b = 0; b < got; ++b) {
            if (block.rows > 1 && block.status[b] == SQL_ROW_NOROW) continue;
            if (block.rows > 1 && block.status[b] == SQL_ROW_ERROR) {
                nobs = 0;
                return stmt_fail(h, SQL_ERROR);
            }
            ++row;
            if (row < first || row > last) continue;
            if (next > most) {
                nobs = 0;
                int rc2 = chkrange("obs", next, 0, most);
                outlev_guard lev(outlev_error);
                spout21("As a possible solution, try ");
                spout21("increasing memory using -set memory-");
                newline();
                return rc2 ? rc2 : 198;
            }
            if (next >= maxobs - 1)
                if ((rc = repartobs(static_cast<int64_t>(next) - maxobs + 1)) != 0) {
                    nobs = 0;
                    return rc;
                }
            nobs = next;
            if ((rc = store_row(st, next, row, b)) != 0) {
                nobs = 0;
                return rc;
            }
            if (ifclause && !selobs(next)) {
                nobs = next - 1;
                continue;
            }
            ++next;
        }
    }
    nobs = next - 1;
    bump_updata();
    i_nvar = nvar;
    return 0;
}

// A load that fails leaves the data in memory as they were before the command: data that
// clear would drop are kept in a snapshot until the load has succeeded (none is made while
// this level holds a preserve of its own). Where the snapshot cannot be written (a full
// temporary folder), nothing is dropped and the load is refused.
int odbc_load(odbc_handles& h)
{
    const bool keep = (nvar || nobs) && clear_option_given() && psvfctr == -1;
    if (keep)
        if (int rc = syspreserve(1)) {
            errline(0, "odbc load needs room in the temporary folder to keep the data in memory until the load has "
                       "succeeded; nothing was loaded and the data are as they were");
            return rc;
        }
    const int rc = load_into_empty(h);
    if (!keep) return rc;
    if (rc == 0) return restore(1 | 2);
    nvar = nobs = 0;
    // The data come back also after a Break (the one that ended the load, or one pressed
    // meanwhile), which waits until they are.
    const int was_on = setbreak(0);
    restore(1);
    setbreak(was_on);
    return rc;
}

// ---- insert and update ------------------------------------------------------------------------

// The text of a number as the statement carries it: integers with "%li"; a float or double
// holding a whole number as its digits, without a point (an integer column takes it); any
// other as the shortest text that reads back as the same double.
std::string numtext(double x, bool integer)
{
    char buf[400];
    if (integer) {
        std::snprintf(buf, sizeof buf, "%li", static_cast<long>(x));
        return buf;
    }
    if (x == std::trunc(x) && std::fabs(x) < 9.2e18) {
        std::snprintf(buf, sizeof buf, "%.0f", x);
        return buf;
    }
    const auto res = std::to_chars(buf, buf + sizeof buf - 1, x);
    *res.ptr = '\0';
    return buf;
}

struct param_value {
    bool null = false;
    std::string text;
};

// The value of variable v in observation j as it is sent: a date, time or timestamp column's
// in the form its plan gives (every value of which was checked before anything was written).
param_value value_of(int v, int j, value_form form = value_form::plain)
{
    param_value p;
    const int t = typlist[v - 1];
    if (isstrtype(t)) {
        char buf[246];
        p.text = snexum_data(v, j, buf);
        return p;
    }
    const double x = nexum_data(v, j);
    if (x >= misval) {
        p.null = true;
        return p;
    }
    if (form != value_form::plain) {
        form_text(form, x, p.text);
        return p;
    }
    p.text = numtext(x, t == nx_byte || t == nx_int || t == nx_long);
    return p;
}

// How the value is written in the statement shown under sqlshow.
std::string shown(const param_value& p, bool isstr, bool quoted)
{
    if (p.null) return "NULL";
    if (isstr) {
        std::string s = "'";
        for (char ch : p.text) s += ch == '\'' ? std::string("''") : std::string(1, ch);
        return s + "'";
    }
    return quoted ? "'" + p.text + "'" : p.text;
}

// Runs the statement prepared on stmt with the values bound as text parameters. The binds are
// made on the thread that executes, where the driver's records of them are read.
SQLRETURN exec_bound(odbc_handles& h, SQLHANDLE stmt, std::vector<param_value>& vals, std::vector<SQLLEN>& ind)
{
    return waited(h, [&] {
        ind.assign(vals.size(), 0);
        for (size_t k = 0; k < vals.size(); ++k) {
            ind[k] = vals[k].null ? SQL_NULL_DATA : static_cast<SQLLEN>(vals[k].text.size());
            const SQLULEN size = vals[k].text.size() ? vals[k].text.size() : 1;
            SQLRETURN r = pSQLBindParameter(stmt, static_cast<SQLUSMALLINT>(k + 1), SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                            size, 0, vals[k].text.data(), static_cast<SQLLEN>(vals[k].text.size() + 1), &ind[k]);
            if (!ok(r)) return r;
        }
        return pSQLExecute(stmt);
    });
}

// Whether a column's SQL type is text, as some drivers describe every parameter whatever its
// column.
bool text_sqltype(SQLSMALLINT t) { return t == 1 || t == 12 || t == -1 || t == -8 || t == -9 || t == -10; }

// A statement handle of the connection's beside the command's own, freed on every path.
struct side_statement {
    odbc_handles& h;
    SQLHANDLE stmt = nullptr;
    explicit side_statement(odbc_handles& handles) : h(handles)
    {
        if (!ok(pSQLAllocHandle(SQL_HANDLE_STMT, h.dbc, &stmt))) stmt = nullptr;
    }
    ~side_statement()
    {
        if (stmt) waited(h, [&] { return pSQLFreeHandle(SQL_HANDLE_STMT, stmt); });
    }
};

// The kinds of the columns that the parameters of the statement sql go into, one for each of
// the columns named: asked of the statement prepared (SQLDescribeParam); where the driver
// cannot tell (it fails, or says text of every parameter, as some do whatever the column), of
// the table's columns (SQLColumns). A column neither tells of is taken as other: its values go
// as they are.
std::vector<column_kind> column_kinds(odbc_handles& h, std::string sql, const std::string& table,
                                      const std::vector<std::string>& columns)
{
    std::vector<column_kind> kinds(columns.size(), column_kind::other);
    {
        side_statement st(h);
        if (!st.stmt) return kinds;
        if (ok(waited(h, [&] { return pSQLPrepare(st.stmt, reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS); }))) {
            std::vector<SQLSMALLINT> types;
            bool told = false;
            for (size_t k = 0; k < columns.size(); ++k) {
                SQLSMALLINT t = 0, dd = 0, nu = 0;
                SQLULEN size = 0;
                if (!ok(waited(h, [&] { return pSQLDescribeParam(st.stmt, static_cast<SQLUSMALLINT>(k + 1), &t, &size, &dd, &nu); })))
                    break;
                types.push_back(t);
                told = told || !text_sqltype(t);
            }
            if (told && types.size() == columns.size()) {
                for (size_t k = 0; k < columns.size(); ++k) kinds[k] = column_kind_of(types[k]);
                return kinds;
            }
        }
        if (h.calls.broke()) return kinds;
    }
    side_statement st(h);
    if (!st.stmt) return kinds;
    // The part before the dot is a schema, or the catalog where the server has no schemas.
    std::string schema, name = table;
    if (size_t dot = table.find('.'); dot != std::string::npos && dot > 0 && dot + 1 < table.size()) {
        schema = table.substr(0, dot);
        name = table.substr(dot + 1);
    }
    // The name is a pattern to the driver ("_" any character): the rows are matched by name.
    if (!ok(table_columns(h, st.stmt, schema, name))) return kinds;
    char tname[256] = "", cname[256] = "";
    int type = 0;
    SQLLEN ti = 0, ci = 0, yi = 0;
    pSQLBindCol(st.stmt, 3, SQL_C_CHAR, tname, sizeof tname, &ti);
    pSQLBindCol(st.stmt, 4, SQL_C_CHAR, cname, sizeof cname, &ci);
    pSQLBindCol(st.stmt, 5, SQL_C_SLONG, &type, sizeof type, &yi);
    struct found { std::string table, column; int type; };
    std::vector<found> rows;
    while (ok(waited(h, [&] { return pSQLFetch(st.stmt); })))
        rows.push_back({std::string(tname, fetched_length(tname, sizeof tname, ti)),
                        std::string(cname, fetched_length(cname, sizeof cname, ci)), type});
    auto same = [](const std::string& a, const std::string& b, bool fold) {
        if (!fold) return a == b;
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
               });
    };
    for (size_t k = 0; k < columns.size(); ++k)
        for (bool fold : {false, true}) {
            auto it = std::find_if(rows.begin(), rows.end(), [&](const found& f) {
                return same(f.table, name, fold) && same(f.column, columns[k], fold);
            });
            if (it == rows.end()) continue;
            kinds[k] = column_kind_of(static_cast<short>(it->type));
            break;
        }
    return kinds;
}

// The rows the statement executed last changed, as the driver counts them; -1 when it cannot
// tell.
SQLLEN rows_affected(odbc_handles& h)
{
    SQLLEN n = -1;
    return ok(pSQLRowCount(h.stmt, &n)) ? n : -1;
}

// Whether a row of the table has a key, asked on a statement of its own so that the update's
// prepared statement stays.
struct key_probe {
    odbc_handles& h;
    std::string sql;
    std::unique_ptr<side_statement> st;
    bool prepared = false;
    SQLRETURN failure = SQL_SUCCESS;
    std::vector<param_value> val;
    std::vector<SQLLEN> ind;
    key_probe(odbc_handles& handles, std::string text) : h(handles), sql(std::move(text)) {}
    // 1 there is one, 0 none, -1 a Break, -2 the database failed (its code in failure).
    int has(const param_value& key)
    {
        if (!st) st = std::make_unique<side_statement>(h);
        if (!st->stmt) return -2;
        if (!prepared) {
            failure = waited(h, [&] { return pSQLPrepare(st->stmt, reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS); });
            if (h.calls.broke()) return -1;
            if (!ok(failure)) return -2;
            prepared = true;
        }
        val.assign(1, key);
        failure = exec_bound(h, st->stmt, val, ind);
        if (h.calls.broke()) return -1;
        if (!ok(failure)) return -2;
        const SQLRETURN r = waited(h, [&] { return pSQLFetch(st->stmt); });
        waited(h, [&] { return pSQLCloseCursor(st->stmt); });
        if (h.calls.broke()) return -1;
        if (r == SQL_NO_DATA) return 0;
        if (!ok(r)) {
            failure = r;
            return -2;
        }
        return 1;
    }
};

// A long insert or update says every so often how many observations have gone to the
// database, so a wait of minutes is not taken for a hang.
struct sent_count {
    int sent = 0;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    void add(int n)
    {
        sent += n;
        const auto now = std::chrono::steady_clock::now();
        if (now - last < std::chrono::milliseconds(odbc_progress_ms)) return;
        last = now;
        spout21(("(" + std::to_string(sent) + " observations sent so far)").c_str());
        newline();
    }
};

// Whether the connection has been lost (the server gone, the link broken): what the last
// statement did is then unknown.
bool connection_lost(odbc_handles& h)
{
    SQLUINTEGER dead = 0;
    return ok(pSQLGetConnectAttr(h.dbc, SQL_ATTR_CONNECTION_DEAD, &dead, -5, nullptr)) && dead == 1;
}

// Says, with the error, how many observations the database took before it, so that the user
// knows where to go on from.
int stopped_after(odbc_handles& h, int rc, int done, const char* verb, size_t in_flight)
{
    std::string line = "(" + std::to_string(done) + " observation" + (done == 1 ? "" : "s") + " " + verb +
                       (rc == 1 ? " before the Break" : " before the error");
    if (connection_lost(h))
        line += "; the connection was lost, and the " + (in_flight == 1 ? std::string("one") : std::to_string(in_flight)) +
                " sent last may be in the table too";
    return errline(rc, line + ")");
}

// The rows of an insert, sent many to one statement (INSERT ... VALUES (...), (...), ...), which
// a database runs whole or not at all. A batch that fails, or a database that knows no such
// statement, is sent again one row at a time, as are the rows after it, so the rows before a
// refused one are in the table and the refusal is that row's.
struct row_batch {
    row_batch(odbc_handles& handles, std::string insert_head, size_t columns)
        : h(handles), head(std::move(insert_head)), ncols(columns) {}
    odbc_handles& h;
    std::string head;   // "INSERT INTO t (a, b) VALUES "
    size_t ncols;
    size_t most = 1;    // rows of the prepared statement
    std::vector<std::vector<param_value>> rows;
    int accepted = 0;       // rows the database has taken
    size_t in_flight = 0;   // rows of the statement sent last
    std::vector<param_value> flat;
    std::vector<SQLLEN> ind;

    std::string marks(size_t n) const
    {
        std::string one = "(";
        for (size_t k = 0; k < ncols; ++k) one += k ? ", ?" : "?";
        one += ")";
        std::string all = head;
        for (size_t i = 0; i < n; ++i) all += (i ? ", " : "") + one;
        return all;
    }
    SQLRETURN prepare(size_t n)
    {
        std::string sql = marks(n);
        waited(h, [&] { return pSQLCloseCursor(h.stmt); });
        SQLRETURN r = waited(h, [&] { return pSQLPrepare(h.stmt, reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS); });
        if (ok(r)) most = n;
        return r;
    }
    // Many rows to a statement where the database prepares one (at most 999 values, a common
    // limit of parameters), else one.
    SQLRETURN setup()
    {
        const size_t many = std::min<size_t>(256, std::max<size_t>(1, 999 / std::max<size_t>(ncols, 1)));
        if (many > 1 && ok(prepare(many))) return SQL_SUCCESS;
        return prepare(1);
    }
    bool full() const { return rows.size() >= most; }

    SQLRETURN exec_rows(size_t from, size_t n)
    {
        flat.clear();
        for (size_t i = from; i < from + n; ++i) flat.insert(flat.end(), rows[i].begin(), rows[i].end());
        return exec_bound(h, h.stmt, flat, ind);
    }
    // Sends the rows gathered; on a failure the rows before the refused one are in the table.
    SQLRETURN flush()
    {
        if (rows.empty()) return SQL_SUCCESS;
        SQLRETURN r = SQL_SUCCESS;
        if (most > 1 && rows.size() == most) {
            in_flight = most;
            r = exec_rows(0, most);
            if (ok(r) || r == SQL_NO_DATA) {
                accepted += static_cast<int>(most);
                rows.clear();
                return r;
            }
            // Nothing to send again on a lost connection (or after a Break): its own reason is
            // the one to show.
            if (h.calls.broke() || connection_lost(h)) return r;
        }
        if (most != 1)
            if (r = prepare(1); !ok(r)) return r;
        for (size_t i = 0; i < rows.size(); ++i) {
            in_flight = 1;
            r = exec_rows(i, 1);
            if (!ok(r) && r != SQL_NO_DATA) return r;
            ++accepted;
        }
        rows.clear();
        return r;
    }
};

int odbc_write(odbc_handles& h, bool update)
{
    if (nobs == 0) {
        error(2000);   // prints the note, which as a note answers 0; nothing sent is a failure here
        return 2000;
    }
    if (nvar == 0) return error(111);
    vable = 0;
    opable = 0;
    if (int rc = parse()) return rc;
    if (nobs2 > nobs) nobs2 = nobs;
    std::vector<int> vars(varlist_vr, varlist_vr + lnvar);
    bool create = false, overwrite = false;
    std::string as;
    if (!update) {
        create = findopt("create", 2, 0) != 0;
        overwrite = findopt("overwrite", 4, 0) != 0;
        const bool ins = findopt("insert", 3, 0) != 0;
        if (create + overwrite + ins >= 2) {
            outlev_guard lev(3);
            spout21("create, overwrite, and insert are mutually ");
            spout21("exclusive options");
            newline();
            return 198;
        }
        std::vector<char> buf(static_cast<size_t>(macrolen));
        findargasis("as", 2, buf.data(), macrolen - 1);
        as = buf.data();
    }
    // noquote first: its word also reads as the negation of quoted.
    const bool noquote = findopt("noquote", 3, 0) != 0;
    const bool quoted = findopt("quoted", 1, 0) != 0;
    const bool sqlshow = findopt("sqlshow", 3, 0) != 0;
    char table[200] = "";
    findargn("table", 1, table, 129, 1);
    const bool hastable = lastio && table[0];
    char dsn[200] = "";
    findargn("dsn", 3, dsn, 129, 1);
    const bool hasdsn = lastio && dsn[0];
    if (hasdsn) std::snprintf(copt.dsn, sizeof copt.dsn, "%s", dsn);
    if (!hastable || !hasdsn) return errline(198, "Both a table and dsn are required.");
    int key = 0;
    if (update) {
        int32_t w[2];
        if (findvlist("where", 3, w, 2) != 1) return errline(198, "where(varname) is required");
        key = w[0];
    }
    if (int rc = get_connectopt()) return rc;
    if (int rc = chkopt()) return rc;

    // Column names: the names of as() in order, then the variables' own.
    std::vector<std::string> names;
    {
        std::string cur;
        for (char ch : as) {
            if (std::strchr(" \"'`~:;,<>/?!@|#$%^&*()-+=[]{}\\", ch)) {
                if (!cur.empty()) names.push_back(cur);
                cur.clear();
            } else {
                cur += ch;
            }
        }
        if (!cur.empty()) names.push_back(cur);
    }
    auto colname = [&](size_t k) { return k < names.size() ? names[k] : std::string(varlist[vars[k] - 1]); };

    connection_guard guard{h};
    if (int rc = odbc_connect(h, true, false, nullptr)) return rc;
    const std::string q = noquote ? std::string() : ident_quote(h);
    const std::string tab = quoted_table(table, q);
    auto ident = [&](const std::string& name) { return quoted_name(name, q); };
    auto show = [&](const std::string& text) {
        if (!sqlshow) return;
        outlev_guard lev(1);
        spout21(text.c_str());
        newline();
    };
    auto direct = [&](std::string sql) -> int {
        show(sql);
        waited(h, [&] { return pSQLCloseCursor(h.stmt); });
        SQLRETURN r = waited(h, [&] { return pSQLExecDirect(h.stmt, reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS); });
        if (!ok(r) && r != SQL_NO_DATA) return stmt_fail(h, r);
        return 0;
    };
    std::vector<param_value> vals;
    std::vector<SQLLEN> ind;
    // The first observation sent: its statement is shown before anything is prepared, so that
    // one the server refuses at its prepare is seen.
    int first_obs = 0;
    for (int j = nobs1; j <= nobs2 && !first_obs; ++j)
        if (!ifclause || selobs(j)) first_obs = j;
    // How each value goes: a variable whose column is a date, a time or a timestamp as the text
    // it shows (refused, before anything is written, where its format and the column cannot
    // meet); everything else as it is.
    std::vector<int> sent(vars);   // the variables whose values go, in parameter order: an update's key last
    if (update) sent.push_back(key);
    std::vector<value_form> forms(sent.size(), value_form::plain);
    auto plan = [&](const std::string& sql, const std::vector<std::string>& columns) -> int {
        const std::vector<column_kind> kinds = column_kinds(h, sql, table, columns);
        if (h.calls.broke()) return 1;
        for (size_t k = 0; k < forms.size(); ++k) {
            const int v = sent[k];
            if (int rc = value_form_for(v, kinds[k], columns[k], &forms[k])) return rc;
        }
        // Every value a form is asked of can be written in it, or nothing is.
        for (size_t k = 0; k < forms.size(); ++k) {
            if (forms[k] == value_form::plain) continue;
            const int v = sent[k];
            std::string text;
            for (int j = nobs1; j <= nobs2; ++j) {
                if (ifclause && !selobs(j)) continue;
                const double x = nexum_data(v, j);
                if (x >= misval || form_text(forms[k], x, text)) continue;
                char num[64];
                std::snprintf(num, sizeof num, "%.17g", x);
                return errline(451, std::string("variable ") + varlist[v - 1] + ", observation " + std::to_string(j) + ": " + num +
                                        " is not " + form_noun(forms[k]));
            }
        }
        return 0;
    };
    auto value = [&](size_t k, int j) {
        const int v = sent[k];
        return value_of(v, j, forms[k]);
    };
    auto shown_value = [&](size_t k, bool quote) {
        const int v = sent[k];
        return shown(vals.back(), isstrtype(typlist[v - 1]) || forms[k] != value_form::plain, quote);
    };
    if (!update) {
        SQLCHAR server[512] = "";
        SQLSMALLINT len = 0;
        std::string dbl = " FLOAT(53)";
        if (ok(pSQLGetInfo(h.dbc, 13, server, sizeof server, &len))) {
            if (std::strcmp(reinterpret_cast<char*>(server), "EXCEL") == 0) dbl = " REAL";
            else if (std::strcmp(reinterpret_cast<char*>(server), "ACCESS") == 0) dbl = " DOUBLE";
        }
        std::string cols;
        std::vector<std::string> columns;
        for (size_t k = 0; k < vars.size(); ++k) {
            columns.push_back(colname(k));
            cols += (k ? ", " : "") + ident(colname(k));
        }
        const std::string head = "INSERT INTO " + tab + " (" + cols + ") VALUES (";
        // The columns a table made here has are numbers and text: only an existing table's are
        // asked for.
        if (!create) {
            std::string one = head;
            for (size_t k = 0; k < vars.size(); ++k) one += k ? ", ?" : "?";
            if (int rc = plan(one + ")", columns)) return rc;
        }
        if (create || overwrite) {
            outlev_guard lev(1);
            newline();
        }
        if (create) {
            std::string sql = "CREATE TABLE " + tab + " (";
            for (size_t k = 0; k < vars.size(); ++k) {
                const int t = typlist[vars[k] - 1];
                std::string ty = isstrtype(t) ? " CHAR(" + std::to_string(t) + ")"
                                 : t == nx_byte ? " SMALLINT"
                                 : (t == nx_int || t == nx_long) ? " INTEGER"
                                 : t == nx_float ? " FLOAT" : dbl;
                sql += (k ? ", " : "") + ident(colname(k)) + ty;
            }
            if (int rc = direct(sql + ")")) return rc;
        }
        if (overwrite)
            if (int rc = direct("DELETE FROM " + tab)) return rc;
        auto row = [&](int j) {
            vals.clear();
            std::string list;
            for (size_t k = 0; k < vars.size(); ++k) {
                vals.push_back(value(k, j));
                if (sqlshow) list += (k ? ", " : "") + shown_value(k, quoted);
            }
            if (sqlshow) show(head + list + ")");
        };
        if (first_obs) row(first_obs);
        row_batch batch(h, "INSERT INTO " + tab + " (" + cols + ") VALUES ", vars.size());
        if (SQLRETURN r = batch.setup(); !ok(r)) return stmt_fail(h, r);
        sent_count progress;
        auto send = [&](bool last) {
            const int n = static_cast<int>(batch.rows.size());
            SQLRETURN fr = batch.flush();
            if (!ok(fr) && fr != SQL_NO_DATA)
                return stopped_after(h, stmt_fail(h, fr), batch.accepted, "inserted", batch.in_flight);
            if (!last) progress.add(n);
            return 0;
        };
        for (int j = nobs1; j <= nobs2; ++j) {
            if (poll_break()) return 1;
            if (j != first_obs) {
                if (ifclause && !selobs(j)) continue;
                row(j);
            }
            batch.rows.push_back(vals);
            if (batch.full())
                if (int rc = send(false)) return rc;
        }
        return send(true);
    }
    std::string sets;
    std::vector<std::string> columns;
    for (size_t k = 0; k < vars.size(); ++k) {
        columns.push_back(varlist[vars[k] - 1]);
        sets += (k ? ", " : "") + ident(varlist[vars[k] - 1]) + " = ?";
    }
    columns.push_back(varlist[key - 1]);
    const std::string keyname = ident(varlist[key - 1]);
    std::string prep = "UPDATE " + tab + " SET " + sets + " WHERE " + keyname + " = ?";
    if (int rc = plan(prep, columns)) return rc;
    auto row = [&](int j) {
        vals.clear();
        std::string text = "UPDATE " + tab + " SET ";
        for (size_t k = 0; k < vars.size(); ++k) {
            vals.push_back(value(k, j));
            text += (k ? ", " : "") + ident(varlist[vars[k] - 1]) + " = " + shown_value(k, false);
        }
        vals.push_back(value(vars.size(), j));
        const std::string keytext = shown_value(vars.size(), false);
        show(text + " WHERE " + keyname + " = " + keytext);
        return keytext;
    };
    std::string keytext;
    if (first_obs) keytext = row(first_obs);
    waited(h, [&] { return pSQLCloseCursor(h.stmt); });
    SQLRETURN r = waited(h, [&] { return pSQLPrepare(h.stmt, reinterpret_cast<SQLCHAR*>(prep.data()), SQL_NTS); });
    if (!ok(r)) return stmt_fail(h, r);
    key_probe probe(h, "SELECT 1 FROM " + tab + " WHERE " + keyname + " = ?");
    sent_count progress;
    for (int j = nobs1; j <= nobs2; ++j) {
        if (poll_break()) return 1;
        if (j != first_obs) {
            if (ifclause && !selobs(j)) continue;
            keytext = row(j);
        }
        r = exec_bound(h, h.stmt, vals, ind);
        if (!ok(r) && r != SQL_NO_DATA) return stopped_after(h, stmt_fail(h, r), progress.sent, "updated", 1);
        if (h.calls.broke()) return stopped_after(h, 1, progress.sent, "updated", 1);
        // A key no row has is an error on every server alike: some say so (SQL_NO_DATA), some
        // count the rows an update changed rather than those it found, so where none changed
        // the table is asked whether the key is there.
        if (r == SQL_NO_DATA || rows_affected(h) == 0) {
            const int found = probe.has(vals.back());
            if (found < 0) return stopped_after(h, found == -1 ? 1 : stmt_fail(h, probe.failure), progress.sent, "updated", 1);
            if (!found) {
                get_driver_errmsg(SQL_HANDLE_STMT, h.stmt, SQL_NO_DATA);
                errline(0, "no row of " + std::string(table) + " has " + varlist[key - 1] + " = " + keytext);
                return stopped_after(h, 682, progress.sent, "updated", 1);
            }
        }
        progress.add(1);
    }
    return 0;
}
}  // namespace
