#!/usr/bin/env bash
# Requests per second of the teacher list (zcls.asp) and the top-up member
# list (add.asp) through the real server, at 100 k and 1 M members, beside
# nginx serving a saved copy of the same page in the same run. The totals of
# both lists come from counts the database keeps, so the first page should
# cost about the same at either size.
#   bench/member_lists.sh              100000 and 1000000 members, 10 s each
#   bench/member_lists.sh 50000        one size
# DURATION (seconds) and CONNECTIONS override the wrk settings.
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib.sh"

sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(100000 1000000)
duration=${DURATION:-10}
connections=${CONNECTIONS:-64}

ensure_packages "${BUILD_PACKAGES[@]}" wrk nginx-light sqlite3 curl
cmake_build build/release Release lanteva
bin=$LANTEVA_ROOT/build/release/lanteva

tmp=$(mktemp -d /tmp/lanteva-bench.XXXXXX)
server_pid= nginx_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
requests_per_second() {  # URL [HEADER]
  local args=(-t 4 -c "$connections" -d "${duration}s" --latency)
  [ -n "${2:-}" ] && args+=(-H "$2")
  wrk "${args[@]}" "$1" | awk '/^Requests\/sec:/ {print $2}'
}

# Members newest first: half teachers, half students, as registration leaves them.
seed() {  # DATA_DIR COUNT
  "$bin" migrate --data "$1" >/dev/null
  sqlite3 "$1/lanteva.db" <<SQL
BEGIN;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $2)
INSERT INTO j_user (j_f_s, j_name, j_namezhen, sex, school, chenshi, addr, shenfen, writer, dateandtime,
                    tj, rz, dldelet, zj)
SELECT 1 + i % 2, 'user' || i, '会员' || i, i % 2, '第一中学', '苏州', '园区', '在校大学生', '80',
       '2024-03-05 14:20:00', i % 3, i % 5, 'open', i % 100 FROM n;
COMMIT;
SQL
  printf 'pw\n' | "$bin" create-admin boss --data "$1" 2>/dev/null
}

declare -A page_rps nginx_rps
for size in "${sizes[@]}"; do
  data=$tmp/data-$size
  mkdir -p "$data"
  say "seeding $size members"
  seed "$data" "$size"

  port=$(free_port)
  "$bin" serve --data "$data" --listen "127.0.0.1:$port" >"$tmp/serve-$size.log" 2>&1 &
  server_pid=$!
  for _ in $(seq 50); do curl -s -o /dev/null "http://127.0.0.1:$port/" && break; sleep 0.2; done
  curl -s -c "$tmp/cookies" -o /dev/null -d 'username=boss&password=pw' "http://127.0.0.1:$port/vemo/admin_denglu/login.asp"
  cookie=$(awk '$6 == "LANTEVASESSION" {print $6 "=" $7}' "$tmp/cookies")
  [ -n "$cookie" ] || die "the staff sign-in gave no session cookie"

  root=$tmp/nginx-$size
  mkdir -p "$root"
  nginx_port=$(free_port)
  for page in zcls add; do
    curl -s -H "Cookie: $cookie" -o "$root/$page.html" "http://127.0.0.1:$port/vemo/admin_denglu/$page.asp"
  done
  cat >"$tmp/nginx-$size.conf" <<CONF
daemon off;
worker_processes auto;
pid $tmp/nginx-$size.pid;
error_log $tmp/nginx-$size.error.log;
events { worker_connections 1024; }
http {
  access_log off;
  default_type text/html;
  server { listen 127.0.0.1:$nginx_port; root $root; }
}
CONF
  nginx -c "$tmp/nginx-$size.conf" -p "$tmp" &
  nginx_pid=$!
  sleep 0.5

  for page in zcls add; do
    say "$page.asp at $size members"
    page_rps[$page-$size]=$(requests_per_second "http://127.0.0.1:$port/vemo/admin_denglu/$page.asp" "Cookie: $cookie")
    nginx_rps[$page-$size]=$(requests_per_second "http://127.0.0.1:$nginx_port/$page.html")
  done

  kill "$server_pid" "$nginx_pid"; wait "$server_pid" 2>/dev/null || true; server_pid= nginx_pid=
done

printf '\n%-10s %10s %12s %12s %10s\n' page members page-req/s nginx-req/s page/nginx
for page in zcls add; do
  for size in "${sizes[@]}"; do
    awk -v p="$page" -v s="$size" -v a="${page_rps[$page-$size]}" -v b="${nginx_rps[$page-$size]}" \
      'BEGIN { printf "%-10s %10d %12.0f %12.0f %10.2f\n", p ".asp", s, a, b, a / b }'
  done
  if [ ${#sizes[@]} -ge 2 ]; then
    first=${sizes[0]} last=${sizes[-1]}
    awk -v p="$page" -v a="${page_rps[$page-$last]}" -v b="${page_rps[$page-$first]}" -v f="$first" -v l="$last" \
      'BEGIN { printf "%-10s %s/%s members: %.2f\n", p ".asp", l, f, a / b }'
  fi
done
