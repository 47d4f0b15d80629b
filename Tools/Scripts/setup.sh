#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing), then configures a build folder.
# Sourced by ./run, ./test and ./bench.
set -euo pipefail

ZORVA_PACKAGES=(
  cmake ninja-build g++ clang clang-format ccache pkg-config mold
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libdeflate-dev libpng-dev libjpeg62-turbo-dev libfreetype-dev liblzma-dev libicu-dev
  libsparsehash-dev uuid-dev nettle-dev libcurl4-openssl-dev libssl-dev
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri libglu1-mesa-dev
  libclang-rt-14-dev libsdl2-dev libvorbis-dev libbox2d-dev libbullet-dev
  bison valgrind nlohmann-json3-dev
  fonts-liberation2 fonts-dejavu-core
  xvfb xdotool x11-utils x11-apps
)

zorva_install_packages() {
  local missing=()
  for p in "${ZORVA_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
  fi
}

# zorva_configure <build-dir> [cmake args...]
zorva_configure() {
  local dir=$1; shift
  cmake -S "$ZORVA_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
}

zorva_jobs() { nproc 2>/dev/null || echo 2; }

# zorva_build_data <build-dir>: writes the game's Data folder and the engine samples beside its bundle
# (Samples/<Name>.app) with the content builder when one of them is missing or stale (older than the builder
# program, which carries the scenes and the script modules' class lists) or any of its files no longer matches
# its folder's manifest. The game's folder is Tumblecrest.app/Data beside the program, or $ZORVA_BUNDLE_PATH/Data
# when that is set; when it names a sample bundle (.../Samples/<Name>.app), the game's bundle is the
# Tumblecrest.app beside that Samples folder.
zorva_build_data() {
  local dir=$1
  cmake --build "$dir" -j "$(zorva_jobs)" --target ContentBuilder
  local builder="$dir/Tools/ContentBuilder/ContentBuilder"
  local bundle="${ZORVA_BUNDLE_PATH:-$dir/Classes/Tumblecrest.app}"
  bundle="${bundle%/}"
  local wanted=""
  if [ "$(basename "$(dirname "$bundle")")" = "Samples" ]; then
    wanted="$bundle/Data"
    bundle="$(dirname "$(dirname "$bundle")")/Tumblecrest.app"
  fi
  local data="$bundle/Data"
  local samples
  samples="$(dirname "$bundle")/Samples"
  # The builder writes each folder's manifest last: a folder with a fresh manifest that every file still
  # matches is complete and unchanged. A file emptied, cut or changed since makes the check fail.
  local stale=""
  for folder in "$data" ${wanted:+"$wanted"} "$samples"/*.app/Data; do
    if [ ! -f "$folder/manifest" ] || [ "$builder" -nt "$folder/manifest" ] ||
      ! "$builder" --check "$folder" 2>/dev/null; then stale=1; fi
  done
  if [ ! -d "$samples" ]; then stale=1; fi
  if [ -n "$stale" ]; then
    "$builder" "$data"
  fi
}
