#!/usr/bin/env bash
# Runs a command against a throwaway PostgreSQL cluster: initdb into a temporary folder, a server
# on a free port of 127.0.0.1 (as the `postgres` user when run as root), a template database
# holding the schema, then the command with PRADELO_TEST_POSTGRES set to the
# cluster's address. The cluster is stopped and removed afterwards, also on failure.
#   tests/postgres/with-cluster.sh COMMAND [ARGS…]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=${PRADELO_POSTGRES_BIN:-$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)}
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
  echo "PostgreSQL server binaries (initdb, pg_ctl) not installed: Debian package postgresql; skipped"
  exit 0
fi
folder=$(mktemp -d /tmp/pradelo-pg-XXXXXX)
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown postgres "$folder"
  as_user=(runuser -u postgres --)
fi
stop() {
  "${as_user[@]}" "$bin/pg_ctl" -D "$folder/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$folder"
}
trap stop EXIT
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"${as_user[@]}" "$bin/initdb" -D "$folder/data" -A trust -U pradelo --no-sync -E UTF8 --locale=C.UTF-8 >"$folder/initdb.log" 2>&1
"${as_user[@]}" "$bin/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -o "-p $port -k $folder -c listen_addresses=127.0.0.1 -c max_connections=300 -c fsync=off -c synchronous_commit=off -c full_page_writes=off" start >/dev/null
base="postgres://pradelo@127.0.0.1:$port"
# The template: one server start applies the schema. No reference data, as in the suites' own
# starts (a suite that wants it names its seed folder).
psql -q "$base/postgres" -c "CREATE DATABASE pradelo_template"
data=$(mktemp -d)
mkdir -p "$data/no-seed"
"$root/build/bin/pradelo-server" --listen=127.0.0.1:0 --data-dir="$data/data" --client-dir="$root/client/dist" --seed-dir="$data/no-seed" \
  --database="$base/pradelo_template" >"$folder/template.log" 2>&1 &
server=$!
for _ in $(seq 1 600); do grep -q "Pradelo em" "$folder/template.log" && break; kill -0 $server 2>/dev/null || break; sleep 0.1; done
kill $server 2>/dev/null || true
wait $server 2>/dev/null || true
rm -rf "$data"
grep -q "Pradelo em" "$folder/template.log" || { cat "$folder/template.log"; exit 1; }
export PRADELO_TEST_POSTGRES="$base"
status=0
"$@" || status=$?
if [ $status -ne 0 ] && [ -n "${PRADELO_POSTGRES_LOG:-}" ]; then cp "$folder/server.log" "$PRADELO_POSTGRES_LOG"; fi
exit $status
