#!/usr/bin/env bash
# The demo of the reference shell, called by `./corvane run` after the build: lays out a
# demo installation (registry file, CorvaneC.ini, CorvaneS.ini, language files, help,
# the plug-ins and libraries, the server module folder, a seeded SQLite ERP database)
# and starts corvane-shell logged in as the demo user 796. Without a display it walks
# the same path offscreen and unattended and prints what it did.
#   run_demo.sh SOURCE_DIR BUILD_DIR        (CORVANE_DEMO_DIR: where the demo goes)
set -euo pipefail

top=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
demo=${CORVANE_DEMO_DIR:-$build/demo}
# The installation itself is laid out as the installed corvane-demo-setup does it, from
# the build tree.
CORVANE_DEMO_BIN=$build/bin CORVANE_DEMO_LIB=$build/lib CORVANE_DEMO_HELP=$top/data/help \
  CORVANE_DEMO_LANGUAGES=$build/MultiLanguage "$top/src/shell/demo/lay_out_demo.sh" "$demo" >/dev/null
demo=$(cd "$demo" && pwd)
client=$demo/Client
server=$demo/Server
echo "corvane: demo environment in $demo"

export CORVANE_REGISTRY=$demo/registry.ini
shell=$build/bin/corvane-shell
login=(--user 796 --company DEMO --database DEMO --password-file "$demo/demo-password")

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  echo "corvane: starting the shell logged in as 796"
  exec "$shell" "${login[@]}"
fi

echo "corvane: no display; running the shell offscreen and unattended"
started=$(date '+%Y-%m-%d %H:%M:%S')
QT_QPA_PLATFORM=offscreen "$shell" "${login[@]}" --unattended --batch-file "$demo/batch-job.json" \
  --form-script "$top/data/demo/banklist-by-hand.json" --screenshots "$demo/screenshots"
echo "corvane: screenshots in $demo/screenshots"
if [ -f "$client/7.0/BanklistC.so" ]; then
  number=$(QT_QPA_PLATFORM=offscreen "$shell" "${login[@]}" --edition 7.0 --batch-file "$demo/batch-job.json")
  echo "corvane: edition 7.0 of the plug-in submitted the same job as request $number"
fi
report=$(ls -dt "$server"/Reports/DEMO/796/*/ 2>/dev/null | head -n 1)
if [ -n "$report" ]; then
  echo "corvane: the newest report of user 796:"
  for file in "$report"BANKLIST.*; do
    [ -e "$file" ] && echo "  $file"
  done
else
  echo "corvane: no report was written (see the messages above)"
fi

# The job the batch submitted waits in the job queue: the application server runs it.
erpdb=$build/bin/corvane-erpdb
echo "corvane: the application server runs the queued job"
"$build/bin/corvane-appserver" --config "$server/CorvaneS.ini" --listen 127.0.0.1:0 \
  > "$demo/appserver.out" 2> "$demo/appserver.log" &
appserver=$!
# Until every job this demo submitted has run (at most a minute).
for _ in $(seq 1 60); do
  if ! "$erpdb" jobs --db DEMO --config "$server/CorvaneS.ini" --last 10 |
      awk -F'\t' -v since="$started" '$5 >= since && ($4 == "queued" || $4 == "running") { busy = 1 }
                                      END { exit !busy }'; then
    break
  fi
  sleep 1
done
kill "$appserver" 2>/dev/null || true
wait "$appserver" 2>/dev/null || true
echo "corvane: the latest requests, their state, last run and report files:"
"$erpdb" jobs --db DEMO --config "$server/CorvaneS.ini" --last 3 | sed 's/^/  /'
echo "corvane: for web报表, run the application server with its report site (127.0.0.1:8088):"
echo "  CORVANE_REGISTRY=$demo/registry.ini $build/bin/corvane-appserver --config $server/CorvaneS.ini --listen 127.0.0.1:0"
echo "corvane: submit the report again without a window:"
echo "  CORVANE_REGISTRY=$demo/registry.ini $shell ${login[*]} --batch-file $demo/batch-job.json"
