// engine/data/data.h: Dataset and data management: the data area, variables, labels and the data commands.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/data/data_state.h"
