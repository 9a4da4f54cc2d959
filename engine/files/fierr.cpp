// engine/files/fierr.cpp: the file messages by return code, printed once where a file
// operation fails; callers pass the code up.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/files/files.h"
#include "engine/files/files_state.h"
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

// The text of a code printed in the standard form, or null for those printed otherwise.
static const char* std_text(int code)
{
    switch (code) {
    case 601: return "not found";
    case 602: return "already exists";
    case 603: return "could not be opened";
    case 608: return "is read-only; cannot be modified or erased";
    case 609: return "xp format";
    case 610: return "not Nexum format";
    case 688: return "is corrupt";
    case 692: return "I/O error on read";
    case 693: return "I/O error on write";
    default: return nullptr;
    }
}

int fierr(int code, const char* name)
{
    outlev_guard oldlev(3);
    if (const char* text = std_text(code)) {
        fierr_std_msg(name, text);
        return code;
    }
    switch (code) {
    case 661:
        spout21("host or ");
        fierr_std_msg(name, "not found");
        break;
    case 697:
        c_outlev = 1;
        note_line("", name, "saved", "");
        break;
    case 698:
        c_outlev = 1;
        note_line("(note: ", name, "not found", ")");
        break;
    case 699:
        // Callers that only know a write failed ask for 699; a pipe whose reader went away
        // is no full disk.
        if (last_write_err == EPIPE) return fierr_write(EPIPE, 693, name);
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

int fierr_why(int code, const char* name, int err)
{
    const char* text = std_text(code);
    if (!text || err == 0) return fierr(code, name);
    outlev_guard oldlev(3);
    const char* why = err == EPIPE ? "the reader went away" : std::strerror(err);
    fierr_std_msg(name, (std::string(text) + " (" + why + ")").c_str());
    return code;
}

int fierr_path_too_long(const char* name)
{
    {
        outlev_guard oldlev(3);
        fierr_std_msg(name, "could not be opened (path too long)");
    }
    errno = ENAMETOOLONG;
    return 603;
}

int fierr_not_regular(const char* name)
{
    outlev_guard oldlev(3);
    fierr_std_msg(name, "could not be opened (not a regular file)");
    return 603;
}

int fierr_folder(const char* name)
{
    outlev_guard oldlev(3);
    fierr_std_msg(name, "is a folder; cannot be modified or erased");
    return 608;
}

int fierr_no_scratch(const char* name, int err)
{
    if (err != EEXIST) return fierr_why(603, name, err);
    outlev_guard oldlev(3);
    fierr_std_msg(name, "could not be opened (its scratch names are taken)");
    return 603;
}

bool disk_full(int err) { return err == ENOSPC || err == EDQUOT; }

int fierr_write(int err, int code, const char* name)
{
    if (err == EPIPE) return fierr_why(693, name, EPIPE);
    return disk_full(err) ? fierr(699, nullptr) : fierr(code, name);
}
