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
client=$demo/Client
server=$demo/Server
mkdir -p "$client" "$server/Data" "$server/S_PKG" "$demo/screenshots"
demo=$(cd "$demo" && pwd)

echo "corvane: demo environment in $demo"

cat > "$demo/registry.ini" <<INI
[Software\\KWT\\Corvane]
ClientPath = $client
ServerPath = $server
ProfileType = 0

[Classes]
ReportCounterS.dmReportCounter = $client/ReportCounterS.so
ReportCounterS.JobRunner = $client/ReportCounterS.so
VantorWorkCenter.Manager = $client/VantorWorkCenter.so
QueueManagerC.Class1 = $client/QueueManagerC.so

; Server modules are brought up to date from the server before they run.
[Software\\QELM\\Ostrand]
GoAhead = 1
INI

cat > "$client/CorvaneC.ini" <<'INI'
[CodePage]
UICodePage = 936
DBCodePage = 936

[Server Information]
; inprocess: the application server runs in the shell's own process
ComputerName = inprocess
ServerPort = 211
; the shell runs the stored jobs while it is open
RunJobs = 1
INI

cat > "$server/CorvaneS.ini" <<'INI'
[CodePage]
UICodePage = 936
DBCodePage = 936

[WorkDLLPath]
Path1 = S_PKG

[Reports]
Folder = Reports

[Application Server]
Database = DEMO

; the web report site of corvane-appserver; the seeded web_report_config row names
; http://127.0.0.1:8088/webreport, so "web报表" opens its pages while the server runs
[Report Site]
Listen = 127.0.0.1:8088

[ERP Database]
Backend = SQLite
DataFolder = Data
INI

# The plug-in and the libraries it loads by name sit together in the client folder, with
# the helper that runs a job's server module.
cp -f "$build"/lib/*.so "$build/lib/corvane-jobrun" "$client/"
for module in "$build"/lib/*S.so; do
  case $(basename "$module") in
    ReportCounterS.so) ;;
    *) cp -f "$module" "$server/S_PKG/" ;;
  esac
done 2>/dev/null || true
rm -rf "$client/MultiLanguage" "$client/help"
# The build holds every language, the traditional one generated; the sources lack it.
if [ -d "$build/MultiLanguage" ]; then
  cp -r "$build/MultiLanguage" "$client/MultiLanguage"
else
  cp -r "$top/data/MultiLanguage" "$client/MultiLanguage"
fi
cp -r "$top/data/help" "$client/help"

"$build/src/erpdb/corvane-erpdb" seed --db DEMO --config "$server/CorvaneS.ini"

# The demo user's known password 796 (every other seeded user has a random one), in a
# file only this user reads.
( umask 077; printf '796\n' > "$demo/demo-password" )

cat > "$demo/batch-job.json" <<'JSON'
{
  "program": "BANKLIST",
  "mode": 2,
  "conditions": {
    "cbo01": {"item": 9},
    "sp02": {"begin": "1001", "final": "9004"},
    "rdoQueue": true
  }
}
JSON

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
erpdb=$build/src/erpdb/corvane-erpdb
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
