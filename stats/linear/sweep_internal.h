// stats/linear/sweep_internal.h: the sweep with its pivot grouping chosen, for the tests that
// compare the grouped pass with one pivot at a time.
#pragma once

// matrinf with up to `group` pivots done in one pass over the block (1: one at a time).
int matrinf_group(double* a, int first, int last, const int* forced, int lastrow, int group);
