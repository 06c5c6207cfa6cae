#!/usr/bin/env bash
# The collection run against a plain fetch: nginx on loopback serves a list
# page and 200 articles; a run of them is driven through `lanteva serve` as a
# browser drives it (bench/follow_chain.py: one kept-alive connection, each
# timed script's address requested at once, the item's pause set to 0), and
# the same 200 pages are fetched by curl (libcurl) in the same run. The run
# is timed by its client from the first request to the last answer, the
# fetch from curl's start to its end. Prints articles per second of both
# and their ratio.
# Usage: bench/collection_run.sh [path/to/lanteva]
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib.sh"
source "$LANTEVA_ROOT/bench/lib.sh"

ensure_packages nginx-light sqlite3 curl
bin=${1:-build/test/lanteva}
[ -x "$bin" ] || { echo "error: $bin is not an executable (build first)" >&2; exit 1; }
articles=200

bench_folder

root=$tmp/site
mkdir -p "$root"
{
  printf '<html><body><div id=list>'
  for i in $(seq 1 $articles); do printf '<a href="a%d.htm">%d</a>' "$i" "$i"; done
  printf '</div></body></html>'
} >"$root/list.htm"
paragraph=$(printf '<p>采集的文章正文，一段又一段。</p>%.0s' $(seq 1 40))
for i in $(seq 1 $articles); do
  printf '<html><head><meta charset=utf-8></head><body><h1>第%d篇</h1><span class=au>作者%d</span><div id=text>%s</div><!--end--></body></html>' \
    "$i" "$i" "$paragraph" >"$root/a$i.htm"
done
start_nginx nginx "$root" 1 'types { text/html htm; } charset utf-8;'
site=http://127.0.0.1:$nginx_port

data=$tmp/data
start_lanteva "$bin" "$data" "$tmp/serve.log" --fetch-private-addresses
create_staff "$bin" "$data" bench bench-pass
sqlite3 "$data/lanteva.db" "INSERT INTO J_NC_NewsItem (ItemName, StopItem, Encoding, RemoveCode, RemoteListUrl,
  FindListCode, FindInfoCode, setInterval) VALUES ('bench', 1, 'utf-8', '1|1|0|0|0|0|0|0|0|0|0|', '$site/list.htm',
  '<div id=list>\$\$\$</div>\$\$\$<a href=\"\$\$\$\">\$\$\$0\$\$\$0',
  '<h1>\$\$\$</h1>\$\$\$<div id=text>\$\$\$</div><!--end-->\$\$\$<span class=au>\$\$\$</span>', 0);"

jar=$tmp/cookies
sign_in_staff "http://127.0.0.1:$port" bench bench-pass "$jar"

chain=$(python3 "$LANTEVA_ROOT/bench/follow_chain.py" "http://127.0.0.1:$port" /vemo/admin_denglu/admin_caijie.asp \
  'action=begin&emID=1' "$jar" $((articles + 20))) || { tail -n 5 "$tmp/serve.log" >&2; exit 1; }
read -r steps run_seconds <<<"$chain"
stored=$(sqlite3 "$data/lanteva.db" "SELECT COUNT(*) FROM j_new")

urls=()
for i in $(seq 1 $articles); do urls+=(-o /dev/null "$site/a$i.htm"); done
now() { date +%s.%N; }
start=$(now)
curl -s "${urls[@]}"
fetch_seconds=$(awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }')

awk -v n="$articles" -v stored="$stored" -v r="$run_seconds" -v f="$fetch_seconds" 'BEGIN {
  printf "run:   %d articles stored in %.2f s, %.1f articles/s (%d pages requested)\n", stored, r, stored / r, '"$steps"'
  printf "fetch: %d pages in %.2f s, %.1f pages/s\n", n, f, n / f
  printf "ratio: the run collects at %.3f of the plain fetch rate\n", (stored / r) / (n / f)
}'
