#!/usr/bin/env python3
"""The rules of includes.py, case by case: each (file, header) breaks exactly the rules named."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import includes  # noqa: E402

CASES = [
    # (including file, included header, the rules it breaks)
    ("engine/interp/dispatch.cpp", "stats/tables/tables.h", ["the engine includes a floor above it"]),
    ("engine/matrix/umat.cpp", "lumo/runtime/matrix.h", ["the engine includes a floor above it"]),
    ("engine/files/odbc_test.cpp", "graphics/classes/classes.h", ["the engine includes a floor above it"]),
    ("engine/interp/startup.cpp", "subsystems/subsystems.h", ["the engine includes a floor above it"]),
    ("engine/output/viewer.cpp", "console/console.h", ["the engine includes a floor above it"]),
    ("engine/interp/reqloop.cpp", "gui/app.h",
     ["the engine includes a floor above it", "the engine and the console stay free of the windowed front end and Qt"]),
    ("engine/interp/reqloop.cpp", "engine/output/output.h", []),
    ("stats/tables/tab2.cpp", "engine/matrix/sweep.h", []),
    ("net/install.cpp", "engine/interp/adopath.h", []),
    ("subsystems/subsystems.cpp", "stats/tables/tables.h", []),
    ("graphics/display_list/gwin.cpp", "gui/app.h", ["dialogs/ and graphics/ include no front end"]),
    ("graphics/editor/tbt.cpp", "<QWidget>", ["dialogs/ and graphics/ include no front end"]),
    ("dialogs/controls/text.cpp", "cocoa/app/controller.h", ["dialogs/ and graphics/ include no front end"]),
    ("dialogs/cocoa/window.cpp", "gui/app.h", []),
    ("dialogs/cocoa/window.cpp", "<QDialog>", []),
    ("carbon/cmdwin/borrowed.cpp", "cocoa/cmdwin/cmdwin.h", ["cocoa/ and carbon/ include neither each other"]),
    ("cocoa/app/hooks.cpp", "carbon/app/alerts.h", ["cocoa/ and carbon/ include neither each other"]),
    ("carbon/cmdwin/borrowed.cpp", "gui/shell/cmdwin/cmdwin.h", []),
    ("cocoa/prefs/hooks.cpp", "dialogs/cocoa/views.h", []),
    ("gui/shell/app/delegate.cpp", "dialogs/cocoa/dialogs_cocoa.h", ["gui/ includes neither windowed program"]),
    ("gui/shell/prefs/tabs.cpp", "cocoa/cmdwin/cmdwin.h", ["gui/ includes neither windowed program"]),
    ("gui/recent.cpp", "carbon/app/carbon.h", ["gui/ includes neither windowed program"]),
    ("gui/shell/app/menus.cpp", "gui/menus.h", []),
    ("engine/numerics/gamma.cpp", "engine/interp/interp.h", ["engine/numerics includes more than engine/base"]),
    ("engine/base/poll.cpp", "engine/interp/interp.h", ["engine/base includes another engine folder"]),
    ("stats/ml/mlogit.cpp", "engine/data/sortengine.h", ["sealed header used outside engine/data"]),
    ("lumo/runtime/vm.cpp", "lumo/compiler/compiler.h", ["Lumo's run-time includes its compiler"]),
]


def main():
    failed = 0
    for path, header, want in CASES:
        got = includes.violations(path, header)
        if sorted(got) != sorted(want):
            failed += 1
            print(f"{path} including {header}: broke {got}, expected {want}")
    print(f"{len(CASES) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
