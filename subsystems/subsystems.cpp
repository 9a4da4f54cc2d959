// subsystems/subsystems.cpp: the list. The rows of the tables are placed by their own anchors,
// whatever the order here.
#include "subsystems/subsystems.h"

#include "dialogs/dialogs.h"
#include "engine/interp/subsystem.h"
#include "graphics/classes/classes.h"
#include "graphics/display_list/display_list.h"
#include "graphics/editor/gedi.h"
#include "graphics/oldgraph/oldgraph.h"
#include "lumo/builtins_core/builtins_core.h"
#include "lumo/builtins_data/builtins_data.h"
#include "lumo/builtins_estimation/builtins_estimation.h"
#include "lumo/compiler/compiler.h"
#include "lumo/numlib/numlib.h"
#include "net/net.h"
#include "stats/anova/anova.h"
#include "stats/linear/linear.h"
#include "stats/ml/ml.h"
#include "stats/multivariate/multivariate.h"
#include "stats/survival_panel/survival_panel.h"
#include "stats/tables/tables.h"

namespace {
const subsystem* const list[] = {
    &tables_subsystem,
    &linear_subsystem,
    &ml_subsystem,
    &anova_subsystem,
    &survival_panel_subsystem,
    &multivariate_subsystem,
    &lumo_subsystem,
    &lumo_core_subsystem,
    &lumo_data_subsystem,
    &lumo_estimation_subsystem,
    &lumo_numlib_subsystem,
    &dialogs_subsystem,
    &classes_subsystem,
    &display_list_subsystem,
    &editor_subsystem,
    &oldgraph_subsystem,
    &net_subsystem,
};
}  // namespace

std::span<const subsystem* const> nexum_subsystems() { return list; }
