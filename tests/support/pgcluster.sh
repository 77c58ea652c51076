#!/usr/bin/env bash
# A private PostgreSQL cluster for the tests, in one folder, reachable only through a Unix socket
# in that same folder: no TCP port, no system service touched.
#   pgcluster.sh start DIR   create the cluster in DIR (removed first if left over) and start it
#   pgcluster.sh stop DIR    stop it and remove DIR, and the clusters of single tests in DIR-*
#                            that a crashed test left behind; nothing to stop is no error
#   pgcluster.sh pause DIR   stop the server, keeping the cluster (a server that went away)
#   pgcluster.sh resume DIR  start it again
# The server refuses to run as root, so as root it runs as the system user postgres, which must be
# able to reach DIR: DIR lies directly under /tmp.
set -euo pipefail

action=${1:?start or stop}
dir=${2:?folder}
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$bin/initdb" ] || { echo "PostgreSQL's server programs are not installed" >&2; exit 1; }

as_owner() {
  if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

stop_one() {
  if [ -f "$1/data/postmaster.pid" ]; then
    # Immediate shutdown: the tests' sessions are ended, nothing waits for them.
    as_owner "$bin/pg_ctl" -D "$1/data" -m immediate -w -t 20 stop >/dev/null 2>&1 || true
  fi
  rm -rf "$1"
}

stop() {
  stop_one "$dir"
  for leftover in "$dir"-*; do
    [ -d "$leftover" ] && stop_one "$leftover"
  done
  return 0
}

resume() {
  as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 start >/dev/null ||
    { cat "$dir/server.log" >&2; exit 1; }
}

case "$action" in
  start)
    stop
    mkdir -p "$dir"
    [ "$(id -u)" = 0 ] && chown postgres: "$dir"
    chmod 700 "$dir"
    as_owner "$bin/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 \
      --no-sync >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
    # Speed over durability: the cluster lives for one test run.
    cat >>"$dir/data/postgresql.conf" <<CONF
listen_addresses = ''
unix_socket_directories = '$dir'
fsync = off
synchronous_commit = off
full_page_writes = off
max_connections = 200
CONF
    resume
    # Let the test programs (root, in CI) reach the socket.
    chmod 755 "$dir"
    echo "PostgreSQL test cluster ready, socket in $dir"
    ;;
  pause)
    as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w -t 20 stop >/dev/null
    ;;
  resume)
    resume
    ;;
  stop)
    stop
    ;;
  *)
    echo "usage: pgcluster.sh start|stop|pause|resume DIR" >&2
    exit 2
    ;;
esac
