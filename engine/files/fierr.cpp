// engine/files/fierr.cpp: the file messages by return code, printed once where a file
// operation fails; callers pass the code up.
#include <cerrno>
#include <cstdio>

#include "engine/files/files.h"
#include "engine/output/output.h"

void fierr_std_msg(const char* name, const char* text)
{
    spoutvml("{p 0 4}");
    spout21("file ");
    if (name) {
        spout21(name);
        newline();
    }
    spout21(text);
    newline();
    spoutvml("{p_end}\n");
}

// Notes 697 and 698 are one line at the text level.
static void note_line(const char* lead, const char* name, const char* text, const char* tail)
{
    spout21(lead);
    spout21("file ");
    if (name) {
        spout21(name);
        spout21(" ");
    }
    spout21(text);
    spout21(tail);
    newline();
}

int fierr(int code, const char* name)
{
    outlev_guard oldlev(3);
    switch (code) {
    case 601: fierr_std_msg(name, "not found"); break;
    case 602: fierr_std_msg(name, "already exists"); break;
    case 603: fierr_std_msg(name, "could not be opened"); break;
    case 608: fierr_std_msg(name, "is read-only; cannot be modified or erased"); break;
    case 609: fierr_std_msg(name, "xp format"); break;
    case 610: fierr_std_msg(name, "not Nexum format"); break;
    case 661:
        spout21("host or ");
        fierr_std_msg(name, "not found");
        break;
    case 688: fierr_std_msg(name, "is corrupt"); break;
    case 692: fierr_std_msg(name, "I/O error on read"); break;
    case 693: fierr_std_msg(name, "I/O error on write"); break;
    case 697:
        c_outlev = 1;
        note_line("", name, "saved", "");
        break;
    case 698:
        c_outlev = 1;
        note_line("(note: ", name, "not found", ")");
        break;
    case 699:
        spout21("insufficient disk space");
        newline();
        break;
    default: {
        char text[32];
        std::snprintf(text, sizeof text, "error %d", code);
        fierr_std_msg(name, text);
        break;
    }
    }
    return code;
}

bool disk_full(int err) { return err == ENOSPC || err == EDQUOT; }

int fierr_write(int err, int code, const char* name) { return disk_full(err) ? fierr(699, nullptr) : fierr(code, name); }
