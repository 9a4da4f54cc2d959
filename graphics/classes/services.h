// graphics/classes/services.h: the class system's row of engine services and its hooks, which
// its subsystem record hands over (rows.cpp).
#pragma once

struct class_services;
extern const class_services class_services_row;

int classes_level_begin();
void classes_level_temporaries(int kept, int mark);
void classes_level_end(bool member);
void classes_prefs_load();
void classes_prefs_reset();
