// gui/viewer_internal.h: what the Viewer's files share and nothing else uses.
#pragma once

#include <string>

struct wininfodf;

// Loads a page of a page kind into the Viewer's history (the last step of a request); 1 when
// a page is shown. had_window: the record had a window when the request started.
int viewer_load_page(wininfodf* wi, int kind, const std::string& topic, const std::string& marker, bool had_window);
