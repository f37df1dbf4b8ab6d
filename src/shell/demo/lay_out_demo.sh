#!/usr/bin/env bash
# Lays out a demo installation in DIR: the registry file, CorvaneC.ini and CorvaneS.ini,
# the language files and help, the plug-ins of both editions and the libraries they load
# by name, the server module folder, a seeded SQLite ERP database DEMO, the demo user's
# password file and a batch job; then says how to start the shell on it.
#   corvane-demo-setup DIR
# Installed, it takes the programs and files of its own installed tree; `./corvane run`
# points it at the build tree (CORVANE_DEMO_BIN, _LIB, _LANGUAGES, _HELP).
set -euo pipefail

if [ $# -ne 1 ] || [ "$1" = --help ] || [ "$1" = -h ]; then
  echo "usage: corvane-demo-setup DIR   (lays out a demo installation in DIR)" >&2
  [ $# -eq 1 ] && exit 0
  exit 2
fi
prefix=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin=${CORVANE_DEMO_BIN:-$prefix/bin}
lib=${CORVANE_DEMO_LIB:-$prefix/@CMAKE_INSTALL_LIBDIR@/corvane}
languages=${CORVANE_DEMO_LANGUAGES:-$prefix/@CMAKE_INSTALL_DATADIR@/corvane/MultiLanguage}
help=${CORVANE_DEMO_HELP:-$prefix/@CMAKE_INSTALL_DATADIR@/corvane/help}
for needed in "$bin/corvane-shell" "$bin/corvane-erpdb" "$lib/BanklistC.so" "$languages" "$help"; do
  if [ ! -e "$needed" ]; then
    echo "corvane-demo-setup: $needed is missing; is the tree installed completely?" >&2
    exit 1
  fi
done
demo=$1
mkdir -p "$demo/Client" "$demo/Server/Data" "$demo/Server/S_PKG" "$demo/screenshots"
demo=$(cd "$demo" && pwd)
client=$demo/Client
server=$demo/Server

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
# the helper that runs a job's server module; edition 7.0 of the plug-in in its own folder
# (the database registers both editions).
# They are links to the installed files, which find the project's shared libraries from
# where they really lie.
for file in "$lib"/*.so "$lib/corvane-jobrun"; do
  ln -sfn "$file" "$client/$(basename "$file")"
done
if [ -f "$lib/7.0/BanklistC.so" ]; then
  mkdir -p "$client/7.0"
  ln -sfn "$lib/7.0/BanklistC.so" "$client/7.0/BanklistC.so"
fi
for module in "$lib"/*S.so; do
  case $(basename "$module") in
    ReportCounterS.so) ;;
    *) cp -f "$module" "$server/S_PKG/" ;;
  esac
done 2>/dev/null || true
rm -rf "$client/MultiLanguage" "$client/help"
cp -r "$languages" "$client/MultiLanguage"
cp -r "$help" "$client/help"

"$bin/corvane-erpdb" seed --db DEMO --config "$server/CorvaneS.ini"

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

echo "corvane: demo installation in $demo; start the shell with"
echo "  CORVANE_REGISTRY=$demo/registry.ini $bin/corvane-shell --user 796 --company DEMO --database DEMO --password-file $demo/demo-password"
