// engine/files/xml.cpp: the XML reader and the escaping of the XML writers.
//
// The reader keeps only the unparsed rest of the file in its buffer and an explicit stack of
// open elements (no recursion, so nesting depth cannot exhaust the machine stack). Handlers
// consume elements as they complete.
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/base/textcols.h"
#include "engine/files/files.h"
#include "engine/files/xml_internal.h"
#include "engine/interp/interp_state.h"
#include "engine/output/output.h"

namespace {

constexpr size_t max_depth = 2000;   // deeper nesting is refused as bad syntax

bool is_xml_letter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 192 && c <= 214) || (c >= 216 && c <= 246) ||
           c >= 248;
}
bool is_xml_digit(unsigned char c) { return c >= '0' && c <= '9'; }
bool is_xml_whitespace(unsigned char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }
bool is_xml_namechar(unsigned char c)
{
    return is_xml_letter(c) || is_xml_digit(c) || c == '-' || c == '.' || c == ':' || c == '_' || c == 183;
}

void link_parent(xml_node* parent, xml_node* n)
{
    n->parent = parent;
    n->prev = parent->last;
    n->next = nullptr;
    if (parent->last)
        parent->last->next = n;
    else
        parent->first = n;
    parent->last = n;
}

void bad_attribute(const xml_node* n, const std::string& attr, const char* ending)
{
    outlev_guard lev(outlev_error);
    spout21("element: ");
    spout21(n->name.c_str());
    newline();
    spout21("attribute ");
    spout21(attr.c_str());
    spout21(ending);
    newline();
}

// Attributes from position i of the tag text (just after the name).
void parse_tag_attributes(xml_node* n, const std::string& tag, size_t i)
{
    const size_t end = tag.size();
    for (;;) {
        while (i < end && is_xml_whitespace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i >= end || !is_xml_letter(static_cast<unsigned char>(tag[i]))) return;
        size_t s = i;
        while (i < end && is_xml_namechar(static_cast<unsigned char>(tag[i]))) ++i;
        std::string name = tag.substr(s, i - s);
        size_t eq = tag.find('=', i);
        if (eq == std::string::npos) {
            bad_attribute(n, name, " name must be followed with equal sign");
            return;
        }
        size_t q = tag.find_first_of("'\"", eq + 1);
        if (q == std::string::npos) {
            bad_attribute(n, name, "'s value was not delimited with quotes");
            return;
        }
        for (size_t k = eq + 1; k < q; ++k)
            if (!is_xml_whitespace(static_cast<unsigned char>(tag[k]))) {
                bad_attribute(n, name, "'s value not delimited with quotes");
                return;
            }
        // The value never runs past the tag: a missing closing quote is a bad attribute.
        size_t close = tag.find(tag[q], q + 1);
        if (close == std::string::npos) {
            bad_attribute(n, name, "'s value was not delimited with quotes");
            return;
        }
        xml_attribute a{std::move(name), tag.substr(q + 1, close - q - 1)};
        xml_xml2raw(a.value);
        n->attributes.push_back(std::move(a));
        i = close + 1;
    }
}

// One tag: the text between '<' and '>' (exclusive).
void parse_node(xml_node* n, const std::string& tag)
{
    if (nexum_debug) {
        outlev_guard lev(outlev_proc);
        spout21(("<" + tag + ">").c_str());
        newline();
    }
    if (!tag.empty() && tag.back() == '/')
        n->kind = xk_empty;
    else if (!tag.empty() && tag.back() == '-')
        n->kind = xk_comment;
    size_t i = (!tag.empty() && tag[0] == '/') ? 1 : 0;
    if (i < tag.size() && is_xml_letter(static_cast<unsigned char>(tag[i]))) {
        size_t s = i;
        while (i < tag.size() && is_xml_namechar(static_cast<unsigned char>(tag[i]))) ++i;
        n->name = tag.substr(s, i - s);
        parse_tag_attributes(n, tag, i);
    }
    const char c = tag.empty() ? '\0' : tag[0];
    if (c == '!' || c == '?')
        n->markup = true;
    else if (c == '/')
        n->kind = xk_end;
    else if (n->kind != xk_empty)
        n->kind = xk_start;
}

