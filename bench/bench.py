"""The benchmark's driver; bench/run builds the program and starts it."""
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
CONNECTIONS = int(os.environ.get("BENCH_CONNECTIONS", "64"))
IDLE = int(os.environ.get("BENCH_IDLE", "1000"))
DEEP_PAGE = 5000


def numbers(engine, first, last):
    """The whole numbers first..last as rows of a column i."""
    if engine == "sqlite":
        return ("(WITH RECURSIVE s(i) AS (SELECT %d UNION ALL SELECT i + 1 FROM s WHERE i < %d) SELECT i FROM s) AS n"
                % (first, last))
    return "generate_series(%d, %d) AS n(i)" % (first, last)


def seed_dictionary(engine, first, last):
    """Subjects, the dictionary's plainest kind: one row each."""
    return "INSERT INTO j_addr (j_km) SELECT 'subject ' || i FROM " + numbers(engine, first, last)


def seed_members(engine, first, last):
    """Teachers and students, half each, as registration leaves them."""
    return ("INSERT INTO j_user (j_f_s, j_name, j_namezhen, sex, school, chenshi, addr, shenfen, writer, dateandtime, "
            "tj, rz, dldelet, zj) SELECT 1 + i % 2, 'user' || i, '会员' || i, i % 2, '第一中学', '苏州', '园区', "
            "'在校大学生', '80', '2024-03-05 14:20:00', i % 3, i % 5, 'open', i % 100 FROM " +
            numbers(engine, first, last))


# One line a list page: its name, the address of its first page, and what
# seeds its table with the rows numbered first to last.
LISTS = [
    ("dictionary", "/vemo/admin_denglu/admin_ctiy.asp?action=km", seed_dictionary),
    ("teachers", "/vemo/admin_denglu/zcls.asp", seed_members),
]

SIGN_IN = "/vemo/admin_denglu/login.asp"
STATIC = "/inc/showpage.js"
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
    subprocess.run(["psql", "-q", "-v", "ON_ERROR_STOP=1", "-h", "127.0.0.1", "-p", str(port), "-U", "postgres",
                    "-d", database, "-c", sql], check=True, stdout=subprocess.DEVNULL)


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
        for first, last in batches:
            psql(port, database, seed(engine, first, last))
        psql(port, database, "VACUUM ANALYZE")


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
            for name, _, seed in LISTS:
                started = time.time()
                seed_rows(engine, target, seed, rows)
                say("seeded %s with %d rows on %s in %.0f s" % (name, rows, engine, time.time() - started))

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


def hold_idle(port, count):
    """Opens keep-alive connections that each asked once and now stay idle."""
    held = []
    for _ in range(count):
        s = socket.create_connection(("127.0.0.1", port))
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


