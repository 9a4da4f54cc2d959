// graphics/oldgraph/oldgraph_internal.h: the commands' workers that other files of this folder call.
#pragma once

int graph_using();     // graph using file ... [, options]: the tokenizer after "using"
int plotng();          // the character plot of the parsed varlist, if and in
int asis_use();        // _asis use|using file: the tokenizer after the subcommand
