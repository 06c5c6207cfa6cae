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
source "$LANTEVA_ROOT/bench/lib.sh"

sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(100000 1000000)
duration=${DURATION:-10}
connections=${CONNECTIONS:-64}

ensure_packages "${BUILD_PACKAGES[@]}" wrk nginx-light sqlite3 curl
cmake_build build/release Release lanteva
bin=$LANTEVA_ROOT/build/release/lanteva

bench_folder /tmp/lanteva-bench.XXXXXX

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
  create_staff "$bin" "$1" boss pw
}

declare -A page_rps nginx_rps
for size in "${sizes[@]}"; do
  data=$tmp/data-$size
  mkdir -p "$data"
  say "seeding $size members"
  seed "$data" "$size"

  start_lanteva "$bin" "$data" "$tmp/serve-$size.log"
  sign_in_staff "http://127.0.0.1:$port" boss pw "$tmp/cookies-$size"
  cookie=$(awk '$6 == "LANTEVASESSION" {print $6 "=" $7}' "$tmp/cookies-$size")

  root=$tmp/nginx-$size
  mkdir -p "$root"
  for page in zcls add; do
    curl -s -H "Cookie: $cookie" -o "$root/$page.html" "http://127.0.0.1:$port/vemo/admin_denglu/$page.asp"
  done
  start_nginx "nginx-$size" "$root" auto 'default_type text/html;'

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
