#!/usr/bin/env bash
# The Debian packages `make deb` built, installed on this machine with
# apt-get, used as their users use them, then purged: both programs run,
# their man pages render, a C program builds against libpolloss-dev with
# pkg-config and with CMake and runs, /usr/bin/python3 imports the module and
# passes its examples. Afterwards the machine holds the packages and the
# files it held before. It changes the machine, so it runs as root and only
# where that is wanted (CI, on a machine thrown away after the run); it
# refuses to start when polloss's packages are installed already.
#   deb_test.sh DEB_DIR
set -euo pipefail
deb_dir=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
packages=(polloss libpolloss1 libpolloss-dev python3-polloss)
fail() { printf 'deb: %s\n' "$*" >&2; exit 1; }

[[ $(id -u) == 0 ]] || fail "installs packages: run it as root"
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null) || true
  [[ $status != ?i* ]] || fail "$package is installed already: purge it first"
done
work=$(mktemp -d "${TMPDIR:-/tmp}/polloss-deb-XXXXXX")
brought=()
# However it ends, what was installed goes.
trap 'status=$?; ((${#brought[@]} == 0)) || apt_get purge -y "${brought[@]}"; rm -rf "$work"; exit $status' EXIT

debs=()
for package in "${packages[@]}"; do
  deb=$(ls "$deb_dir/${package}_"*.deb) || fail "no $package package in $deb_dir"
  debs+=("$deb")
done
version=$(dpkg-deb -f "${debs[0]}" Version)

# The dependencies came from the build's tools: the programs and the library
# from their shared libraries, the module from its metadata (NumPy) and its
# Python ABI; the development files from the library of the same build.
depends() { dpkg-deb -f "$deb_dir/$1_${version}_"*.deb Depends; }
for pair in "polloss:libc6 (>=" "libpolloss1:libc6 (>=" "python3-polloss:python3-numpy" \
  "python3-polloss:python3 (>= 3" "libpolloss-dev:libpolloss1 (= $version)"; do
  [[ $(depends "${pair%%:*}") == *"${pair#*:}"* ]] ||
    fail "${pair%%:*} does not depend on ${pair#*:}: $(depends "${pair%%:*}")"
done

# What the machine holds before: packages, and files outside the places
# that change on their own (apt's and dpkg's state, caches, logs).
snapshot() {
  dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' | sort >"$work/$1.packages"
  find /usr /etc /opt /var/lib -xdev \( -path /var/lib/dpkg -o -path /var/lib/apt \
    -o -path /etc/ld.so.cache \) -prune -o -print 2>/dev/null | sort >"$work/$1.files"
}
snapshot before

