"""The benchmark's driver; bench/run builds the program and starts it."""
import http.client
import os
import re
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.parse

BINARY = sys.argv[1]
SIZES = [int(s) for s in os.environ.get("BENCH_SIZES", "1000 100000 1000000").split()]
ROUNDS = int(os.environ.get("BENCH_ROUNDS", "5"))
SECONDS = int(os.environ.get("BENCH_SECONDS", "3"))
WORKERS = int(os.environ.get("BENCH_WORKERS", "4"))
# A PostgreSQL page waits for its server, so the program's own default runs
# twice the page workers there (src/server/configuration.cpp): the same share.
POSTGRES_WORKERS = int(os.environ.get("BENCH_POSTGRES_WORKERS", str(2 * WORKERS)))
CONNECTIONS = int(os.environ.get("BENCH_CONNECTIONS", "64"))
IDLE = int(os.environ.get("BENCH_IDLE", "1000"))
TIMINGS = int(os.environ.get("BENCH_TIMINGS", "9"))
DEEP_PAGE = 5000


def numbers(engine, first, last):
    """The whole numbers first..last as rows of a column i."""
    if engine == "sqlite":
        return ("(WITH RECURSIVE s(i) AS (SELECT %d UNION ALL SELECT i + 1 FROM s WHERE i < %d) SELECT i FROM s) AS n"
                % (first, last))
    return "generate_series(%d, %d) AS n(i)" % (first, last)


def table_seed(table, values):
    """A seed of one table: columns = expressions of i, as INSERT ... SELECT."""
    columns = ", ".join(values)
    expressions = ", ".join(values.values())

    def rows(engine, first, last):
        return "INSERT INTO %s (%s) SELECT %s FROM %s" % (table, columns, expressions, numbers(engine, first, last))
    rows.__name__ = table
    return rows


WHEN = "'2024-03-05 14:20:00'"  # every row's time; the lists order by it and break ties by id

subjects = table_seed("j_addr", {"j_km": "'subject ' || i"})
cities = table_seed("j_addr", {"j_sheng": "'江苏'", "j_fdian": "'city ' || i"})
# Teachers and students, half each, as registration leaves them, each with
# both pictures for the galleries.
members = table_seed("j_user", {
    "j_f_s": "1 + i % 2", "j_name": "'user' || i", "j_namezhen": "'会员' || i", "sex": "i % 2",
    "school": "'第一中学'", "chenshi": "'苏州'", "addr": "'园区'", "shenfen": "'在校大学生'", "writer": "'80'",
    "dateandtime": WHEN, "tj": "i % 3", "rz": "i % 5", "dldelet": "'open'", "zj": "i % 100",
    "pic": "'/upfile/p' || i || '.jpg'", "jl": "'/upfile/l' || i || '.jpg'"})
# Every movement is teacher 2's, the member whose movements the list shows.
movements = table_seed("j_xiaofei", {
    "j_te_id": "'2'", "j_st_id": "''", '"use"': "i % 50", "zong": "i % 1000", "leibie": "1 + i % 2",
    "reason": "1", "xf": "'课时费 ' || i", "use_time": WHEN, "yush": "'' || i"})
agents = table_seed("j_admin", {
    "juser": "'agent' || i", "dj": "'yes'", "adname": "'代理' || i", "adsheng": "'江苏'", "adqdl": "'苏州'",
    "adqy": "'园区'", "adje": "i % 1000", "addlkey": "1", "adtimea": WHEN, "adtimeb": "'2034-03-05 14:20:00'",
    "adtime": WHEN})
withdrawals = table_seed("j_tian", {
    "dl_id": "i", "tianye": "i % 1000", "xianjin": "i % 800", "kaihuhang": "'工商银行'",
    "zhanghao": "'6222' || i", "tian": "'no'", "tiantime": WHEN})
ledger = table_seed("j_pmoney", {
    "dlid": "'' || i", "sheng": "'江苏'", "ctiy": "'苏州'", "addr": "'园区'", "money": "i % 500",
    "jc": "CASE WHEN i % 2 = 0 THEN 'jz' ELSE 'cz' END", "qiangshi": "'收支 ' || i", "rq": WHEN})
