#!/usr/bin/env bash
# The home the tests run with (cmake/Nexum.cmake, nexum_test_home): `home.sh before` empties it
# before the first test, `home.sh after` fails, naming each file, when a test, a program it
# started or a tool it ran wrote there instead of into a home of its own; the user's own home is
# then as it was too, since no test is given it.
set -u
home=${HOME:?}
case "${1:-}" in
before)
    rm -rf "$home" && mkdir -p "$home"
    ;;
after)
    left=$(cd "$home" 2> /dev/null && find . -mindepth 1 | sort)
    if [ -n "$left" ]; then
        echo "FAIL: written into the tests' home $home:"
        printf '%s\n' "$left" | sed 's/^\./    ~/'
        exit 1
    fi
    echo "the tests' home is as it was"
    ;;
*)
    echo "usage: home.sh before|after" >&2
    exit 2
    ;;
esac
