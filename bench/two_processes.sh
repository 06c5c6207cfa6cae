#!/usr/bin/env bash
# Requests per second of the teacher list (zcls.asp) through nginx over two
# lanteva processes on one PostgreSQL database, against nginx over one of
# them alone, in the same run: the ratio says how far a second process
# carries the site. The balancer's configuration is config/nginx-two-processes.conf
# with this run's ports; both processes keep sessions in the database.
#   bench/two_processes.sh             100000 members, 10 s each
#   bench/two_processes.sh 20000       another size
# DURATION (seconds), CONNECTIONS and WORKERS (page threads per process,
# default 2) override the defaults.
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib.sh"
source "$LANTEVA_ROOT/bench/lib.sh"

members=${1:-100000}
duration=${DURATION:-10}
connections=${CONNECTIONS:-64}
workers=${WORKERS:-2}

ensure_packages "${BUILD_PACKAGES[@]}" wrk nginx-light postgresql curl
cmake_build build/release Release lanteva
bin=$LANTEVA_ROOT/build/release/lanteva

run_pg() { if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
tmp=$(mktemp -d /tmp/lanteva-bench.XXXXXX)
[ "$(id -u)" -eq 0 ] && chown postgres: "$tmp"
pg_bin=$(dirname "$(ls /usr/lib/postgresql/*/bin/initdb | sort -V | tail -n 1)")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
  [ -f "$tmp/pg/postmaster.pid" ] && (cd "$tmp" && run_pg "$pg_bin/pg_ctl" -D "$tmp/pg" -m immediate -w stop >/dev/null 2>&1)
  rm -rf "$tmp"
}
trap cleanup EXIT

say "starting PostgreSQL in $tmp"
(cd "$tmp" && run_pg "$pg_bin/initdb" -D "$tmp/pg" -A trust -U postgres -E UTF8 --locale=C --no-sync) >/dev/null
pg_port=$(free_port)
(cd "$tmp" && run_pg "$pg_bin/pg_ctl" -D "$tmp/pg" -l "$tmp/postgres.log" -w -s \
  -o "-p $pg_port -k $tmp -c listen_addresses=127.0.0.1 -c max_connections=300" start)
db="postgresql://postgres@127.0.0.1:$pg_port/postgres"

say "seeding $members members"
"$bin" migrate --db "$db" --data "$tmp/data" >/dev/null
"$pg_bin/psql" -q "$db" <<SQL
INSERT INTO j_user (j_f_s, j_name, j_namezhen, sex, school, chenshi, addr, shenfen, writer, dateandtime,
                    tj, rz, dldelet, zj)
SELECT 1 + i % 2, 'user' || i, '会员' || i, i % 2, '第一中学', '苏州', '园区', '在校大学生', '80',
       '2024-03-05 14:20:00', i % 3, i % 5, 'open', i % 100 FROM generate_series(1, $members) AS i;
SQL
printf 'pw\n' | "$bin" create-admin boss --db "$db" --data "$tmp/data" 2>/dev/null

ports=()
for n in 1 2; do
  start_lanteva "$bin" "$tmp/data" "$tmp/serve-$n.log" --db "$db" --session-store database \
    --trusted-proxy 127.0.0.1 --workers "$workers"
  pids+=("$server_pid")
  ports+=("$port")
done

# The example configuration with this run's ports; "one" keeps only the
# first process in the upstream block.
balancer() {  # NAME PROCESSES; leaves its port in balancer_port
  balancer_port=$(free_port)
  sed -e "s/127.0.0.1:8080/127.0.0.1:$balancer_port/" -e "s/127.0.0.1:8081/127.0.0.1:${ports[0]}/" \
      -e "s/127.0.0.1:8082/127.0.0.1:${ports[1]}/" "$LANTEVA_ROOT/config/nginx-two-processes.conf" >"$tmp/$1.conf"
  if [ "$2" -eq 1 ]; then sed -i "/127.0.0.1:${ports[1]}/d" "$tmp/$1.conf"; fi
  mkdir -p "$tmp/$1"
  nginx -p "$tmp/$1" -c "$tmp/$1.conf" -g "daemon off; pid $tmp/$1.pid; error_log $tmp/$1.error.log;" \
    >"$tmp/$1.out" 2>&1 &
  pids+=($!)
  sleep 0.5
}
balancer two 2
two=$balancer_port
balancer one 1
one=$balancer_port

sign_in_staff "http://127.0.0.1:$two" boss pw "$tmp/cookies"
cookie=$(awk '$6 == "LANTEVASESSION" {print $6 "=" $7}' "$tmp/cookies")
status=$(curl -s -o /dev/null -w '%{http_code}' -H "Cookie: $cookie" "http://127.0.0.1:$one/vemo/admin_denglu/zcls.asp")
[ "$status" = 200 ] || die "the list answered $status through the one-process balancer"

page=/vemo/admin_denglu/zcls.asp
say "zcls.asp through nginx over one process ($workers workers)"
one_rps=$(requests_per_second "http://127.0.0.1:$one$page" "Cookie: $cookie")
say "zcls.asp through nginx over two processes ($workers workers each)"
two_rps=$(requests_per_second "http://127.0.0.1:$two$page" "Cookie: $cookie")

printf '\n%-10s %10s %14s %14s %8s\n' page members one-proc-req/s two-proc-req/s ratio
awk -v m="$members" -v a="$one_rps" -v b="$two_rps" \
  'BEGIN { printf "%-10s %10d %14.0f %14.0f %8.2f\n", "zcls.asp", m, a, b, b / a }'
