#!/usr/bin/env bash
# The installed tree runs by itself: installed to a scratch prefix, it lays out a demo
# installation, the installed shell submits a batch job from each edition of the plug-in
# and the installed application server runs both into reports, and nothing it installed
# misses a library (tests/sdk builds a program on the installed SDK package).
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix

fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

for program in corvane-shell corvane-appserver corvane-session corvane-erpdb corvane-demo-setup; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is not installed"
done
# Every installed program and library finds what it links, from the prefix alone.
while IFS= read -r -d '' file; do
  if file -b "$file" | grep -q ELF; then
    missing=$(ldd "$file" 2>/dev/null | grep 'not found' || true)
    [ -z "$missing" ] || fail "${file#"$prefix"/} misses: $missing"
  fi
done < <(find "$prefix/bin" "$prefix/lib" -type f -print0)

"$prefix/bin/corvane-demo-setup" "$scratch/demo" >/dev/null
export CORVANE_REGISTRY=$scratch/demo/registry.ini QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY
# The installed application server runs the jobs here, not the shell: a batch shell ends
# as soon as it has submitted.
sed -i 's/^RunJobs = 1/RunJobs = 0/' "$scratch/demo/Client/CorvaneC.ini"
sed -i "s/^Listen = .*/Listen = 127.0.0.1:0/" "$scratch/demo/Server/CorvaneS.ini"
login=(--user 796 --company DEMO --database DEMO --password-file "$scratch/demo/demo-password")
for edition in 9.0 7.0; do
  number=$("$prefix/bin/corvane-shell" "${login[@]}" --edition "$edition" \
    --batch-file "$scratch/demo/batch-job.json") || fail "the installed shell did not submit from edition $edition"
  [[ $number =~ ^[0-9]{8}$ ]] || fail "edition $edition printed \"$number\", not a request number"
done
"$prefix/bin/corvane-appserver" --config "$scratch/demo/Server/CorvaneS.ini" --listen 127.0.0.1:0 \
  >"$scratch/appserver.out" 2>"$scratch/appserver.log" &
appserver=$!
trap 'kill $appserver 2>/dev/null; wait $appserver 2>/dev/null; rm -rf "$scratch"' EXIT
for _ in $(seq 1 60); do
  jobs=$("$prefix/bin/corvane-erpdb" jobs --db DEMO --config "$scratch/demo/Server/CorvaneS.ini" --last 5)
  [ "$(grep -c "$(printf '\tdone\t')" <<<"$jobs")" -eq 2 ] && break
  sleep 1
done
[ "$(grep -c "$(printf '\tdone\t')" <<<"$jobs")" -eq 2 ] || fail "two finished requests expected: $jobs"
[ "$(find "$scratch/demo/Server/Reports" -name BANKLIST.pdf | wc -l)" -eq 2 ] || fail "two PDF reports expected"

echo "install test: passed"
