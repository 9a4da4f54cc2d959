// engine/output/output_state.h: all global state of the output layer.
#pragma once
#include <cstdint>
#include <string>

struct vml_context;

// One open log.
struct log_record {
    int fd;                  // descriptor of the log file; 0 when closed
    unsigned char markup;    // 1 VEML log, 0 text log
    unsigned char on;        // attached (1) or paused (0)
    char filename[499];      // full path as opened
    char name[33];           // name of a named log; empty for the main log
};

extern unsigned char c_outlev;   // level of the text being written now
extern unsigned char s_outlev;   // threshold: shown when c_outlev >= s_outlev
extern unsigned char ls_outlev;  // threshold that noisily restores
extern char outbuf[512];         // shared formatting buffer
extern vml_context* vml_cur;     // context that receives console output
extern unsigned moretime;        // the -more- setting
extern unsigned long spout_writes;  // texts sent to the current context so far
extern unsigned char newerror;   // error() switches to the error level before writing
extern int vemlmode;             // display: 0 plain text, 1 markup with level colour, 2 markup
// Set: the next text shown at the error level first ends a line under way (error_own_line).
extern unsigned char errline_owed;
// The context whose prompt, the line under way, gives way to the next text shown in it (a silent
// line's output takes the place of the prompt it came at); null when none.
extern vml_context* prompt_to_take_back;

// Markup renderer.
extern vml_context* vml_reswin;        // the Results window's context
extern unsigned char vmlcharset;       // 1 Latin-1, 0 Mac Roman: codes of accented letters
extern unsigned char tpl_more[80];     // the packaged -more- line
extern bool tpl_more_defined;
// A Viewer request is under way (winluh): the help system is busy.
extern unsigned char clicksysbusy;

// Help files. Where the help typed last opens: its page's topic name, the marker of the entry
// asked for ("" for the page's top) and what the entry is called: the topic as asked, or the
// marker a topic##marker named.
struct help_place {
    std::string page, marker, asked;
};
extern help_place help_opened;

// Logs and the command log.
extern log_record log_m;            // the main (unnamed) log
extern int cmdlog_fd;               // 0 when closed
extern unsigned char cmdlog_on;
extern char cmdlog_finame[499];
extern unsigned char cmdlognoerr;   // 1 while command-log writes succeed