export DEBIAN_FRONTEND=noninteractive
apt_get() { apt-get -q -o DPkg::Lock::Timeout=300 "$@" >>"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; echo "deb: apt-get $1 failed" >&2; return 1; }; }
apt_get install -y --no-install-recommends "${debs[@]}"
# Whatever apt-get brought besides, to be removed with them.
dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' | sort >"$work/installed.packages"
mapfile -t brought < <(comm -13 "$work/before.packages" "$work/installed.packages" |
  awk '$1 ~ /^.i/ { print $2 }')
for package in "${packages[@]}"; do dpkg -L "$package"; done | sort -u >"$work/shipped.files"

# The calculator: a whole session on a pipe, byte for byte, and its version.
printf '3,3\nRI\nLE\n0,0\n' | /usr/bin/polloss >"$work/session.out" 2>"$work/session.err" ||
  fail "polloss: exit status $?"
prompt='Enter Axial Ratios (dB) Xmit, Recr (0,0 stop)  '
printf '%s\r\n' 'Maximum & Minimum Polarization Loss' '' \
  "${prompt}Enter Xmit Pol. Sense (RI,LE)  Enter Recr Pol. Sense (RI,LE)  Minimum Loss (dB) =   -9.57   Maximum Loss (dB) = -167.09" \
  "${prompt}Stop - Program terminated." >"$work/session.expected"
cmp -s "$work/session.out" "$work/session.expected" ||
  fail "polloss printed other bytes: $(od -c "$work/session.out")"
[[ ! -s $work/session.err ]] || fail "polloss wrote to standard error: $(cat "$work/session.err")"
[[ $(/usr/bin/polloss --version) == "polloss $version" ]] || fail "polloss --version: $(polloss --version)"

# The sweep: the same pair's bounds, and its version.
/usr/bin/polloss-sweep -x 3 -r 3 -s opposite --format csv >"$work/sweep.csv" ||
  fail "polloss-sweep: exit status $?"
printf '%s\n' xmit_ar_db,recr_ar_db,senses,min_loss_db,max_loss_db,note \
  3,3,opposite,-9.569945,-167.09138,xpol_null | cmp -s - "$work/sweep.csv" ||
  fail "polloss-sweep printed other bytes: $(cat "$work/sweep.csv")"
[[ $(/usr/bin/polloss-sweep --version) == "polloss-sweep $version" ]] ||
  fail "polloss-sweep --version: $(polloss-sweep --version)"

# The man pages render without a warning.
for page in polloss polloss-sweep; do
  warnings=$(zcat "/usr/share/man/man1/$page.1.gz" | groff -man -ww -z -Tutf8 2>&1) &&
    [[ -z $warnings ]] || fail "man page $page: $warnings"
done

# A C program against libpolloss-dev, with pkg-config and with CMake (shared
# and static): for /usr the flags carry no run path, the loader finds the
# library in its own folders.
consumer=$source_dir/tests/install/consumer
flags=$(pkg-config --cflags --libs polloss) || fail "pkg-config knows no polloss"
[[ $flags != *rpath* ]] || fail "a run path in pkg-config's flags: $flags"
cc -std=c99 -Wall -Wextra -Wpedantic -Werror -o "$work/consumer_pkg" "$consumer/consumer.c" \
  $flags || fail "cc ... $flags failed"
{ cmake -S "$consumer" -B "$work/cmake" && cmake --build "$work/cmake"; } >"$work/cmake.log" 2>&1 ||
  fail "the CMake consumer did not build: $(cat "$work/cmake.log")"
for program in "$work/consumer_pkg" "$work/cmake/consumer_shared" "$work/cmake/consumer_static"; do
  "$program" >"$work/consumer.out" 2>&1 || fail "$program: exit status $?"
  diff -u "$consumer/expected.txt" "$work/consumer.out" >&2 || fail "$program printed other results"
done
loaded=$(ldd "$work/consumer_pkg")
grep -qE "libpolloss.so.1 => (/usr)?/lib/$(gcc -print-multiarch)/" <<<"$loaded" ||
  fail "consumer_pkg does not load the packaged library: $loaded"

# The module, from Debian's python3, with its docstring examples.
(cd "$work" && /usr/bin/python3 - "$version" <<'PY') || fail "the Python module failed"
import doctest
import sys

import polloss

assert polloss.__file__.startswith("/usr/lib/python3/dist-packages/"), polloss.__file__
assert polloss.__version__ == sys.argv[1], polloss.__version__
result = doctest.testmod(polloss)
sys.exit(1 if result.failed or not result.attempted else 0)
PY

apt_get purge -y "${brought[@]}"
brought_names=${brought[*]}
brought=()
snapshot after
left=$(while read -r file; do if [[ -e $file && ! -d $file ]]; then echo "$file"; fi; done \
  <"$work/shipped.files")
[[ -z $left ]] || fail "files left after the purge: $left"
diff -u "$work/before.packages" "$work/after.packages" >&2 || fail "the packages differ from before"
diff -u "$work/before.files" "$work/after.files" >&2 || fail "the files differ from before"
echo "deb: $brought_names installed, used and purged"
