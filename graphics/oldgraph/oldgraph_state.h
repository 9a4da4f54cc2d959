// graphics/oldgraph/oldgraph_state.h: all global state of old graphics.
#pragma once

// The descriptor of the saving file that the display-list recorder copies every record to;
// 0 when no copy is wanted.
extern int gdlstat;