def main():
    engines = ["sqlite", "postgresql"]
    say("work folder %s; %d cores; sizes %s; %d rounds of %d s, wrk -t4 -c%d, %d page workers"
        % (work, os.cpu_count(), SIZES, ROUNDS, SECONDS, CONNECTIONS, WORKERS))
    _, _, pg_port = start_postgres()
    sites = {(e, n): Site(e, n, pg_port) for e in engines for n in SIZES}
    small, large = SIZES[0], SIZES[-1]
    wide = Site("sqlite", small, pg_port, workers=2 * WORKERS, share=sites[("sqlite", small)])
    for site in list(sites.values()) + [wide]:
        site.start()

    # The exact bytes lanteva answers, for nginx to serve.
    os.makedirs(os.path.join(work, "nginx"))
    base = sites[("sqlite", small)]
    saved = {}
    for name, address, _ in LISTS:
        saved[name] = fetch(base.url(address), base.cookie, name)
    saved["sign-in"] = fetch(base.url(SIGN_IN), base.cookie, "sign-in")
    saved["static"] = fetch(base.url(STATIC), base.cookie, "static")
    nginx = start_nginx(saved)

    targets = {}  # name -> (url, cookie)
    for name, address, _ in LISTS:
        targets["nginx " + name] = ("http://127.0.0.1:%d/%s" % (nginx, name), None)
        for (engine, rows), site in sites.items():
            targets["%s %s %d p1" % (engine, name, rows)] = (site.url(address), site.cookie)
            if rows == large:
                deep = address + ("&" if "?" in address else "?") + "page=%d" % DEEP_PAGE
                targets["%s %s %d p%d" % (engine, name, rows, DEEP_PAGE)] = (site.url(deep), site.cookie)
        targets["sqlite %s %d p1 %dw" % (name, small, 2 * WORKERS)] = (wide.url(address), wide.cookie)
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

    print("\nmedian req/s (median latency), %d rounds:" % ROUNDS)
    for name in targets:
        print("  %-40s %9.0f  (%.2f ms)" % (name, statistics.median(rates[name]), statistics.median(latencies[name])))

    print("\ngoal ratios (median of the per-round ratios):")

    def show(label, value, goal):
        print("  %-58s %6.3f   goal >= %s  %s" % (label, value, goal, "ok" if value >= goal else "MISSED"))

    for name, _, _ in LISTS:
        for engine in engines:
            show("%s %s at %d rows / nginx" % (engine, name, small), ratio("%s %s %d p1" % (engine, name, small), "nginx " + name), 0.5)
    for page in ("sign-in", "static"):
        for engine in engines:
            show("%s %s / nginx" % (engine, page), ratio("%s %s" % (engine, page), "nginx " + page), 0.7)
    for name, _, _ in LISTS:
        for engine in engines:
            show("%s %s page 1 at %d rows / at %d rows" % (engine, name, large, small),
                 ratio("%s %s %d p1" % (engine, name, large), "%s %s %d p1" % (engine, name, small)), 0.8)
            show("%s %s page %d / page 1 at %d rows" % (engine, name, DEEP_PAGE, large),
                 ratio("%s %s %d p%d" % (engine, name, large, DEEP_PAGE), "%s %s %d p1" % (engine, name, large)), 0.5)
        for rows in SIZES:
            show("postgresql / sqlite, %s page 1 at %d rows" % (name, rows),
                 ratio("postgresql %s %d p1" % (name, rows), "sqlite %s %d p1" % (name, rows)), 0.7)
        show("%d workers / %d workers, sqlite %s at %d rows (%d cores)" % (2 * WORKERS, WORKERS, name, small, os.cpu_count()),
             ratio("sqlite %s %d p1 %dw" % (name, small, 2 * WORKERS), "sqlite %s %d p1" % (name, small)), 1.6)

    # Idle keep-alive connections, on a server started for them: its memory
    # before and beside them, and its rate and latency beside them and after.
    name, address, _ = LISTS[0]
    fresh = Site("sqlite", small, pg_port, share=base)
    fresh.start()
    url, cookie = fresh.url(address), fresh.cookie
    rss_before = rss_kb(fresh.process)
    held = hold_idle(fresh.port, IDLE)
    time.sleep(1)
    rss_held = rss_kb(fresh.process)
    during = [wrk(url, cookie) for _ in range(3)]
    for s in held:
        s.close()
    time.sleep(1)
    after = [wrk(url, cookie) for _ in range(3)]
    rate_change = statistics.median(r for r, _ in during) / statistics.median(r for r, _ in after) - 1
    latency_change = statistics.median(l for _, l in during) / statistics.median(l for _, l in after) - 1
    per_connection = (rss_held - rss_before) / IDLE
    print("  %-58s %+6.1f %%  goal within 5 %%  %s" % ("rate beside %d idle keep-alive connections" % IDLE,
          100 * rate_change, "ok" if abs(rate_change) <= 0.05 else "MISSED"))
    print("  %-58s %+6.1f %%  goal within 5 %%  %s" % ("median latency beside them", 100 * latency_change,
          "ok" if abs(latency_change) <= 0.05 else "MISSED"))
    print("  %-58s %6.2f KB  goal <= 3 KB  %s" % ("memory per idle connection (server RSS)", per_connection,
          "ok" if per_connection <= 3 else "MISSED"))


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
