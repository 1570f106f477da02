#!/bin/sh
# The installed library used from outside the tree, as its users build with
# it: the build tree is installed under a temporary prefix, then the consumer
# program is built with CMake (find_package, shared and static) and with
# `cc $(pkg-config --cflags --libs polloss)`, and every build must print
# expected.txt exactly, run as it is (no LD_LIBRARY_PATH).
#   consumer_test.sh BUILD_DIR CONSUMER_DIR [C_FLAGS]
# C_FLAGS (for a sanitized build: -fsanitize=...) go to every compile and link.
set -u
build=$1
consumer=$2
cflags=${3:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/polloss-consumer-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
fail() { printf 'consumer: %s\n' "$*" >&2; exit 1; }
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "cmake --install failed"; }

check() {  # check NAME: run the built program NAME and compare its output
  "$work/$1" >"$work/$1.out" 2>&1 || { cat "$work/$1.out" >&2; fail "$1 failed"; }
  diff -u "$consumer/expected.txt" "$work/$1.out" >&2 || fail "$1 printed other results"
}

# CMake: only the installed prefix is searched for the package.
cmake -S "$consumer" -B "$work/cmake" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF -DCMAKE_C_FLAGS="$cflags" >"$work/cmake.log" 2>&1 &&
  cmake --build "$work/cmake" >>"$work/cmake.log" 2>&1 ||
  { cat "$work/cmake.log" >&2; fail "the CMake consumer did not build"; }
cp "$work/cmake/consumer_shared" "$work/cmake/consumer_static" "$work/"
check consumer_shared
check consumer_static
# The static build carries the library in itself.
if ldd "$work/consumer_static" | grep -q libpolloss; then fail "consumer_static loads libpolloss"; fi

# pkg-config: the flags carry a run path to the prefix, a folder the loader
# does not search by itself, so the program runs as it is and loads the
# prefix's library (not one the machine may have installed elsewhere).
pc_dir=$(dirname "$(find "$prefix" -name polloss.pc)")
flags=$(PKG_CONFIG_PATH='' PKG_CONFIG_LIBDIR=$pc_dir pkg-config --cflags --libs polloss) ||
  fail "pkg-config --cflags --libs failed"
cc -std=c99 -Wall -Wextra -Wpedantic -Werror $cflags -o "$work/consumer_pkg" \
  "$consumer/consumer.c" $flags || fail "cc $flags failed"
unset LD_LIBRARY_PATH
check consumer_pkg
ldd "$work/consumer_pkg" | grep -q "libpolloss.so.1 => $prefix/" ||
  fail "consumer_pkg does not load the prefix's library: $(ldd "$work/consumer_pkg")"

# Installed for /usr, a folder the loader searches, the flags carry no run
# path (a Debian package must not give one to its users' programs).
DESTDIR=$work/stage cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "cmake --install --prefix /usr failed"; }
system_libs=$(PKG_CONFIG_PATH='' PKG_CONFIG_LIBDIR=$(dirname "$(find "$work/stage" -name polloss.pc)") \
  pkg-config --libs polloss) || fail "pkg-config --libs failed for /usr"
case $system_libs in
  *rpath*) fail "a run path for /usr: $system_libs" ;;
  *-lpolloss*) ;;
  *) fail "no -lpolloss for /usr: $system_libs" ;;
esac
exit 0