struct reader {
    int fd = -1;
    std::string buf;   // the unparsed rest of the file
    size_t pos = 0;
    bool eof = false;
    bool failed = false;
    bool nul = false;
    // Reads the next piece; false at end of file or on failure.
    bool more()
    {
        if (eof || failed) return false;
        if (pos > 0) {
            buf.erase(0, pos);
            pos = 0;
        }
        char piece[65536];
        int got = nexum_read(fd, piece, sizeof piece);
        if (got < 0) {
            failed = true;
            return false;
        }
        if (got == 0) {
            eof = true;
            return false;
        }
        if (std::memchr(piece, 0, static_cast<size_t>(got))) nul = true;
        buf.append(piece, static_cast<size_t>(got));
        return true;
    }
};

int run_callback(xml_doc& doc, xml_node* n)
{
    for (auto& [name, h] : doc.callbacks) {
        if (name != n->name) continue;
        int rc = h(doc, n);
        if (rc > 0) return rc;
        if (rc < 0) return 0;
        xml_unlink(n);
        xml_free_node(n);
        return 0;
    }
    return 0;
}

int malformed(const char* detail) { return xml_error_msg(101, detail); }

}  // namespace

xml_doc::~xml_doc() { xml_free_doc(*this); }

int xml_add_callback(xml_doc& doc, const char* name, xml_handler h)
{
    for (auto& cb : doc.callbacks)
        if (cb.first == name) return 9999;
    doc.callbacks.emplace_back(name, h);
    return 0;
}

void xml_unlink(xml_node* n)
{
    xml_node* p = n->parent;
    if (!p) return;
    if (n->prev)
        n->prev->next = n->next;
    else
        p->first = n->next;
    if (n->next)
        n->next->prev = n->prev;
    else
        p->last = n->prev;
    n->parent = n->prev = n->next = nullptr;
}

void xml_free_node(xml_node* n)
{
    // Iterative, so a deep tree cannot exhaust the stack.
    std::vector<xml_node*> todo{n};
    while (!todo.empty()) {
        xml_node* x = todo.back();
        todo.pop_back();
        for (xml_node* c = x->first; c; c = c->next) todo.push_back(c);
        delete x;
    }
}

void xml_free_doc(xml_doc& doc)
{
    for (xml_node* c = doc.top.first; c;) {
        xml_node* next = c->next;
        xml_free_node(c);
        c = next;
    }
    doc.top.first = doc.top.last = nullptr;
    doc.callbacks.clear();
}

