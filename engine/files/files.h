// engine/files/files.h: Data files and foreign formats: the file layer, dataset files, import and export.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/files/files_state.h"
