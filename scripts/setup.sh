#!/usr/bin/env bash
# Installs what a fresh machine lacks for both builds; safe to run again.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
export DEBIAN_FRONTEND=noninteractive
SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo

log=$(mktemp)
trap 'rm -f "$log"' EXIT
# step NAME COMMAND...: runs the command quietly; on failure names the step
# and shows what it printed.
step() {
  local name=$1; shift
  if ! "$@" >"$log" 2>&1; then
    echo "setup: step failed: $name" >&2
    cat "$log" >&2
    exit 1
  fi
}

need=()
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  step "add the i386 architecture" $SUDO dpkg --add-architecture i386
fi
for p in cmake ninja-build g++ googletest libpng-dev zlib1g-dev \
         g++-mingw-w64-i686-posix libz-mingw-w64-dev wine wine32 dpkg-dev python3-scipy python3-skimage python3-shapely python3-cairo xvfb xauth \
         libfreetype-dev fonts-dejavu-core clang libclang-rt-14-dev; do
  have "$p" || need+=("$p")
done
srcfile=/etc/apt/sources.list.d/project-deb-src.sources
if [ ! -f "$srcfile" ]; then
  # deb-src twin of each binary source, with the same signing key
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  key=/usr/share/keyrings/debian-archive-keyring.gpg
  cat <<SRC >"$log.src"
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename $codename-updates
Components: main
Signed-By: $key

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: $codename-security
Components: main
Signed-By: $key
SRC
  step "write the source-package list $srcfile" $SUDO cp "$log.src" "$srcfile"
  rm -f "$log.src"
  need+=(__update)
fi
if [ ${#need[@]} -gt 0 ]; then
  step "apt-get update" $SUDO apt-get update -qq
  pk=(); for p in "${need[@]}"; do [ "$p" = __update ] || pk+=("$p"); done
  [ ${#pk[@]} -eq 0 ] || step "install ${pk[*]}" $SUDO apt-get install -y -qq --no-install-recommends "${pk[@]}"
fi

# libpng for win32, cross-built from Debian's patched source package.
prefix="$here/build/deps/win32"
if [ ! -f "$prefix/lib/libpng16.a" ] && [ ! -f "$prefix/lib/libpng.a" ]; then
  work="$here/build/deps/src"
  mkdir -p "$work"
  if [ -z "$(ls -d "$work"/libpng1.6-*/ 2>/dev/null)" ]; then
    # newest source version a mirror serves (a security mirror may lag its index)
    fetched=0
    for v in $(apt-cache showsrc libpng1.6 | awk '/^Version:/{print $2}' | sort -rV); do
      rm -f "$work"/libpng1.6_*
      if (cd "$work" && apt-get source -qq "libpng1.6=$v") >"$log" 2>&1; then fetched=1; break; fi
    done
    if [ "$fetched" -ne 1 ]; then
      echo "setup: step failed: fetch the libpng1.6 source package" >&2
      cat "$log" >&2
      exit 1
    fi
  fi
  srcdir=$(ls -d "$work"/libpng1.6-*/ | head -n 1)
  step "configure libpng for win32" cmake -S "$srcdir" -B "$work/build-win32" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DPNG_SHARED=OFF -DPNG_STATIC=ON \
    -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_TOOLS=OFF \
    -DCMAKE_INSTALL_PREFIX="$prefix"
  step "build libpng for win32" cmake --build "$work/build-win32"
  step "install libpng for win32 into $prefix" cmake --install "$work/build-win32"
fi
# FreeType for win32 (a reference font for tests and tools), from Debian's source package.
if [ ! -f "$prefix/lib/libfreetype.a" ]; then
  work="$here/build/deps/src"
  mkdir -p "$work"
  ( cd "$work"
    if [ -z "$(ls -d freetype-*/ 2>/dev/null)" ]; then
      for v in $(apt-cache showsrc freetype | awk '/^Version:/{print $2}' | sort -rV); do
        rm -f freetype_*
        apt-get source -qq "freetype=$v" >/dev/null 2>&1 && break
      done
    fi
    srcdir=$(ls -d "$work"/freetype-*/ | head -n 1)
    cmake -S "$srcdir" -B "$work/ft-build-win32" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-i686.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
      -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
      -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
      -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
    cmake --build "$work/ft-build-win32" >/dev/null
    cmake --install "$work/ft-build-win32" >/dev/null )
fi
echo "setup: done"
