// graphics/classes/xpand.cpp: class references read from command lines: inside macro quotes
// (quietly, as text) and inside expressions (as a number or a text), and the temporary strings
// that keep text buffers safe while a reference runs programs.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/codes.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "engine/parse/parse_state.h"
#include "graphics/classes/classes_state.h"
#include "graphics/classes/cls_internal.h"

namespace {

char result_buffer[64];

const char* number_text(double v) { return macro_number_text(result_buffer, v); }

// The value of a plain object: its text, or its number into num.
const char* plain_value(cls_key k, double* num)
{
    k = cls_follow(k);
    const void* ptr = nullptr;
    cls_value(num, &ptr, node_data(k), node_type(k));
    int t = node_type(k);
    return t == cls_t_string || t == cls_t_blob ? static_cast<const char*>(ptr) : nullptr;
}

// Keeps the value of a reference while the object it came from is released.
std::string xpand_text;

}  // namespace

int cls_push_str(const char* text, cls_key* out)
{
    const char* t = text ? text : "";
    return cls_store(cls_t_tmpstring, nullptr, std::strlen(t) + 1, t, out);
}

void cls_restore_str(char* dest, cls_key key)
{
    if (node_type(key) == cls_t_tmpstring) std::memcpy(dest, node_data(key), static_cast<size_t>(node_len(key)));
}

void cls_pop_str(char* dest, cls_key key)
{
    cls_restore_str(dest, key);
    cls_unlink0(key);
}

int cls_push_buffer(const void* block, cls_key* out, size_t length)
{
    return cls_store(cls_t_tmpstring, nullptr, length, block, out);
}

size_t cls_pop_buffer(void* block, cls_key key)
{
    if (node_type(key) != cls_t_tmpstring) return 0;
    size_t n = static_cast<size_t>(node_len(key));
    std::memcpy(block, node_data(key), n);
    cls_unlink0(key);
    return n;
}

const char* cls_xpand(const char* ref)
{
    double num = misval;
    const char* text = nullptr;
    cls_key key = nullkey;
    int type = 0, len = 0;
    {
        // Errors stay hidden: a reference that fails is the empty text.
        outlev_guard thr(s_outlev, 4);
        outlev_guard lev(4);
        unsigned char saved = macro_expanding;
        macro_expanding = 1;
        cls_rc = cls_runcmd(ref, &num, &text, &key, &type, &len);
        macro_expanding = saved;
    }
    result_buffer[0] = '\0';
    if (cls_rc) return "";
    if (key) {
        int kt = node_type(cls_follow(key));
        if (kt == cls_t_class || kt == cls_t_classtype) {
            cls_key obj = cls_follow(key);
            node_incref(obj);
            unsigned char saved = macro_expanding;
            macro_expanding = 1;
            int rc = cls_run_memberpgm("macroexpand", obj);
            text = nullptr;
            num = misval;
            if (rc == 0) {
                switch (nexum_clsrtn.rtn_kind) {
                case 1:
                    num = clsrtn_z();
                    break;
                case 2:
                    text = clsrtn_str();
                    break;
                case 3:
                    text = plain_value(clsrtn_ckey(), &num);
                    break;
                default:
                    break;
                }
            }
            if (text) {
                xpand_text = text;
                text = xpand_text.c_str();
            }
            // A copy made for the reference goes now; its destructor keeps the line intact.
            cls_unlink(obj);
            macro_expanding = saved;
            if (rc) return "";
            type = 0;   // a missing number given back is no double member
        } else {
            text = plain_value(key, &num);
            if (text) {
                xpand_text = text;
                text = xpand_text.c_str();
            }
            unsigned char saved = macro_expanding;
            macro_expanding = 1;
            cls_unlink0(key);
            macro_expanding = saved;
            type = kt;
        }
    }
    if (text) return text;
    if (num < misval) return number_text(num);
    if (num == misval && type == cls_t_double) return ".";
    return "";
}

double cls_runcmd_as_double_fcn(const char* ref)
{
    while (*ref == '.' || *ref == ' ' || *ref == '\t') ++ref;
    std::string text = ref;
    tokenizer_state tok;
    borrow_gettok(&tok);
    unsigned char saved = macro_expanding;
    macro_expanding = 1;
    cls_key kif = nullkey, kwe = nullkey;
    int rc = cls_push_buffer(&ifpgm, &kif, sizeof ifpgm);
    if (!rc) rc = cls_push_buffer(&wepgm, &kwe, sizeof wepgm);
    if (rc) {
        if (kif) cls_pop_buffer(&ifpgm, kif);
        macro_expanding = saved;
        return_gettok(&tok);
        error(rc);
        return misval;
    }
    double num = misval;
    cls_key key = nullkey;
    {
        outlev_guard thr(s_outlev, 4);
        outlev_guard lev(4);
        if (cls_runcmd(text.c_str(), &num, nullptr, &key, nullptr, nullptr)) num = misval;
    }
    if (key) {
        plain_value(key, &num);
        cls_unlink0(key);
    }
    cls_pop_buffer(&wepgm, kwe);
    cls_pop_buffer(&ifpgm, kif);
    macro_expanding = saved;
    return_gettok(&tok);
    return num;
}

const char* cls_runcmd_as_str_fcn(const char* ref)
{
    static cls_key held = nullkey;
    static std::string answer;
    while (*ref == '.' || *ref == ' ' || *ref == '\t') ++ref;
    std::string text = ref;
    tokenizer_state tok;
    borrow_gettok(&tok);
    unsigned char saved = macro_expanding;
    macro_expanding = 1;
    double num = misval;
    const char* t = nullptr;
    cls_key key = nullkey;
    int rc;
    {
        outlev_guard thr(s_outlev, 4);
        outlev_guard lev(4);
        rc = cls_runcmd(text.c_str(), &num, &t, &key, nullptr, nullptr);
    }
    answer.clear();
    if (rc) {
        macro_expanding = saved;
        return_gettok(&tok);
        return answer.c_str();
    }
    if (t) {
        answer = t;
    } else if (key) {
        // An object and no text: a string's or number's value, else nothing.
        held = key;
        double v = misval;
        const char* s = plain_value(held, &v);
        if (s) answer = s;
        else if (node_type(cls_follow(held)) == cls_t_double) answer = v < misval ? number_text(v) : ".";
        cls_unlink0(held);
        held = nullkey;
    }
    macro_expanding = saved;
    return_gettok(&tok);
    return answer.c_str();
}
