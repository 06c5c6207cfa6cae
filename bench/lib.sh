# Shell functions shared by the bench scripts. Source it after scripts/lib.sh.

# bench_folder [MKTEMP_ARG...]: makes the run's temporary folder $tmp and,
# on exit, stops the server and nginx the run started (server_pid,
# nginx_pid) and removes the folder.
bench_folder() {
  tmp=$(mktemp -d "$@")
  chmod 755 "$tmp"  # the nginx worker reads the pages as another user
  server_pid= nginx_pid=
  trap bench_cleanup EXIT
}

bench_cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null
  rm -rf "$tmp"
}

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

# wait_for_http URL: returns once URL answers at all (10 s at the most).
wait_for_http() {
  for _ in $(seq 1 100); do curl -s -o /dev/null "$1" && return 0; sleep 0.1; done
  die "nothing answered on $1"
}

# start_lanteva BIN DATA LOG [ARG...]: `lanteva serve` on a free loopback
# port (port, server_pid), its output in LOG; returns once it answers.
start_lanteva() {
  local bin=$1 data=$2 log=$3
  shift 3
  port=$(free_port)
  "$bin" serve --data "$data" --listen "127.0.0.1:$port" "$@" >"$log" 2>&1 &
  server_pid=$!
  wait_for_http "http://127.0.0.1:$port/"
}

# create_staff BIN DATA USER PASSWORD: a staff account in the data folder.
create_staff() {
  printf '%s\n' "$4" | "$1" create-admin --data "$2" "$3" >/dev/null
}

# sign_in_staff ORIGIN USER PASSWORD JAR: signs in through the staff sign-in
# form; the session cookie is kept in the cookie jar JAR.
sign_in_staff() {
  curl -s -c "$4" -b "$4" -o /dev/null --data-urlencode "username=$2" --data-urlencode "password=$3" \
    "$1/vemo/admin_denglu/login.asp"
  grep -q LANTEVASESSION "$4" || die "the staff sign-in gave no session cookie"
}

# requests_per_second URL [HEADER]: what wrk measures over $duration seconds
# with $connections connections.
requests_per_second() {
  local args=(-t 4 -c "$connections" -d "${duration}s" --latency)
  [ -n "${2:-}" ] && args+=(-H "$2")
  wrk "${args[@]}" "$1" | awk '/^Requests\/sec:/ {print $2}'
}

# start_nginx NAME ROOT WORKERS HTTP_DIRECTIVES: nginx serving the folder ROOT
# on a free loopback port (nginx_port, nginx_pid), its files named NAME.* in
# $tmp; returns once it answers.
start_nginx() {
  local name=$1 root=$2 workers=$3 directives=$4
  nginx_port=$(free_port)
  cat >"$tmp/$name.conf" <<CONF
daemon off;
worker_processes $workers;
pid $tmp/$name.pid;
error_log $tmp/$name.error.log;
events { worker_connections 1024; }
http {
  access_log off;
  $directives
  server { listen 127.0.0.1:$nginx_port; root $root; }
}
CONF
  nginx -c "$tmp/$name.conf" -p "$tmp" &
  nginx_pid=$!
  wait_for_http "http://127.0.0.1:$nginx_port/"
}
