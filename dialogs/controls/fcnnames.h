// dialogs/controls/fcnnames.h: the function table of the expression builders (both windowed
// programs show it): rows of shown name, inserted text and description. A row with an empty
// inserted text heads a category; a row with an empty shown name ends the table.
#pragma once

struct fcnname {
    const char* shown;
    const char* inserted;
    const char* description;
};

constexpr int fcnnames_rows = 271;
extern const fcnname fcnnames[fcnnames_rows];
