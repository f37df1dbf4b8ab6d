#!/usr/bin/env bash
# The README's operation commands run as written: every ```sh block after a
# "<!-- readme-test -->" line, in order, in one shell, with a scratch home folder and the
# build beside them as "build". The job they submit must come out done.
#   readme_commands_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
readme=$1/README.md
build=$(cd "$2" && pwd)
scratch=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$scratch"' EXIT

awk '/^<!-- readme-test -->$/ { marked = 1; next }
     marked && /^```sh$/ { inside = 1; next }
     inside && /^```$/ { inside = 0; marked = 0; next }
     inside { print }' "$readme" > "$scratch/commands.sh"
[ -s "$scratch/commands.sh" ] || { echo "readme test: no marked commands in $readme" >&2; exit 1; }

mkdir "$scratch/home" "$scratch/work"
ln -s "$build" "$scratch/work/build"
out=$(cd "$scratch/work" && HOME=$scratch/home QT_QPA_PLATFORM=offscreen DISPLAY= WAYLAND_DISPLAY= \
  bash -euo pipefail "$scratch/commands.sh" 2>"$scratch/stderr") || {
  echo "readme test: the commands failed:" >&2; cat "$scratch/commands.sh" "$scratch/stderr" >&2; exit 1; }
grep -qE '^[0-9]{8}$' <<<"$out" || { echo "readme test: no request number in: $out" >&2; exit 1; }
grep -q "$(printf '\tdone\t')" <<<"$out" || { echo "readme test: the job did not come out done: $out" >&2; exit 1; }
echo "readme test: passed"
