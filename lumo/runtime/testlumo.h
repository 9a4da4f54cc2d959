// lumo/runtime/testlumo.h: what the run-time's unit tests share: a clean object table and
// registers around each test, and the output of a piece of code.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/data/testdata.h"
#include "engine/output/output.h"
#include "lumo/runtime/runtime.h"
#include "lumo/runtime/runtime_state.h"

class LumoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fresh_dataset();
        reset();
    }
    void TearDown() override { reset(); }
    static void reset()
    {
        lumoshutdown();
        m_rt = lumo_registers{nullptr, nullptr, nullptr, 0, -1, 0, 0, 0, 0, 0, 0};
        m_ops = nullptr;
        m_xrc = m_xrc_first = 0;
        m_xeqerrid = nullptr;
        m_dbugflg = 0;
        lumo_xeq_depth = 0;
        mo_fail_alloc_at = 0;
    }
    // What fn prints.
    static std::string printed(const std::function<void()>& fn)
    {
        testing::internal::CaptureStdout();
        fn();
        spoutflush();
        return testing::internal::GetCapturedStdout();
    }
    // Output lines joined where the line width wrapped them.
    static std::string unwrap(std::string out)
    {
        for (size_t at; (at = out.find("\n> ")) != std::string::npos;) out.erase(at, 3);
        return out;
    }
    // A real matrix holding values, row by row.
    static lumo_matrix* realmat(const char* name, int rows, int cols, std::initializer_list<double> v)
    {
        lumo_matrix* x = m_mkmat(name, lumo_real, uint64_t(rows), uint64_t(cols));
        int k = 0;
        for (double d : v) rdata(x)[k++] = d;
        return x;
    }
    static lumo_matrix* strmat(int rows, int cols, std::initializer_list<const char*> v)
    {
        lumo_matrix* x = m_mkmat(m_tname, lumo_string_t, uint64_t(rows), uint64_t(cols));
        int k = 0;
        for (const char* s : v) selreplace(sdata(x), k++, s, static_cast<int64_t>(std::strlen(s)));
        return x;
    }
    static std::string sel(lumo_matrix* x, int k)
    {
        lumo_string* s = sdata(x)[k];
        return s ? std::string(lstext(s), static_cast<size_t>(lslen(s))) : std::string();
    }
};