products = table_seed("j_product", {
    "product_name": "'product ' || i", "price": "'' || (i % 300)", "vprice": "'' || (i % 250)",
    "sort_name": "'文具'", "csort_name": "'笔'", "pic": "'p' || i || '.jpg'", "dlid": "'admin'", '"day"': WHEN,
    "buys": "i % 70"})
orders = table_seed("j_porders", {
    "order_number": "'N' || i", "user_id": "'user' || i", "dlid": "'admin'", "product_name": "'product ' || i",
    "basket_count": "1", "price": "i % 300", "summoney": "i % 300", "paymenttype": "'银行汇款'",
    "sendtype": "'快递'", "order_time": WHEN})
product_reviews = table_seed("j_pvote", {"content": "'review ' || i", "user_id": "'user' || i", "downid": "i"})
messages = table_seed("j_pmessage", {
    "subject": "'subject ' || i", "msg": "'message ' || i", "idate": WHEN, "user_id": "'user' || i",
    "to_user": "'admin'", "order_number": "'N' || i"})
items = table_seed("J_NC_NewsItem", {"ItemName": "'item ' || i", "StopItem": "i % 2", "lastime": WHEN})
offers = table_seed("j_xiaoban", {
    "titel": "'offer ' || i", "kuojs": "'课程 ' || i", "teid": "i", "j_name": "'user' || i", "ftime": WHEN,
    "xz_open": "i % 2"})
consultations = table_seed("j_zx", {
    "title": "'question ' || i", "content": "'咨询 ' || i", "name": "'user' || i", "j_id": "i", "addtime": WHEN,
    "x_open": "i % 2"})
replies = table_seed("j_zxh", {
    "zx_id": "'' || i", "zt_id": "i", "z_content": "'回复 ' || i", "z_namezhen": "'会员' || i", "z_open": "i % 2",
    "z_htime": WHEN})
# Half sent by teachers, half by students: the two boxes of the page.
bookings = table_seed("j_mail", {
    "teacher_from": "CASE WHEN i % 2 = 0 THEN i ELSE 0 END", "student_receive": "CASE WHEN i % 2 = 0 THEN i ELSE 0 END",
    "student_from": "CASE WHEN i % 2 = 1 THEN i ELSE 0 END", "teacher_receive": "CASE WHEN i % 2 = 1 THEN i ELSE 0 END",
    "agree": "i % 3", "sendtime": WHEN, "chshi": "'苏州'", "chqy": "'园区'"})
guestbook = table_seed("j_liuyan", {"lname": "'guest ' || i", "liuyan": "'留言 ' || i", "email": "'g@example.com'", "ltime": WHEN})

ADMIN_PAGES = "/vemo/admin_denglu/"

