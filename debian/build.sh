#!/usr/bin/env bash
# `make deb`: the Debian source and binary packages, built with
# dpkg-buildpackage from a copy of the tree in build/deb/ (so that the build
# writes nothing beside the sources and the packages land in build/deb/),
# then checked with lintian, whose errors and warnings fail it. The version is
# CMakeLists.txt's project(): debian/changelog is written from it here, never
# kept. One line says what it builds and how long that takes, one names the
# packages; the build's output only when it fails (build/deb/build.log).
set -euo pipefail
cd "$(dirname "$0")/.."

version=$(sed -n 's/^project(polloss VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[[ -n $version ]] || { echo "deb: no version in CMakeLists.txt's project()" >&2; exit 1; }
out=build/deb
tree=$out/polloss-$version
rm -rf "$out"
mkdir -p "$tree"

# The sources as they are, committed or not: in a git checkout the files it
# tracks and the new ones it does not ignore, otherwise all but what
# .gitignore names.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do if [[ -e $file ]]; then printf '%s\0' "$file"; fi; done |
    tar --null -T - -cf - | tar -xf - -C "$tree"
  commit=$(git describe --always --dirty 2>/dev/null || echo unknown)
  epoch=$(git log -1 --format=%ct 2>/dev/null || date +%s)
else
  tar --exclude=./build --exclude=node_modules --exclude=./python/build \
    --exclude='./python/*.egg-info' -cf - . | tar -xf - -C "$tree"
  commit=unknown
  epoch=$(date +%s)
fi

# For the release this machine runs, as lintian's profile for it expects.
distribution=$(. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}")
maintainer=$(sed -n 's/^Maintainer: //p' debian/control)
cat >"$tree/debian/changelog" <<EOF
polloss ($version) ${distribution:-unstable}; urgency=medium

  * Packaged from the sources of polloss $version (commit $commit).

 -- $maintainer  $(LC_ALL=C TZ=UTC date -R -d "@$epoch")
EOF

log=$out/build.log
echo "deb: building the Debian packages of polloss $version in $out/" \
  "(about 3 min on 2 cores)…"
# With Debian's tools alone: a python3 that a version manager put earlier on
# PATH has none of Debian's python3-* modules.
(cd "$tree" && PATH=/usr/sbin:/usr/bin:/sbin:/bin dpkg-buildpackage -us -uc -J"${JOBS:-2}") \
  >"$log" 2>&1 ||
  { cat "$log"; echo "deb: dpkg-buildpackage failed (log: $log)" >&2; exit 1; }

# Its notes (I:) shown too; each tag it would give is overridden in
# debian/*.lintian-overrides with the reason.
changes=$(ls "$out"/polloss_"$version"_*.changes)
lintian --fail-on error,warning --display-info "$changes" ||
  { echo "deb: lintian finds faults in the packages" >&2; exit 1; }
debs=()
for deb in "$out"/*.deb; do [[ $deb == *-dbgsym_* ]] || debs+=("${deb##*/}"); done
echo "deb: ${debs[*]} (in $out/)"
