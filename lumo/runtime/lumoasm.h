// lumo/runtime/lumoasm.h: a small assembler of Lumo code blocks for the run-time's tests and
// benchmarks: the same words the compiler emits (version words, instructions, the literal
// sections), with labels for jumps and literal operands resolved when the block is finished.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "lumo/runtime/opcodes.h"
#include "lumo/runtime/runtime.h"

class lumoasm {
public:
    // Appends words as they are.
    lumoasm& w(std::initializer_list<int32_t> words)
    {
        code_.insert(code_.end(), words);
        return *this;
    }
    // A name operand: its word count, then the NUL-padded bytes.
    lumoasm& name(const std::string& s)
    {
        int32_t n = int32_t(s.size() / 4 + 1);
        code_.push_back(n);
        size_t at = code_.size();
        code_.resize(at + size_t(n), 0);
        std::memcpy(&code_[at], s.data(), s.size());
        return *this;
    }
    // The index the next word will have (a jump target).
    int32_t here() const { return int32_t(code_.size()); }
    // A jump whose target is filled in by mark(label).
    int label() { return nlabels_++; }
    lumoasm& jump(int32_t op, int label)
    {
        code_.push_back(op);
        jumps_.push_back({here(), label});
        code_.push_back(0);
        return *this;
    }
    lumoasm& mark(int label)
    {
        if (marks_.size() <= size_t(label)) marks_.resize(size_t(label) + 1, 0);
        marks_[size_t(label)] = here();
        return *this;
    }
    // opldlit / opldilit of a double, opldstr of a string.
    lumoasm& dbl(double v, int32_t op = lumo_op::opldlit)
    {
        code_.push_back(op);
        dfix_.push_back({here(), v});
        code_.push_back(0);
        return *this;
    }
    lumoasm& str(const std::string& s)
    {
        code_.push_back(lumo_op::opldstr);
        sfix_.push_back({here(), s});
        code_.push_back(0);
        return *this;
    }
    // opfindf with an empty cache.
    lumoasm& findf(const std::string& fname)
    {
        w({lumo_op::opfindf, 0, 0, 0});
        return name(fname);
    }
    // The finished block: opstop, then the literal sections.
    std::vector<int32_t> words() const
    {
        std::vector<int32_t> out = {1010, 1010};
        out.insert(out.end(), code_.begin(), code_.end());
        out.push_back(lumo_op::opstop);
        auto at = [](int32_t i) { return size_t(i + 2); };
        for (auto& j : jumps_) out[at(j.first)] = marks_[size_t(j.second)] + 2;
        if (!dfix_.empty()) {
            while (out.size() % 2) out.push_back(lumo_op::opnoop_pad);
            out.push_back(lumo_op::opnoop_dbl);
            out.push_back(int32_t(dfix_.size()));
            for (auto& d : dfix_) {
                out[at(d.first)] = int32_t(out.size());
                int32_t two[2];
                std::memcpy(two, &d.second, 8);
                out.push_back(two[0]);
                out.push_back(two[1]);
            }
        }
        if (!sfix_.empty()) {
            out.push_back(lumo_op::opnoop_str);
            out.push_back(int32_t(sfix_.size()));
            for (auto& s : sfix_) {
                out[at(s.first)] = int32_t(out.size());
                int32_t n = int32_t(s.second.size() / 4 + 1);
                out.push_back(n);
                size_t base = out.size();
                out.resize(base + size_t(n), 0);
                std::memcpy(&out[base], s.second.data(), s.second.size());
            }
        }
        return out;
    }
    // The block as a function object named fname.
    lumo_function* build(const char* fname) const
    {
        std::vector<int32_t> v = words();
        lumo_function* f = mo_allocfcn(fname, v.size() * 4);
        std::memcpy(f->data, v.data(), v.size() * 4);
        f->rows = int32_t(v.size());
        return f;
    }

private:
    std::vector<int32_t> code_;   // from word 2 of the block
    int nlabels_ = 0;
    std::vector<int32_t> marks_;
    std::vector<std::pair<int32_t, int>> jumps_;
    std::vector<std::pair<int32_t, double>> dfix_;
    std::vector<std::pair<int32_t, std::string>> sfix_;
};