# One line a list page: its name, the address of its first page, what seeds
# its table with the rows numbered first to last (lists on one table share
# it, and it runs once), and the key that names a page of it.
LISTS = [
    ("subjects", ADMIN_PAGES + "admin_ctiy.asp?action=km", subjects, "page"),
    ("cities", ADMIN_PAGES + "admin_ctiy.asp?action=ctiy", cities, "page"),
    ("teachers", ADMIN_PAGES + "zcls.asp", members, "page"),
    ("students", ADMIN_PAGES + "zcxs.asp", members, "page"),
    ("top-up", ADMIN_PAGES + "add.asp", members, "page"),
    ("movements", ADMIN_PAGES + "use.asp?fs=2&j_name=user2&xfid=2", movements, "page"),
    ("photos", ADMIN_PAGES + "admin_pics.asp", members, "page"),
    ("second-photos", ADMIN_PAGES + "admin_picslj.asp", members, "page"),
    ("agents", ADMIN_PAGES + "admin_dlist.asp", agents, "page"),
    ("withdrawals", ADMIN_PAGES + "admin_dltian.asp", withdrawals, "page"),
    ("agent-money", ADMIN_PAGES + "admin_zjqq.asp?action=qx&rq1=2024-03-01&rq2=2024-03-31", ledger, "page"),
    ("products", ADMIN_PAGES + "admin_product_list.asp", products, "page"),
    ("product-pictures", ADMIN_PAGES + "admin_product_pic.asp", products, "page"),
    ("orders", ADMIN_PAGES + "admin_orders_list.asp", orders, "page"),
    ("product-reviews", ADMIN_PAGES + "admin_product_bbs.asp", product_reviews, "page"),
    ("messages", ADMIN_PAGES + "admin_msg.asp?action=msg", messages, "page"),
    ("collection-items", ADMIN_PAGES + "admin_caijie.asp", items, "page"),
    ("offers", ADMIN_PAGES + "xiaoban.asp", offers, "page"),
    ("consultations", ADMIN_PAGES + "sh_xhzx.asp", consultations, "page"),
    ("replies", ADMIN_PAGES + "sh_xhhf.asp", replies, "page"),
    ("bookings", ADMIN_PAGES + "yuyue.asp", bookings, "pageA"),
    ("guestbook", ADMIN_PAGES + "liuyan.asp", guestbook, "page"),
]



def address_of(name):
    return next(address for listed, address, _, _ in LISTS if listed == name)


SIGN_IN = ADMIN_PAGES + "login.asp"
STATIC = "/inc/showpage.js"
LARGE_STATIC = "/inc/Gatherer.JS"
ADMIN, PASSWORD = "bench", "bench password 1"

work = tempfile.mkdtemp(prefix="lanteva-bench.")
os.chmod(work, 0o755)
children = []  # (name, Popen)


def say(text):
    print("==> " + text, flush=True)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for_port(port, process, what):
    for _ in range(300):
        if process.poll() is not None:
            sys.exit("%s exited at start; see %s" % (what, work))
        try:
            socket.create_connection(("127.0.0.1", port), timeout=0.2).close()
            return
        except OSError:
            time.sleep(0.1)
    sys.exit("%s did not start listening" % what)


def as_postgres(command):
    return ["runuser", "-u", "postgres", "--"] + command if os.getuid() == 0 else command


def start_postgres():
    initdb = sorted(p for p in (os.path.join("/usr/lib/postgresql", v, "bin/initdb")
                                for v in os.listdir("/usr/lib/postgresql")) if os.path.exists(p))[-1]
    bin_dir = os.path.dirname(initdb)
    data = os.path.join(work, "pg")
    if os.getuid() == 0:
        shutil.chown(work, "postgres")
    subprocess.run(as_postgres([initdb, "-D", data, "-A", "trust", "-U", "postgres", "-E", "UTF8",
                                "--locale=C", "--no-sync"]), check=True, stdout=subprocess.DEVNULL, cwd=work)
    port = free_port()
    subprocess.run(as_postgres([os.path.join(bin_dir, "pg_ctl"), "-D", data, "-l", os.path.join(work, "pg.log"),
                                "-w", "-s", "-o", "-p %d -k %s -c listen_addresses=127.0.0.1 -c max_connections=200 "
                                "-c fsync=off -c synchronous_commit=off -c shared_buffers=256MB" % (port, work),
                                "start"]), check=True, cwd=work)
    return bin_dir, data, port


def psql(port, database, sql):
    """Runs the statements; each commits on its own, as psql reads them from its input."""
    subprocess.run(["psql", "-q", "-v", "ON_ERROR_STOP=1", "-h", "127.0.0.1", "-p", str(port), "-U", "postgres",
                    "-d", database], input=sql, text=True, check=True, stdout=subprocess.DEVNULL)


# Rows a seeding transaction writes: a trigger that changes one count row
# for every row written stacks that row's versions within a transaction.
SEED_BATCH = 10000


