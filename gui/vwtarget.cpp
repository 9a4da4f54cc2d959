// gui/vwtarget.cpp: the current variable-name target.
#include "gui/vwtarget.h"

#include <cstring>

namespace {
vwin_target target{};
}

void vwin_init_target(vwin_target* record)
{
    if (record) *record = vwin_target{};
}

void vwin_set_target(const vwin_target* record)
{
    if (!record) {
        target = vwin_target{};
        return;
    }
    target = *record;
    target.label[sizeof target.label - 1] = '\0';
}

void vwin_get_target(void* record)
{
    if (record) std::memcpy(record, &target, sizeof target);
}

void add_to_var_control(const char* text)
{
    // A copy: the insert function may install another target.
    vwin_target t = target;
    if (t.insert && text) t.insert(text, t.data);
}
