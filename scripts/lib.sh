# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by scripts/run and scripts/test: install what is missing, then build.
# shellcheck shell=bash

SORVANTI_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Debian 12 packages the build, the tests and the program need.
SORVANTI_PACKAGES=(
  cmake ninja-build g++ pkg-config ccache mold
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libsdl2-dev libpulse-dev libsndfile1-dev libmpg123-dev libmp3lame-dev libtwolame-dev libfluidsynth-dev libsamplerate0-dev
  timgm6mb-soundfont libasound2-dev fonts-ipafont-gothic
  xvfb xauth clang file
  libxcb1-dev openbox x11-apps x11-utils xdotool imagemagick
  dpkg-dev lintian appstream desktop-file-utils shared-mime-info libglib2.0-bin
  dbus playerctl at-spi2-core python3-pyatspi gir1.2-atspi-2.0
  pulseaudio pulseaudio-utils libasound2-plugins
  weston qt6-wayland
  vim pluma
)

sorvanti_install_packages() {
  local missing=()
  local package
  for package in "${SORVANTI_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq >/dev/null
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
}

# Compiles go through ccache where the machine has it. Paths are hashed relative to the checkout,
# so a fresh clone (CI's) or a second worktree reuses what an earlier build compiled.
# Precompiled headers are hashed by their contents; ccache must also be told to accept that a
# header is newer than the compile that uses it and that __DATE__ and __TIME__ do not matter there.
export CCACHE_BASEDIR="$SORVANTI_ROOT" CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
sorvanti_compiler_launcher() {
  command -v ccache >/dev/null || return 0
  echo "-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"
}

# sorvanti_configure BUILD_DIR [cmake options...]: configures BUILD_DIR unless it is already.
sorvanti_configure() {
  local dir=$1
  shift
  local launcher
  launcher=$(sorvanti_compiler_launcher)
  if [ ! -f "$dir/build.ninja" ]; then
    # shellcheck disable=SC2086 # the launcher is two options or none
    cmake -S "$SORVANTI_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DSORVANTI_WERROR=ON $launcher "$@" >/dev/null
  fi
}

# sorvanti_build BUILD_DIR [cmake options...]: configures and builds everything.
sorvanti_build() {
  sorvanti_configure "$@"
  cmake --build "$1" -- --quiet
}

# The tests' own code in the release tree scripts/test builds compiles at -O1 with line tables only
# (-g1), and the test programs share one precompiled GoogleTest (cmake/BuildSpeed.cmake); the
# program's code they test keeps the tree's flags. Test bodies are long runs of assertion macros
# that cost the optimiser and the debug information most of a test build's time (the release
# tree's test programs from nothing: 708 CPU-s at -O2 -g, 303 CPU-s so), and a failing check
# gives its file and line either way.
SORVANTI_TEST_BUILD_FLAGS=(-DSORVANTI_TEST_COMPILE_OPTIONS="-O1;-g1"
  -DSORVANTI_TEST_PRECOMPILED_HEADERS=ON)

# The sanitizer builds are for finding faults, not for a debugger: line tables and inlined frames
# (-g1) give their reports every file and line, at a fifth less compile time than full -g. The
# tests' own code is not optimised there at all: the sanitizers check every line of it either way,
# and the release tree already gives it the optimiser's warnings (the AddressSanitizer tree's test
# programs from nothing: 763 CPU-s at -O1, 541 CPU-s at -O0).
SORVANTI_SANITIZER_FLAGS=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DSORVANTI_BENCH=OFF
  -DSORVANTI_TEST_COMPILE_OPTIONS="-O0;-g1" -DSORVANTI_TEST_PRECOMPILED_HEADERS=ON)

# sorvanti_package BUILD_DIR OUT_DIR: makes the Debian package from the install rules of the build
# in BUILD_DIR and copies it to OUT_DIR; prints the package's path.
sorvanti_package() {
  local dir=$1 out=$2
  rm -rf "$dir/package"
  if ! (cd "$dir" && cpack -G DEB -B "$dir/package" >"$dir/cpack.log" 2>&1); then
    cat "$dir/cpack.log" >&2
    return 1
  fi
  local made=("$dir"/package/sorvanti_*.deb)
  mkdir -p "$out"
  cp "${made[0]}" "$out/"
  echo "$out/$(basename "${made[0]}")"
}