int xml_parse_doc(const char* fname, xml_doc& doc)
{
    reader r;
    r.fd = nx_open(fname, fl_quiet | fl_search);
    if (r.fd == -1 && errno == EINTR) return 1;   // a Break ended the wait for a writer
    if (r.fd < 0) return fierr_why(603, fname, errno);
    struct closer {
        int fd;
        ~closer() { nx_close(fd); }
    } guard{r.fd};
    for (xml_node* c = doc.top.first; c;) {
        xml_node* next = c->next;
        xml_free_node(c);
        c = next;
    }
    doc.top.first = doc.top.last = nullptr;
    std::vector<xml_node*> open;   // the open elements, innermost last
    auto parent = [&]() { return open.empty() ? &doc.top : open.back(); };
    r.more();
    for (;;) {
        if (r.nul) return malformed("the file holds a NUL byte");
        if (poll_break()) return 1;
        size_t lt = r.buf.find('<', r.pos);
        if (lt == std::string::npos) {
            if (r.more()) continue;
            break;
        }
        size_t gt = r.buf.find('>', lt);
        if (gt == std::string::npos) {
            if (r.more()) continue;
            break;
        }
        // Text since the last markup: a node unless it is only white space.
        for (size_t k = r.pos; k < lt; ++k)
            if (!is_xml_whitespace(static_cast<unsigned char>(r.buf[k]))) {
                auto* t = new xml_node;
                t->kind = xk_text;
                t->text.assign(r.buf, r.pos, lt - r.pos);
                xml_xml2raw(t->text);
                link_parent(parent(), t);
                break;
            }
        auto* n = new xml_node;
        size_t inner = r.buf.find('<', lt + 1);
        if (inner != std::string::npos && inner < gt) {
            // A tag holding a second '<' is other markup; reading goes on at that '<'.
            link_parent(parent(), n);
            r.pos = inner;
            continue;
        }
        parse_node(n, r.buf.substr(lt + 1, gt - lt - 1));
        r.pos = gt + 1;
        switch (n->kind) {
        case xk_start:
            link_parent(parent(), n);
            if (open.size() >= max_depth) {
                outlev_guard lev(outlev_error);
                spout21("bad XML syntax");
                newline();
                return 610;
            }
            open.push_back(n);
            break;
        case xk_empty:
            link_parent(parent(), n);
            if (int rc = run_callback(doc, n)) return rc;
            break;
        case xk_comment:
            delete n;
            break;
        case xk_end: {
            bool match = !open.empty() && !n->name.empty() && !open.back()->name.empty() && open.back()->name == n->name;
            delete n;
            if (!match) {
                outlev_guard lev(outlev_error);
                spout21("bad XML syntax");
                newline();
                return 610;
            }
            xml_node* done = open.back();
            open.pop_back();
            if (int rc = run_callback(doc, done)) return rc;
            break;
        }
        default:
            link_parent(parent(), n);
            break;
        }
    }
    if (r.failed) return 692;
    if (r.nul) return malformed("the file holds a NUL byte");
    // A document that ends inside an element, or inside a tag, is not complete.
    if (!open.empty()) return malformed(("end of file inside element " + open.back()->name).c_str());
    if (r.buf.find('<', r.pos) != std::string::npos) return malformed("end of file inside a tag");
    return 0;
}

xml_node* xml_find(xml_node* node, const char* name, int kind)
{
    std::vector<xml_node*> todo;
    for (xml_node* s = node; s; s = s->next) {
        todo.push_back(s);
        while (!todo.empty()) {
            xml_node* x = todo.back();
            todo.pop_back();
            if (x->kind == kind && x->name == name) return x;
            // children in order: push last first
            for (xml_node* c = x->last; c; c = c->prev) todo.push_back(c);
        }
    }
    return nullptr;
}

xml_node* xml_find_child(xml_node* node, const char* name, int kind)
{
    return node && node->first ? xml_find(node->first, name, kind) : nullptr;
}

const xml_attribute* xml_find_attribute(const xml_node* node, const char* name)
{
    for (auto& a : node->attributes)
        if (a.name == name) return &a;
    return nullptr;
}

namespace {
void gather_text(const xml_node* n, std::string& out, size_t cap)
{
    for (const xml_node* c = n->first; c && out.size() < cap; c = c->next) {
        if (c->kind == xk_text)
            out.append(c->text, 0, cap - out.size());
        else if (c->kind == xk_start)
            gather_text(c, out, cap);
    }
}
}  // namespace

std::string xml_get_tag_text(const xml_node* node, int size)
{
    std::string out;
    if (size <= 0 || !node) return out;
    // Three bytes past the limit show whether the cut divides a UTF-8 character; it ends
    // before such a character.
    const size_t cap = static_cast<size_t>(size - 1);
    gather_text(node, out, cap + 3);
    out.resize(utf8_cut(out, cap));
    return out;
}

int xml_get_tag_textlen(const xml_node* node)
{
    size_t n = 0;
    for (const xml_node* c = node->first; c; c = c->next)
        if (c->kind == xk_text) n += c->text.size();
    return static_cast<int>(n);
}

void xml_raw2xml_append(std::string& out, const char* raw, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        switch (raw[i]) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += raw[i];
        }
    }
}

std::string xml_raw2xml(const std::string& raw)
{
    std::string out;
    out.reserve(raw.size());
    xml_raw2xml_append(out, raw.data(), raw.size());
    return out;
}

