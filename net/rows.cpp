// net/rows.cpp: the rows this folder hands to the engine (engine/interp/subsystem.h): its
// command rows, each placed after the word it has always followed in its chain.
#include "engine/interp/subsystem.h"
#include "net/net.h"

namespace {

const builtin_placement commands[] = {
    {"about_dlg", {"ado", 3, h0<nxado>, 0, 0, 0}},
    {"char", {"checksum", 8, h0<cksum>, 0, 0, 0}},
    {"noisily", {"net", 3, h0<nxnet>, 0, 0, 0}},
    {"net", {"news", 4, h0<nxnews>, 0, 0, 0}},
    {"unzipfile", {"update", 6, h0<nxupdate>, 0, 0, 0}},
};

}  // namespace

const subsystem net_subsystem = {
    .name = "net",
    .commands = commands,
};
