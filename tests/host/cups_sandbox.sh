#!/usr/bin/env bash
# A private CUPS scheduler for the printer tests, under its own directory:
#   cups_sandbox.sh start DIR   writes its configuration, starts cupsd and
#                               waits until DIR/cups.sock answers
#   cups_sandbox.sh stop DIR    stops that cupsd by its PID, removes DIR
# Clients reach it with CUPS_SERVER=DIR/cups.sock.
set -euo pipefail
action=$1
dir=$2

start() {
  stop  # a scheduler left over from an interrupted run
  mkdir -p "$dir"/{spool,cache,state,tmp,log,ppd}
  chmod 0755 "$dir"
  user=$(id -un)
  group=$(id -gn)
  # cupsd refuses to run jobs as root; as root the backends run as lp.
  if [ "$(id -u)" -eq 0 ]; then user=lp; group=lp; chown lp:lp "$dir"/{spool,tmp}; chmod 0777 "$dir"/tmp; fi
  cat >"$dir/cups-files.conf" <<CONF
ServerRoot $dir
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/tmp
ServerBin /usr/lib/cups
DataDir /usr/share/cups
DocumentRoot /usr/share/cups/doc-root
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
Printcap $dir/printcap
User $user
Group $group
SystemGroup $(id -gn)
FileDevice No
CONF
  cat >"$dir/cupsd.conf" <<CONF
Listen $dir/cups.sock
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
MaxJobs 100
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  /usr/sbin/cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" >"$dir/log/stdout" 2>&1 </dev/null &
  echo $! >"$dir/pid"
  for _ in $(seq 100); do
    if [ -S "$dir/cups.sock" ] && CUPS_SERVER="$dir/cups.sock" lpstat -r >/dev/null 2>&1; then exit 0; fi
    if ! kill -0 "$(cat "$dir/pid")" 2>/dev/null; then break; fi
    sleep 0.05
  done
  echo "cupsd did not start:" >&2
  cat "$dir/log/stdout" "$dir/log/error_log" >&2 2>/dev/null || true
  exit 1
}

stop() {
  if [ -f "$dir/pid" ]; then
    pid=$(cat "$dir/pid")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  fi
  rm -rf "$dir"
}

case $action in
  start) start ;;
  stop) stop ;;
  *) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