void xml_xml2raw(std::string& text)
{
    if (text.find('&') == std::string::npos) return;
    static const struct {
        const char* ent;
        char c;
    } named[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&amp;", '&'}};
    std::string out;
    out.reserve(text.size());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        if (text[i] != '&') {
            out += text[i++];
            continue;
        }
        bool done = false;
        for (auto& e : named) {
            size_t len = std::strlen(e.ent);
            if (text.compare(i, len, e.ent) == 0) {
                out += e.c;
                i += len;
                done = true;
                break;
            }
        }
        if (done) continue;
        if (i + 1 < n && text[i + 1] == '#') {
            bool hex = i + 2 < n && text[i + 2] == 'x';
            size_t k = i + (hex ? 3 : 2), s = k;
            unsigned v = 0;
            while (k < n && k - s < 32 &&
                   (hex ? std::isxdigit(static_cast<unsigned char>(text[k])) != 0 : is_xml_digit(static_cast<unsigned char>(text[k])))) {
                unsigned char c = static_cast<unsigned char>(text[k]);
                unsigned d = is_xml_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
                v = v * (hex ? 16 : 10) + d;
                ++k;
            }
            if (k > s && k < n && text[k] == ';') {
                out += static_cast<char>(v & 0xFF);
                i = k + 1;
                continue;
            }
        }
        out += text[i++];
    }
    text.swap(out);
}

int xml_error_msg(int kind, const char* name, const char* tag)
{
    auto not_format = [] {
        newline();
        spout21("file ");
        spout21("not Nexum format");
        newline();
        return 610;
    };
    if (kind == 112 || kind == 113 || kind == 116) {
        outlev_guard lev(outlev_proc);
        if (kind == 112) {
            spout21("(excel sheet ");
            if (name && *name) {
                spout21(name);
                spout21(" ");
            }
            spout21("not found; no data loaded)");
        } else if (kind == 113) {
            spout21("(");
            c_outlev = outlev_result;
            spout21(name);
            c_outlev = outlev_proc;
            spout21(" option ignored when using ");
            c_outlev = outlev_result;
            spout21(tag);
            c_outlev = outlev_proc;
            spout21(" doctype)");
        } else {
            spout21("(more ");
            spout21(name);
            spout21(" in requested cell range than in data)");
        }
        newline();
        return 0;
    }
    outlev_guard lev(outlev_error);
    switch (kind) {
    case 100:
        spout21("data type of Excel column not consistent");
        newline();
        c_outlev = outlev_proc;
        spout21("specifying the missing option will import inconsistent values as missing data");
        newline();
        spout21("while the allstring option will import all as strings");
        return not_format();
    case 101:
        spout21("malformed XML document");
        if (name && *name) {
            newline();
            spout21(name);
        }
        return not_format();
    case 102:
        spout21("could not find ");
        if (name && *name) {
            spout21(name);
            spout21(" attribute");
        } else
            spout21("attribute");
        if (tag && *tag) {
            spout21(" in tag ");
            spout21(tag);
        }
        return not_format();
    case 103:
        spout21("variable ");
        spout21(name);
        spout21(" has no type");
        return not_format();
    case 104:
        spout21(name);
        spout21(" is an invalid string type");
        return not_format();
    case 105:
        spout21(name);
        spout21(" is an unknown type");
        return not_format();
    case 106:
    case 107:
    case 108:
        spout21(kind == 106 ? "could not set value label" : kind == 107 ? "could not set display format"
                                                                         : "could not set variable label");
        if (name && *name) {
            spout21(" for ");
            spout21(name);
        }
        return not_format();
    case 109:
        spout21("could not convert plain text to XML-compatible text");
        newline();
        if (name) spout21(name);
        newline();
        return 950;
    case 110:
        spout21("display format is too long");
        return not_format();
    case 111:
        spout21("invalid DTD specification ");
        spout21(name);
        newline();
        return 198;
    case 114:
        spout21("invalid cell range");
        newline();
        return 198;
    case 115:
        spout21(name && *name ? name : "unrecognizable");
        spout21(" XML doctype");
        newline();
        return 198;
    }
    return 198;
}
