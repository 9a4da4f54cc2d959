// engine/base/poll.h: Break requests and event polling, shared by every long loop.
#pragma once

#include "engine/base/frontend.h"

// A Break sets stopflag (the front end's Break action); the request loop turns it into
// return code 1 and clears it. altstopflag is the same request for a nested command run
// from outside the request loop.
extern int stopflag;
extern int altstopflag;
extern int stopflag_val;
extern int altstopflag_val;
// Loops count their steps in poll_counter and let the front end look for a Break every
// poll_rate steps (set pollrate); poll_rate_rarely is for steps that are cheap.
extern int poll_counter;
extern int poll_rate;
extern int poll_rate_rarely;
extern long poll_time;              // the front end processes events at most every poll_time ms
extern unsigned char disable_poll;  // search_event_now does nothing while set

// One step of a long loop: every poll_rate steps the front end looks for events. True when
// a Break asks the caller to stop (the caller returns 1).
inline bool poll_break()
{
    if (++poll_counter >= poll_rate) search_event();
    return stopflag != 0;
}

// As poll_break, for a step worth n steps of a loop.
inline bool poll_break_n(int n)
{
    poll_counter += n;
    if (poll_counter >= poll_rate) search_event();
    return stopflag != 0;
}