def seed_rows(engine, target, seed, rows):
    batches = [(first, min(first + SEED_BATCH - 1, rows)) for first in range(1, rows + 1, SEED_BATCH)]
    if engine == "sqlite":
        import sqlite3
        connection = sqlite3.connect(target)
        for first, last in batches:
            connection.execute(seed(engine, first, last))
            connection.commit()
        connection.execute("ANALYZE")
        connection.close()
    else:
        port, database = target
        psql(port, database, "".join(seed(engine, first, last) + ";\n" for first, last in batches) + "VACUUM ANALYZE;\n")


class Site:
    """One data folder and database, seeded, served by one lanteva."""

    def __init__(self, engine, rows, pg_port, workers=WORKERS, share=None):
        self.engine, self.rows, self.workers = engine, rows, workers
        self.name = "%s-%d-w%d%s" % (engine, rows, workers, "-again" if share else "")
        self.folder = os.path.join(work, self.name)
        os.makedirs(self.folder)
        if share:  # another server over the same database
            self.db = share.db
        elif engine == "sqlite":
            self.db = "sqlite:" + os.path.join(self.folder, "lanteva.db")
        else:
            database = "bench_%d" % rows
            psql(pg_port, "postgres", "CREATE DATABASE " + database)
            # Over the server's socket, as a PostgreSQL on the same host is reached.
            self.db = "postgresql://postgres@/%s?host=%s&port=%d" % (database, work, pg_port)
        self.flags = ["--data", self.folder, "--db", self.db]
        if not share:
            subprocess.run([BINARY] + self.flags + ["migrate"], check=True, stdout=subprocess.DEVNULL)
            subprocess.run([BINARY] + self.flags + ["create-admin", ADMIN], input=PASSWORD + "\n", text=True,
                           check=True, stdout=subprocess.DEVNULL)
            target = self.db[len("sqlite:"):] if engine == "sqlite" else (pg_port, "bench_%d" % rows)
            seeded = []
            for name, _, seed, _ in LISTS:
                if seed in seeded:
                    continue
                seeded.append(seed)
                started = time.time()
                seed_rows(engine, target, seed, rows)
                say("seeded %s (%s) with %d rows on %s in %.0f s" % (seed.__name__, name, rows, engine,
                                                                    time.time() - started))

    def start(self):
        self.port = free_port()
        log = open(os.path.join(self.folder, "serve.log"), "w")
        self.process = subprocess.Popen(
            [BINARY] + self.flags + ["--listen", "127.0.0.1:%d" % self.port, "--workers", str(self.workers),
             "--request-timeout", "600", "serve"], stdout=log, stderr=log)
        children.append((self.name, self.process))
        wait_for_port(self.port, self.process, "lanteva " + self.name)
        self.cookie = sign_in(self.port)

    def url(self, path):
        return "http://127.0.0.1:%d%s" % (self.port, path)


def sign_in(port):
    body = urllib.parse.urlencode({"username": ADMIN, "password": PASSWORD})
    head = subprocess.run(["curl", "-s", "-o", "/dev/null", "-D", "-", "--data", body,
                           "http://127.0.0.1:%d%s" % (port, SIGN_IN)], capture_output=True, text=True).stdout
    found = re.search(r"(?im)^set-cookie:\s*([^;\r\n]+)", head)
    if not found:
        sys.exit("signing in failed:\n" + head)
    return found.group(1)


def fetch(url, cookie, name):
    """Saves the body; returns the content type."""
    body = os.path.join(work, "nginx", name)
    head = subprocess.run(["curl", "-s", "-o", body, "-D", "-", "-H", "Cookie: " + cookie, url],
                          capture_output=True, text=True, check=True).stdout
    status = head.split()[1]
    if status != "200":
        sys.exit("%s answered %s" % (url, status))
    os.chmod(body, 0o644)
    return re.search(r"(?im)^content-type:\s*([^\r\n]+)", head).group(1)


