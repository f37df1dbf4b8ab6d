#!/usr/bin/env bash
# `./corvane run` without a display, as a newcomer first meets it: the demo's script on the
# build, into a scratch folder: the form is filled by hand, edition 7.0 submits too, and the
# jobs come out done.
#   demo_run_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
out=$(env -u DISPLAY -u WAYLAND_DISPLAY CORVANE_DEMO_DIR="$scratch/demo" \
  "$1/src/shell/demo/run_demo.sh" "$1" "$2" 2>&1) || { echo "demo test: the demo failed:" >&2; echo "$out" >&2; exit 1; }
for expected in "request number of the form filled by hand: " "edition 7.0 of the plug-in submitted the same job"; do
  grep -qF "$expected" <<<"$out" || { echo "demo test: \"$expected\" missing:" >&2; echo "$out" >&2; exit 1; }
done
# The demo lists its latest three requests: the direct query's registration and two done jobs.
done=$(grep -c "$(printf '\tdone\t')" <<<"$out" || true)
unfinished=$(grep -cE "$(printf '\t(queued|running|failed)\t')" <<<"$out" || true)
[ "$done" -eq 2 ] && [ "$unfinished" -eq 0 ] || {
  echo "demo test: two finished requests and none waiting or failed expected:" >&2; echo "$out" >&2; exit 1; }
echo "demo test: passed"
