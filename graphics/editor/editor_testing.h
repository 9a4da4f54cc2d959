// graphics/editor/editor_testing.h: a graph instance with a fake window for the editor's tests:
// a live graph named G1 (the current graph), its overlay 600 x 400 pixels with graph coordinates
// equal to pixels along x and y = 401 - graph y, and hooks that log what the editor asked for.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/interp/console_input.h"
#include "graphics/classes/classes.h"
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/display_list_state.h"
#include "graphics/editor/gedi.h"
#include "tests/support/engine_fixture.h"

namespace edtest {

inline std::vector<std::string> calls;

inline void log(const std::string& s) { calls.push_back(s); }

inline const gedi_hooks hooks = {
    [](ginfo*) { log("redisplay"); },
    [](int kind) { log("cursor " + std::to_string(kind)); },
    [](ginfo*, int which, int on) { log("timer " + std::to_string(which) + " " + std::to_string(on)); },
    nullptr,
    [](ginfo*) { log("extent"); },
    [](ginfo* gi) { log(std::string("toolbar ") + gi->ge_tbtype + " " + gi->ge_tbobject); },
    nullptr,
    nullptr,
    nullptr,
    [](ginfo*, int n, const char* l, const char* a, const char* s) {
        log("rightmenu " + std::to_string(n) + " " + l + " " + a + " " + s);
    },
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// The lines queued in the keyboard ring, a silent line marked with a leading '~'.
inline std::vector<std::string> drain_ring()
{
    std::vector<std::string> lines;
    std::string cur;
    while (keys_waiting()) {
        int k = gk();
        if (k == 255) cur += '~';
        else if (k == 13) lines.push_back(cur), cur.clear();
        else cur += static_cast<char>(k);
    }
    return lines;
}

class EditorFixture : public testing::Test {
protected:
    ginfo* gi = nullptr;
    int fake_window = 0;

    void SetUp() override
    {
        graphics = 1;
        gi_closegraph("_all");
        // Objects of earlier tests go first: a graph starts from nothing.
        for (const char* n : {"G1", "OBJ", "K", "_Gr_Global"}) cls_unlink_name(n, 0);
        nxtest::run_line("capture class edtest_object { }");
        cls_key global = nullkey;
        ASSERT_EQ(cls_get_instance(&global, "_Gr_Global", "edtest_object", 1), 0);
        cls_declare_str(global, "current_graph", "G1");
        cls_key obj = nullkey;
        ASSERT_EQ(cls_get_instance(&obj, "G1", "edtest_object", 1), 0);
        cls_declare_num(obj, "dirty", 1);
        cls_get_instance(&obj, "OBJ", "edtest_object", 1);
        cls_get_instance(&obj, "K", "edtest_object", 1);
        gi = newgi();
        std::snprintf(gi->name, sizeof gi->name, "G1");
        gi->window = &fake_window;
        gi->editor_on = 1;
        gi->drawn = 1;
        gi->width = 600;
        gi->height = 400;
        gi->bounds[0] = 0, gi->bounds[1] = 0, gi->bounds[2] = 401, gi->bounds[3] = 601;
        calls.clear();
        gedi_set_hooks(&hooks);
        ge_level = 0;
        drain_ring();
    }
    void TearDown() override
    {
        gedi_set_hooks(nullptr);
        ge_level = 0;
        drain_ring();
        gi->window = nullptr;
        gi_closegraph("_all");
    }
    // A selected extent given in overlay pixels.
    void select_px(int left, int top, int right, int bottom, int dragable)
    {
        gi->ge_has_selection = 1;
        gi->ge_x0 = left, gi->ge_x1 = right;
        gi->ge_y0 = 401 - top, gi->ge_y1 = 401 - bottom;
        gi->ge_dragable = dragable;
        std::snprintf(gi->ge_extobject, sizeof gi->ge_extobject, ".G1.box");
    }
    bool called(const std::string& s) const
    {
        for (const std::string& c : calls)
            if (c == s) return true;
        return false;
    }
};

}  // namespace edtest
