// engine/data/data.h: Dataset and data management: the data area, variables, labels and the data commands.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/data/data_state.h"

// Copies the characteristic owner[name] (owner a variable or "_dta"); empty when undefined.
void charload(const char* owner, const char* name, char* dest);
