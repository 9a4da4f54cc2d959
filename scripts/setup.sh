#!/usr/bin/env bash
# Installs the Debian packages that Nexum needs to build and test, when missing.
set -eu
pkgs="build-essential cmake ninja-build ccache pkg-config libgtest-dev libgmock-dev
      liblapack-dev libblas-dev zlib1g-dev libminizip-dev libedit-dev python3 zip unzip
      libxml2-utils unixodbc libsqliteodbc sqlite3
      ghostscript libcairo2-dev"
# The odbc tests against a database server start a PostgreSQL and a MariaDB server of their own.
pkgs="$pkgs postgresql odbc-postgresql mariadb-server odbc-mariadb"
pkgs="$pkgs libtiff-tools"   # tiffinfo reads the EPS previews the graph tests write
# Graph exports encode TIFF, JPEG and GIF; their tests read outputs with PIL and poppler (PIL also
# draws the toolbar's icons and the done tone in scripts/mkicons.py, run by hand, output committed).
pkgs="$pkgs libtiff-dev libjpeg-dev libgif-dev python3-pil poppler-utils"
# The windowed front end (Qt 6 Widgets), its fixed font, and a display server for its picture test.
pkgs="$pkgs qt6-base-dev libxcb1-dev fonts-dejavu-core xvfb xauth"
# Picture tests on that server as a person meets the windows: a window manager, keys and mouse,
# the clipboard, window geometry, screenshots.
pkgs="$pkgs openbox xdotool xclip x11-utils imagemagick"
# The console test that makes every write of the program return late, so keys come before its reads.
pkgs="$pkgs strace"
# Installation and packaging: the desktop entries are validated and the file types read into a
# MIME database (tests/install); the Debian package takes its dependencies from dpkg-shlibdeps.
pkgs="$pkgs desktop-file-utils shared-mime-info dpkg-dev"
missing=""
for p in $pkgs; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  sudo_cmd=""
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo > /dev/null 2>&1; then
      echo "setup.sh: these packages are missing and installing them needs root, but there is no sudo here." >&2
      echo "Run this script as root (su -c 'bash scripts/setup.sh'), or have the packages installed:" >&2
      echo "  apt-get install$missing" >&2
      exit 1
    fi
    sudo_cmd="sudo"
  fi
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq $missing
fi
# Installs change font folders after fontconfig wrote the system's font cache; an ordinary user
# cannot rewrite it, so every windowed start of theirs would scan the fonts again.
if command -v fc-cache > /dev/null 2>&1; then
  if [ "$(id -u)" -eq 0 ]; then
    fc-cache -s
  elif [ -n "$missing" ]; then
    sudo fc-cache -s
  fi
fi