def start_nginx(saved):
    port = free_port()
    locations = "".join(
        '    location = /%s { types { } default_type "%s"; alias %s/nginx/%s; }\n' % (name, ctype, work, name)
        for name, ctype in saved.items())
    conf = os.path.join(work, "nginx.conf")
    with open(conf, "w") as f:
        f.write("""worker_processes %d;
pid %s/nginx.pid;
error_log %s/nginx-error.log;
daemon off;
events { worker_connections 8192; }
http {
  access_log %s/nginx-access.log combined buffer=64k flush=1s;
  client_body_temp_path %s/nginx-tmp; proxy_temp_path %s/nginx-tmp; fastcgi_temp_path %s/nginx-tmp;
  uwsgi_temp_path %s/nginx-tmp; scgi_temp_path %s/nginx-tmp;
  keepalive_requests 100000000; keepalive_timeout 600s;
  server {
    listen 127.0.0.1:%d;
%s  }
}
""" % ((WORKERS,) + (work,) * 8 + (port, locations)))
    process = subprocess.Popen(["nginx", "-c", conf, "-p", work + "/"], stderr=subprocess.DEVNULL)
    children.append(("nginx", process))
    wait_for_port(port, process, "nginx")
    return port


def wrk(url, cookie=None):
    command = ["wrk", "-t4", "-c%d" % CONNECTIONS, "-d%ds" % SECONDS, "--latency"]
    if cookie:
        command += ["-H", "Cookie: " + cookie]
    out = subprocess.run(command + [url], capture_output=True, text=True).stdout
    rate = float(re.search(r"Requests/sec:\s*([\d.]+)", out).group(1))
    errors = re.search(r"Non-2xx or 3xx responses: (\d+)", out)
    if errors:
        sys.exit("%s: %s non-2xx answers" % (url, errors.group(1)))
    median = re.search(r"50%\s+([\d.]+)(us|ms|s)", out)
    latency = float(median.group(1)) * {"us": 1e-3, "ms": 1.0, "s": 1e3}[median.group(2)]
    return rate, latency


def rss_kb(process):
    with open("/proc/%d/status" % process.pid) as f:
        return int(re.search(r"VmRSS:\s*(\d+)", f.read()).group(1))


def hold_idle(port, count, source="127.0.0.1"):
    """Opens keep-alive connections that each asked once and now stay idle."""
    held = []
    for _ in range(count):
        s = socket.create_connection(("127.0.0.1", port), source_address=(source, 0))
        s.sendall(b"GET " + STATIC.encode() + b" HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
        held.append(s)
    for s in held:  # read each reply whole: head and the length it names
        data = b""
        while b"\r\n\r\n" not in data:
            data += s.recv(65536)
        head, rest = data.split(b"\r\n\r\n", 1)
        length = int(re.search(rb"(?i)content-length:\s*(\d+)", head).group(1))
        while len(rest) < length:
            rest += s.recv(65536)
    return held


def deep_address(address, page_key, page):
    return address + ("&" if "?" in address else "?") + "%s=%d" % (page_key, page)


def get(port, path, headers):
    """One request on a fresh connection: the status, the head's fields (names in lower case) and the body."""
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=600)
    connection.request("GET", path, headers=headers)
    reply = connection.getresponse()
    body = reply.read()
    connection.close()
    return reply.status, {name.lower(): value for name, value in reply.getheaders()}, body


def request_seconds(site, path):
    """The median time of one request at a time, on one keep-alive connection."""
    connection = http.client.HTTPConnection("127.0.0.1", site.port, timeout=600)
    times = []
    for n in range(TIMINGS + 1):  # the first fills the caches and does not count
        started = time.perf_counter()
        connection.request("GET", path, headers={"Cookie": site.cookie})
        reply = connection.getresponse()
        reply.read()
        if reply.status != 200:
            sys.exit("%s on %s answered %d" % (path, site.name, reply.status))
        if n:
            times.append(time.perf_counter() - started)
    connection.close()
    return statistics.median(times)


def collection_ratio():
    """The collection run's rate over plain fetches of the same pages, as bench/collection_run.sh prints it."""
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "collection_run.sh")
    out = subprocess.run(["bash", script, BINARY], capture_output=True, text=True).stdout
    found = re.search(r"ratio: the run collects at ([\d.]+)", out)
    if not found:
        sys.exit("bench/collection_run.sh printed no ratio:\n" + out)
    return float(found.group(1)), out


