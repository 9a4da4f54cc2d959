// engine/base/poll.cpp: the state of Break requests and event polling.
#include "engine/base/poll.h"

int stopflag = 0;
int altstopflag = 0;
int stopflag_val = 1;
int altstopflag_val = 0;
int poll_counter = 0;
int poll_rate = 100;
int poll_rate_rarely = 1000;
long poll_time = 10;
unsigned char disable_poll = 0;