def main():
    engines = ["sqlite", "postgresql"]
    say("work folder %s; %d cores; sizes %s; %d rounds of %d s, wrk -t4 -c%d, %d page workers (%d on PostgreSQL); "
        "%d timed requests" % (work, os.cpu_count(), SIZES, ROUNDS, SECONDS, CONNECTIONS, WORKERS, POSTGRES_WORKERS,
                               TIMINGS))
    _, _, pg_port = start_postgres()
    sites = {(e, n): Site(e, n, pg_port, workers=WORKERS if e == "sqlite" else POSTGRES_WORKERS)
             for e in engines for n in SIZES}
    small, large = SIZES[0], SIZES[-1]
    base = sites[("sqlite", small)]
    wide = Site("sqlite", small, pg_port, workers=2 * WORKERS, share=base)
    for site in list(sites.values()) + [wide]:
        site.start()

    # The exact bytes lanteva answers, for nginx to serve.
    os.makedirs(os.path.join(work, "nginx"))
    saved = {}
    for name, address, _, _ in LISTS:
        saved[name] = fetch(base.url(address), base.cookie, name)
    saved["sign-in"] = fetch(base.url(SIGN_IN), base.cookie, "sign-in")
    saved["static"] = fetch(base.url(STATIC), base.cookie, "static")
    nginx = start_nginx(saved)

    # Requests per second under load, at the smallest size.
    targets = {}  # name -> (url, cookie)
    for name, address, _, _ in LISTS:
        targets["nginx " + name] = ("http://127.0.0.1:%d/%s" % (nginx, name), None)
        for engine in engines:
            site = sites[(engine, small)]
            targets["%s %s" % (engine, name)] = (site.url(address), site.cookie)
    spread, spread_address = "teachers", address_of("teachers")
    targets["sqlite %s %dw" % (spread, 2 * WORKERS)] = (wide.url(spread_address), wide.cookie)
    for page, address in (("sign-in", SIGN_IN), ("static", STATIC)):
        targets["nginx " + page] = ("http://127.0.0.1:%d/%s" % (nginx, page), None)
        for engine in engines:
            site = sites[(engine, small)]
            targets["%s %s" % (engine, page)] = (site.url(address), site.cookie)

    rates = {name: [] for name in targets}
    latencies = {name: [] for name in targets}
    for round_number in range(1, ROUNDS + 1):
        say("round %d of %d" % (round_number, ROUNDS))
        for name, (url, cookie) in targets.items():
            rate, latency = wrk(url, cookie)
            rates[name].append(rate)
            latencies[name].append(latency)

    def ratio(a, b):
        return statistics.median(x / y for x, y in zip(rates[a], rates[b]))

    # One request at a time: page 1 at every size, the deep page at the largest.
    # The figures are timed in interleaved rounds, so that a moment of noise
    # on the shared machine falls on every figure alike, not on one size.
    say("timing one request at a time")
    timed = []  # ((engine, list, rows, page), site, address)
    for name, address, _, page_key in LISTS:
        for engine in engines:
            for rows in SIZES:
                timed.append(((engine, name, rows, 1), sites[(engine, rows)], address))
            timed.append(((engine, name, large, DEEP_PAGE), sites[(engine, large)],
                          deep_address(address, page_key, DEEP_PAGE)))
    medians = {key: [] for key, _, _ in timed}
    for _ in range(ROUNDS):
        for key, site, address in timed:
            medians[key].append(request_seconds(site, address))
    seconds = {key: statistics.median(values) for key, values in medians.items()}  # key -> seconds

    # Idle keep-alive connections, on a server started for them. Its memory
    # beside the first of them, which also pay what a fresh server spends
    # once (each I/O thread's malloc arena and stack), and what as many more
    # from another address add. Its rate and latency in rounds beside them
    # and without them, interleaved, so that neither side gets the warmer
    # server.
    say("%d idle keep-alive connections" % IDLE)
    idle_address = address_of("subjects")
    fresh = Site("sqlite", small, pg_port, share=base)
    fresh.start()
    url, cookie = fresh.url(idle_address), fresh.cookie
    rss_fresh = rss_kb(fresh.process)
    held = hold_idle(fresh.port, IDLE)
    time.sleep(1)
    rss_first = rss_kb(fresh.process)
    more = hold_idle(fresh.port, IDLE, "127.0.0.2")
    time.sleep(1)
    rss_more = rss_kb(fresh.process)
    for s in more:
        s.close()
    first_per_connection = (rss_first - rss_fresh) / IDLE
    per_connection = (rss_more - rss_first) / IDLE
    pairs = []  # ((rate, latency) beside the idle ones, without them)
    for round_number in range(3):
        measured = {}
        for beside in (True, False) if round_number % 2 == 0 else (False, True):
            if beside and held is None:
                held = hold_idle(fresh.port, IDLE)
                time.sleep(1)
            if not beside and held is not None:
                for s in held:
                    s.close()
                held = None
                time.sleep(1)
            measured[beside] = wrk(url, cookie)
        pairs.append((measured[True], measured[False]))
    for s in held or []:
        s.close()
    rate_change = statistics.median(b[0] / w[0] for b, w in pairs) - 1
    latency_change = statistics.median(b[1] / w[1] for b, w in pairs) - 1

    # What the static replies carry, and which replies go out compressed.
    _, static_head, _ = get(base.port, STATIC, {})
    etag, last_modified = static_head.get("etag"), static_head.get("last-modified")
    revalidated = get(base.port, STATIC, {"If-None-Match": etag})[0] if etag else None
    compressed = {}  # what -> (plain size, content encoding)
    for what, path, headers in (("static file " + LARGE_STATIC, LARGE_STATIC, {}),
                                ("page " + spread_address, spread_address, {"Cookie": base.cookie})):
        status, _, plain = get(base.port, path, headers)
        if status != 200:
            sys.exit("%s answered %d" % (path, status))
        _, head, _ = get(base.port, path, dict(headers, **{"Accept-Encoding": "gzip"}))
        compressed[what] = (len(plain), head.get("content-encoding", "none"))

    say("a collection run of 200 articles (bench/collection_run.sh)")
    collection, collection_out = collection_ratio()

    print("\nmedian req/s (median latency), %d rounds of %d s, %d rows:" % (ROUNDS, SECONDS, small))
    for name in targets:
        print("  %-40s %9.0f  (%.2f ms)" % (name, statistics.median(rates[name]), statistics.median(latencies[name])))
    print("\nmedian time of one request at a time (ms), the median of %d interleaved rounds of %d requests each:"
          % (ROUNDS, TIMINGS))
    for (engine, name, rows, page), value in seconds.items():
        print("  %-40s %9.2f" % ("%s %s %d rows page %d" % (engine, name, rows, page), 1000 * value))
    print("\nbeside %d idle connections: rate %+.1f %%, median latency %+.1f %% (%d interleaved rounds); server RSS "
          "%d KB fresh, %d KB beside them (%.2f KB each), %d KB beside %d more (%.2f KB each)"
          % (IDLE, 100 * rate_change, 100 * latency_change, len(pairs), rss_fresh, rss_first, first_per_connection,
             rss_more, IDLE, per_connection))
    print("\n" + collection_out.rstrip())

    goals = []  # (goal, figures, target, met)

    def goal(text, figures, target, met):
        goal_figures = ", ".join(figures) if isinstance(figures, list) else figures
        goals.append((text, goal_figures, target, met))

    def per_engine(value):
        return ["%s %.2f" % (engine, value(engine)) for engine in engines], [value(engine) for engine in engines]

    for name, _, _, _ in LISTS:
        figures, values = per_engine(lambda e: ratio("%s %s" % (e, name), "nginx " + name))
        goal("%s at %d rows / nginx (req/s)" % (name, small), figures, ">= 0.5", min(values) >= 0.5)
    for name, _, _, _ in LISTS:
        figures, values = per_engine(lambda e: seconds[(e, name, small, 1)] / seconds[(e, name, large, 1)])
        goal("%s page 1 at %d rows / at %d rows (speed)" % (name, large, small), figures, ">= 0.8", min(values) >= 0.8)
        figures, values = per_engine(lambda e: seconds[(e, name, large, 1)] / seconds[(e, name, large, DEEP_PAGE)])
        goal("%s page %d / page 1 at %d rows (speed)" % (name, DEEP_PAGE, large), figures, ">= 0.5",
             min(values) >= 0.5)
    for name, _, _, _ in LISTS:
        under_load = ratio("postgresql " + name, "sqlite " + name)
        one_at_a_time = seconds[("sqlite", name, large, 1)] / seconds[("postgresql", name, large, 1)]
        goal("postgresql / sqlite, %s page 1" % name,
             ["%d rows %.2f (req/s)" % (small, under_load), "%d rows %.2f (speed)" % (large, one_at_a_time)],
             ">= 0.7", min(under_load, one_at_a_time) >= 0.7)
    for page in ("sign-in", "static"):
        figures, values = per_engine(lambda e: ratio("%s %s" % (e, page), "nginx " + page))
        goal("%s / nginx (req/s)" % page, figures, ">= 0.7", min(values) >= 0.7)
    spread_ratio = ratio("sqlite %s %dw" % (spread, 2 * WORKERS), "sqlite " + spread)
    goal("%d workers / %d, sqlite %s (%d cores)" % (2 * WORKERS, WORKERS, spread, os.cpu_count()),
         "%.2f" % spread_ratio, ">= 1.6", spread_ratio >= 1.6)
    goal("rate beside %d idle keep-alive connections" % IDLE, "%+.1f %%" % (100 * rate_change), "under 5 %",
         abs(rate_change) < 0.05)
    goal("memory per idle connection (server RSS)",
         "%.2f KB (the first %d on a fresh server: %.2f KB)" % (per_connection, IDLE, first_per_connection), "under 1 KB",
         per_connection < 1)
    goal("collection run of 200 articles / plain fetches", "%.3f" % collection, ">= 0.2", collection >= 0.2)
    goal("static reply carries Last-Modified and ETag", "%s, %s" % (last_modified or "no Last-Modified",
                                                                   etag or "no ETag"), "both",
         bool(etag and last_modified))
    goal("static reply answers If-None-Match with 304", str(revalidated or "no ETag to send"), "304", revalidated == 304)
    for what, (size, encoding) in compressed.items():
        goal("gzip to a client that accepts it: " + what, "%d bytes, encoding %s" % (size, encoding), "gzip",
             encoding == "gzip")

    width = max(len(g[0]) for g in goals)
    figures_width = max(len(g[1]) for g in goals)
    print("\nsummary (figures noisy: one run on a shared machine)")
    print("  %-*s  %-*s  %-9s  %s" % (width, "goal", figures_width, "figure(s)", "target", "met"))
    for text, figures, target, met in goals:
        print("  %-*s  %-*s  %-9s  %s" % (width, text, figures_width, figures, target, "met" if met else "NOT MET"))


def stop_all():
    for name, process in reversed(children):
        if process.poll() is None:
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                process.kill()
    data = os.path.join(work, "pg")
    if os.path.exists(os.path.join(data, "postmaster.pid")):
        bin_dir = os.path.dirname(sorted(
            p for p in (os.path.join("/usr/lib/postgresql", v, "bin/pg_ctl") for v in os.listdir("/usr/lib/postgresql"))
            if os.path.exists(p))[-1])
        subprocess.run(as_postgres([os.path.join(bin_dir, "pg_ctl"), "-D", data, "-m", "immediate", "-w", "stop"]),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=work)
    if os.environ.get("BENCH_KEEP") != "1":
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    try:
        main()
    finally:
        stop_all()
