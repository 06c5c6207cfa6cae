#!/usr/bin/env python3
"""Records the full replies of a walk through every page, so that a change
meant to keep the pages' bytes can be checked: record with the program built
before and after the change, then `diff -r BEFORE AFTER`.

    scripts/replies.py BINARY OUT [--postgres postgresql://postgres@127.0.0.1:PORT/postgres]

It makes a new site (a SQLite file, or a new database on the PostgreSQL
server given), seeds rows in every table, signs in as staff and as an agent,
and walks the pages breadth first: every link inside the back office, and
every form sent once with the values it shows. The walk's order depends only
on the replies, so two builds that answer alike walk alike. Each reply is a
file in OUT/staff or OUT/agent named by its request: the request, the status, the headers that do not change from
run to run, and the body, with today's date and the time of day replaced."""
import argparse
import datetime
import hashlib
import html.parser
import http.client
import os
import re
import shutil
import socket
import sqlite3
import subprocess
import sys
import tempfile
import time
import urllib.parse

STAFF, AGENT, PASSWORD = "boss", "agent1", "recorded password 1"
MOST_REQUESTS = 1500
MOST_ADDRESSES_A_PAGE = 25  # distinct queries of one page: page numbers and ids, not all of them
SKIPPED = re.compile(r"logout\.asp|uploadfile\.asp|upload_1\.asp", re.I)
VOLATILE_HEADERS = {"date", "set-cookie", "etag", "last-modified", "content-length", "keep-alive", "connection"}


def seed_statements():
    """Rows of every table; literals both engines read alike."""
    rows = []

    def update(table, where, columns, values):
        assignments = ", ".join("%s = %s" % (c, literal(v)) for c, v in zip(columns, values))
        rows.append("UPDATE %s SET %s WHERE %s" % (table, assignments, where))

    def insert(table, columns, values):
        names = ", ".join(columns)
        for row in values:
            rows.append("INSERT INTO %s (%s) VALUES (%s)" % (table, names, ", ".join(literal(v) for v in row)))

    # The schema made the settings row; it gets its values.
    update("j_web", "sysid = 1", ["webname", "webtitle", "webption", "webwords", "weblink", "webmail", "webtel", "webqq",
                     "websj", "webicp", "webmyurl", "webkey", "websefei", "websufei", "webxb", "webvip", "websuvip",
                     "webtgzj", "webtgds", "webxiaofei", "webxhzx", "webpina", "webpinb", "webgq", "webdlyuf",
                     "webbl"],
           ["家教网", "家教网 首页", "<b>说明</b>", "家教,辅导", "http://jj.example/", "a@jj.example", "0512-1",
             "1001", "9:00-18:00", "苏ICP备1号", "http://jj.example/", "key", "10", "20", "30", "40", "50", "60",
             "70", "80", "90", "1", "2", "3", "100", "0.5"])
    insert("j_web", ["sysid", "webdlid", "webdlurl", "webdlshi", "webdlqy", "webdlsheng"],
           [[0, "2", "sz", "苏州", "园区", "江苏"]])
    insert("j_admin", ["juser", "pass", "dj", "lmid", "NewsSL", "adname"],
           [["reviewer", "0", "2", "1,2", 0, "审核员"], ["clerk", "0", "3", "1", 5, "录入员"]])
    agent_columns = ["juser", "pass", "dj", "adname", "adsheng", "adqdl", "adqy", "addz", "admobile", "adtel",
                     "adzhj", "admsn", "adqq", "admail", "adje", "addlkey", "adtimea", "adtimeb", "adtime"]
    insert("j_admin", agent_columns,
           [["agent2", "0", "yes", "南京代理", "江苏", "南京", "鼓楼", "中山路2号", "13900000001", "025-3", "李四",
             "msn3", "2003", "c@jj.example", 0, 0, None, None, None]])
    insert("j_addr", ["j_sheng", "j_chenshi"], [["江苏", "苏州"], ["江苏", "南京"], ["浙江", "杭州"]])
    insert("j_addr", ["j_chenshi", "j_addr"], [["苏州", "园区"], ["苏州", "吴中"], ["南京", "鼓楼"]])
    insert("j_addr", ["j_chenshi", "j_school"], [["苏州", "苏州大学"], ["南京", "南京大学"]])
    for column, values in [("j_shenfen", ["在校大学生", "在职教师"]), ("j_km", ["数学", "英语", "物理<b>"]),
                           ("j_nj", ["初一", "高三"]), ("j_guoji", ["中国"]), ("j_zzmm", ["团员"]),
                           ("j_kuochen", ["一对一"]), ("j_nomey", ["50元"]), ("j_waiyutc", ["英语六级"])]:
        insert("j_addr", [column], [[v] for v in values])

    members = []
    for i in range(1, 46):
        members.append([1 + i % 2, "user%d" % i, "0", "会员%d" % i, "2024-03-%02d 14:20:00" % (1 + i % 28),
                        "closeuser" if i % 7 == 0 else "open", i % 3, i % 2, 0, i * 1.5, "一级", i, i % 2, 0,
                        "/vemo/uppic/p%d.jpg" % i if i % 4 == 0 else "",
                        "/vemo/jlpic/l%d.jpg" % i if i % 5 == 0 else "", "苏州", "园区", i % 2, "1990-01-01",
                        "在校大学生", "苏州大学", "80", "0512-%d" % i, "139%d" % i, "u%d@jj.example" % i, str(i),
                        "数学<i>%d" % i, "初一", "\r\n要求\r\n第二行" if i % 3 == 0 else "要求"])
    insert("j_user", ["j_f_s", "j_name", "j_password", "j_namezhen", "dateandtime", "dldelet", "tj", "rz", "zt",
                      "zj", "jiebi", "userds", "vip", "yush", "pic", "jl", "chenshi", "addr", "sex", "birthday",
                      "shenfen", "school", "writer", "tel", "mobile", "email", "qq", "techang", "student_nj",
                      "student_yaoqiu"], members)
    insert("j_xiaofei", ["j_te_id", "j_st_id", '"use"', "zong", "leibie", "reason", "xf", "use_time"],
           [[str(1 + 2 * (i % 5)) if i % 2 else None, None if i % 2 else str(2 + 2 * (i % 5)), i * 0.1, i * 2.5,
             1 + i % 2, 1, "充值%d" % i, "2024-04-%02d 10:00:00" % (1 + i % 28)] for i in range(1, 31)])
    insert("j_xiaoban", ["titel", "kuojs", "teid", "j_name", "namezhen", "teshenfen", "jiebi", "rensh", "feiyong",
                         "kuocheng", "diqu", "dixiang", "shtime", "j_tel", "j_qq", "jaddr", "xianlu", "hitsbn",
                         "ftime", "yuxtime", "xz_open"],
           [["小班%d" % i, "介绍\r\n<b>%d</b>" % i, 1, "user1", "会员1", "在校大学生", "一级", "5", "100", "数学",
             "苏州", "园区", "周六", "0512", "1001", "人民路", "1路", i, "2024-05-%02d 09:00:00" % i,
             "2024-06-01 09:00:00", i % 2] for i in range(1, 26)])
    insert("j_zx", ["title", "content", "name", "j_id", "lb", "tel", "email", "ip", "addtime", "x_open"],
           [["咨询%d" % i, "\r\n内容<%d>" % i, "访客%d" % i, i, "1", "0512", "z@jj.example", "10.0.0.%d" % i,
             "2024-05-%02d 11:00:00" % i, i % 2] for i in range(1, 26)])
    insert("j_zxh", ["zx_id", "zt_id", "z_content", "z_namezhen", "z_open", "z_htime"],
           [[str(1 + i % 5), 1 + i % 5, "回复%d" % i, "会员%d" % i, i % 2, "2024-05-%02d 12:00:00" % i]
            for i in range(1, 26)])
    insert("j_mail", ["teacher_from", "student_receive", "student_from", "teacher_receive", "agree", "sendtime",
                      "chshi", "chqy"],
           [[1, 2, 0, 0, i % 3, "2024-05-%02d 13:00:00" % i, "苏州", "园区"] for i in range(1, 26)])
    insert("j_liuyan", ["j_id", "lname", "liuyan", "email", "lip", "ltime"],
           [[i, "留言人%d" % i, "留言<%d>" % i, "l@jj.example", "10.0.0.1", "2024-05-%02d 14:00:00" % i]
            for i in range(1, 26)])
    insert("j_pmoney", ["dlid", "sheng", "ctiy", "addr", "money", "jc", "qiangshi", "rq"],
           [["2", "江苏", "苏州", "园区", 100 + i, "1" if i % 2 else "2", "现金", "2024-06-%02d 10:00:00" % i]
            for i in range(1, 26)])
    insert("j_tian", ["dl_id", "tianye", "xianjin", "kaihuhang", "zhanghao", "tian", "tiantime"],
           [[2, 500, 50 + i, "工商银行", "6222%d" % i, "no" if i % 2 else "yes", "2024-06-%02d 11:00:00" % i]
            for i in range(1, 6)])
    insert("j_pmonjc", ["qxkey", "moneyj", "moneyc", "dtime", "qxtime"],
           [["2", 10.5 * i, 2.25 * i, "2024-06-%02d 12:00:00" % i, "2024-06-%02d 12:00:00" % i] for i in range(1, 6)])
    insert("j_psort", ["sort_name", "csort_name", "sort"],
           [["教材", "", "1"], ["文具", "", "2"], ["教材", "初中", "1"], ["教材", "高中", "2"],
            ["文具", "笔", "1"]])
    insert("j_product", ["product_name", "stj", "ytj", "etj", "cx", "sprice", "price", "vprice", "cprice", "info",
                         "dgsm", "cinfo", "bzhuang", "company", "brand", "pic", "sort_name", "csort_name", "sheng",
                         "chenshi", "chqy", "dlid", "day", "buys"],
           [["商品%d" % i, i % 2, i % 3 % 2, 0, i % 2, "10", "%d" % (20 + i), "18", "15", "\r\n说明&lt;%d&gt;" % i,
             "订购", "详情", "盒装", "出版社", "品牌", "p%d.jpg" % i if i % 3 else "", "教材", "初中",
             "admin" if i % 4 else "江苏", "admin" if i % 4 else "苏州", "admin" if i % 4 else "园区",
             "admin" if i % 4 else "2", "2024-07-%02d 08:00:00" % (1 + i % 28), i] for i in range(1, 31)])
    insert("j_pvote", ["content", "user_id", "downid"],
           [["评论%d<i>" % i, "user%d" % i, 1 + i % 5] for i in range(1, 26)])
    insert("j_pmessage", ["subject", "msg", "idate", "user_id", "to_user", "order_number", "ifview", "ifre"],
           [["消息%d" % i, "内容%d" % i, "2024-07-%02d 09:00:00" % i, "user%d" % i, "admin", "N%04d" % (i % 7),
             i % 2, 0] for i in range(1, 26)])
    insert("j_porders", ["order_number", "user_id", "dlid", "product_name", "basket_count", "price", "summoney",
                         "to_adds", "to_name", "paymenttype", "sendtype", "other", "tel", "qq", "email", "mobile",
                         "order_time", "order_zf", "order_zt", "order_cw", "product_qn", "errmsg", "dianqn",
                         "dianun"],
           [["N%04d" % (i % 7), str(1 + i % 9), "admin" if i % 3 else "2", "商品%d" % i, 1 + i % 3, 20.5, 20.5 * (1 + i % 3),
             "地址%d" % i, "收货人%d" % i, "支付宝", "快递", "备注", "0512", "1001", "o@jj.example", "139",
             "2024-07-%02d 10:00:00" % (1 + i % 28), i % 2, i % 3 % 2, 0, 0, "", "", ""] for i in range(1, 31)])
    insert("j_pordercha", ["order_number", "userid", "jinger"],
           [["N%04d" % i, 1 + i, 41.0] for i in range(0, 7)])
    insert("j_lm", ["lm", "lm2", "lm3", "lmid"],
           [["新闻", None, None, "0"], [None, "本地新闻", None, "1"], [None, None, "苏州新闻", "2"],
            ["教育", None, None, "0"]])
    insert("j_new", ["adduser", "lm", "lm2", "lm3", "title", "content", "LaiYuan", "hit", "sh", "ontop", "time"],
           [["boss" if i % 2 else "clerk", 1, 2, 3, "文章%d" % i, "<p>正文%d</p>" % i, "本站", i, 1, 0,
             "2024-08-%02d 10:00:00" % i] for i in range(1, 11)])
    # The remote site is a closed port: a run that fetches fails at once.
    insert("J_NC_NewsItem", ["ItemName", "SiteUrl", "ChannelID", "ClassID", "StopItem", "Encoding", "IsDown",
                             "PathForm", "IsNowTime", "AllHits", "RemoveCode", "RemoteListUrl", "PaginalList",
                             "IsPagination", "startid", "lastid", "FindListCode", "FindInfoCode", "IsNextPage",
                             "NamedDemourl", "strReplace", "stopGather", "RepeatDeal", "MaxPicSize", "AllowPicExt",
                             "setInterval", "UpDir", "lastime"],
           [["项目%d" % i, "http://127.0.0.1:9/", 1, 2, i % 2, "GB2312", 0, 0, 1, 0, "1|2",
             "http://127.0.0.1:9/list.htm", "", 0, 1, 2, "<ul>$$$</ul>", "<title>$$$</title>", 0,
             "http://127.0.0.1:9/a.htm", "", 0, 1, 100, "jpg|gif", 1, "/vemo/NewsUpload/",
             "2024-08-%02d 10:00:00" % i] for i in range(1, 4)])
    return rows


def literal(value):
    if value is None:
        return "NULL"
    if isinstance(value, (int, float)):
        return repr(value)
    return "'" + value.replace("'", "''") + "'"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class LinkReader(html.parser.HTMLParser):
    """Links and forms of a page, in document order."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.links, self.forms, self.form, self.select, self.textarea = [], [], None, None, None

    def handle_starttag(self, tag, attrs):
        a = {k.lower(): (v or "") for k, v in attrs}
        if tag == "a" and a.get("href"):
            self.links.append(a["href"])
        elif tag == "form":
            self.form = {"action": a.get("action", ""), "method": a.get("method", "get").lower(),
                         "multipart": "multipart" in a.get("enctype", "").lower(), "fields": [], "submit": None}
            self.forms.append(self.form)
        elif self.form is None:
            return
        elif tag == "input":
            kind, name = a.get("type", "text").lower(), a.get("name")
            if not name:
                return
            if kind in ("submit", "image", "button"):
                if kind != "button" and self.form["submit"] is None:
                    self.form["submit"] = (name, a.get("value", ""))
            elif kind in ("checkbox", "radio"):
                if "checked" in a:
                    self.form["fields"].append((name, a.get("value", "on")))
            elif kind != "file":
                self.form["fields"].append((name, a.get("value", "")))
        elif tag == "select":
            self.select = [a.get("name"), None, None]
        elif tag == "option" and self.select is not None:
            value = a.get("value")
            if self.select[2] is None:
                self.select[2] = value
            if "selected" in a:
                self.select[1] = value
        elif tag == "textarea":
            self.textarea = [a.get("name"), ""]

    def handle_data(self, data):
        if self.textarea is not None:
            self.textarea[1] += data

    def handle_endtag(self, tag):
        if tag == "select" and self.select is not None:
            name, chosen, first = self.select
            if name and self.form is not None:
                self.form["fields"].append((name, chosen if chosen is not None else (first or "")))
            self.select = None
        elif tag == "textarea" and self.textarea is not None:
            if self.textarea[0] and self.form is not None:
                text = self.textarea[1]
                # A browser drops one line break after the opening tag.
                text = text[2:] if text.startswith("\r\n") else text[1:] if text.startswith("\n") else text
                self.form["fields"].append((self.textarea[0], text))
            self.textarea = None
        elif tag == "form":
            self.form = None


def file_name(method, path, body):
    """A name that says the request, the same in every recording."""
    request = "%s %s %s" % (method, path, body or "")
    readable = re.sub(r"[^A-Za-z0-9._=-]+", "_", request)[:120]
    return "%s-%s" % (readable, hashlib.sha1(request.encode("utf-8", "surrogateescape")).hexdigest()[:10])


def gbk_quote(text):
    return urllib.parse.quote(text.encode("gb18030"), safe="/?&=%:;,+@!*'()~.-_")


class Walk:
    def __init__(self, port, out):
        self.port, self.out, self.count = port, out, 0
        self.cookies = {}
        self.seen, self.per_page = set(), {}
        self.queue = []
        today = datetime.date.today()
        self.today = re.compile(r"%d-0?%d-0?%d( \d{1,2}:\d{2}:\d{2})?|%d/%d/%d( \d{1,2}:\d{2}:\d{2})?"
                                % (today.year, today.month, today.day, today.year, today.month, today.day))
        self.clock = re.compile(r"\b\d{1,2}:\d{2}:\d{2}\b")

    def request(self, method, path, body=None, record=True):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=120)
        headers = {"Host": "127.0.0.1:%d" % self.port, "Sec-Fetch-Site": "same-origin"}
        if self.cookies:
            headers["Cookie"] = "; ".join("%s=%s" % kv for kv in sorted(self.cookies.items()))
        if body is not None:
            headers["Content-Type"] = "application/x-www-form-urlencoded"
            headers["Origin"] = "http://127.0.0.1:%d" % self.port
        connection.request(method, path, body=body, headers=headers)
        reply = connection.getresponse()
        data = reply.read()
        for name, value in reply.getheaders():
            if name.lower() == "set-cookie":
                key, _, rest = value.partition("=")
                self.cookies[key.strip()] = rest.split(";")[0]
        connection.close()
        if record:
            self.save(method, path, body, reply, data)
        return reply, data

    def save(self, method, path, body, reply, data):
        self.count += 1
        kept = sorted((k.lower(), v) for k, v in reply.getheaders() if k.lower() not in VOLATILE_HEADERS)
        head = "%s %s\n%s\n%d\n%s\n\n" % (method, path, body or "", reply.status,
                                          "\n".join("%s: %s" % kv for kv in kept))
        text = data.decode("gb18030", errors="surrogateescape")
        text = self.clock.sub("H:MM:SS", self.today.sub("TODAY", text))
        with open(os.path.join(self.out, file_name(method, path, body)), "wb") as f:
            f.write(head.encode("utf-8", errors="surrogateescape"))
            f.write(text.encode("gb18030", errors="surrogateescape"))

    def sign_in(self, address, name):
        self.request("POST", address, urllib.parse.urlencode({"username": name, "password": PASSWORD}))

    def enqueue(self, method, path, body=None):
        key = (method, path, body)
        page = urllib.parse.urlsplit(path).path.lower()
        if key in self.seen or SKIPPED.search(page) or not page.startswith("/vemo/"):
            return
        if self.per_page.get((method, page), 0) >= MOST_ADDRESSES_A_PAGE:
            return
        self.per_page[(method, page)] = self.per_page.get((method, page), 0) + 1
        self.seen.add(key)
        self.queue.append(key)

    def follow(self, base, data):
        reader = LinkReader()
        try:
            reader.feed(data.decode("gb18030", errors="replace"))
        except Exception:
            return
        for link in reader.links:
            if link.startswith(("javascript:", "#", "mailto:")):
                continue
            target = urllib.parse.urlsplit(urllib.parse.urljoin(base, gbk_quote(link)))
            if target.netloc not in ("", "127.0.0.1:%d" % self.port):
                continue
            self.enqueue("GET", target.path + ("?" + target.query if target.query else ""))
        for form in reader.forms:
            if form["multipart"]:
                continue
            fields = list(form["fields"]) + ([form["submit"]] if form["submit"] else [])
            encoded = "&".join(gbk_quote(k).replace("&", "%26").replace("=", "%3D") + "=" +
                               gbk_quote(v).replace("&", "%26").replace("=", "%3D").replace("+", "%2B")
                               for k, v in fields)
            target = urllib.parse.urlsplit(urllib.parse.urljoin(base, gbk_quote(form["action"])))
            path = target.path + ("?" + target.query if target.query else "")
            if form["method"] == "post":
                self.enqueue("POST", path, encoded)
            else:
                self.enqueue("GET", target.path + "?" + encoded)

    def run(self, starts):
        for start in starts:
            self.enqueue("GET", start)
        while self.queue and self.count < MOST_REQUESTS:
            method, path, body = self.queue.pop(0)
            reply, data = self.request(method, path, body)
            location = reply.getheader("Location")
            if location and location.startswith("/vemo/"):
                self.enqueue("GET", location)
            if "html" in (reply.getheader("Content-Type") or ""):
                self.follow(path, data)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("binary")
    parser.add_argument("out")
    parser.add_argument("--postgres", help="a PostgreSQL server's URI; a new database is made on it")
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    if os.path.exists(args.out):
        sys.exit("%s exists: give a new folder" % args.out)
    os.makedirs(args.out)
    work = tempfile.mkdtemp(prefix="lanteva-replies.")
    database, server = None, None
    try:
        if args.postgres:
            database = "replies_%d" % os.getpid()
            subprocess.run(["psql", "-q", "-v", "ON_ERROR_STOP=1", args.postgres, "-c", "CREATE DATABASE " + database],
                           check=True)
            db = urllib.parse.urlunsplit(urllib.parse.urlsplit(args.postgres)._replace(path="/" + database))
        else:
            db = "sqlite:" + os.path.join(work, "lanteva.db")
        flags = ["--data", work, "--db", db]
        subprocess.run([binary] + flags + ["migrate"], check=True, stdout=subprocess.DEVNULL)
        subprocess.run([binary] + flags + ["create-admin", STAFF], input=PASSWORD + "\n", text=True, check=True,
                       stdout=subprocess.DEVNULL)
        statements = seed_statements()
        if args.postgres:
            subprocess.run(["psql", "-q", "-v", "ON_ERROR_STOP=1", db], input=";\n".join(statements) + ";\n",
                           text=True, check=True, stdout=subprocess.DEVNULL)
        else:
            connection = sqlite3.connect(db[len("sqlite:"):])
            for statement in statements:
                connection.execute(statement)
            connection.commit()
            connection.close()
        # The agent signs in with the staff password's digest, made by the program itself.
        add_agent(binary, flags, db, args.postgres)
        port = free_port()
        log = open(os.path.join(work, "serve.log"), "w")
        server = subprocess.Popen([binary] + flags + ["--listen", "127.0.0.1:%d" % port, "serve"], stdout=log,
                                  stderr=log)
        for _ in range(300):
            try:
                socket.create_connection(("127.0.0.1", port), timeout=0.2).close()
                break
            except OSError:
                time.sleep(0.1)
        staff = Walk(port, os.path.join(args.out, "staff"))
        agent = Walk(port, os.path.join(args.out, "agent"))
        os.makedirs(staff.out)
        os.makedirs(agent.out)
        # The agent first: the staff walk follows the links that delete agents.
        agent.sign_in("/vemo/fzdl/inddl.asp?id=0", AGENT)
        # The walks start from the pages, not the menus, so that a change of
        # a menu does not change the walk; the menus are recorded last.
        agent.run(["/vemo/fzdl/shdl.asp", "/vemo/fzdl/yuyuedl.asp", "/vemo/fzdl/addproduct.asp"])
        agent.request("GET", "/vemo/fzdl/menu.asp")
        staff.sign_in("/vemo/admin_denglu/login.asp", STAFF)
        staff.run(routes(binary))
        staff.request("GET", "/vemo/admin_denglu/menu.asp")
        print("recorded %d staff and %d agent replies in %s" % (staff.count, agent.count, args.out))
    finally:
        if server:
            server.terminate()
            server.wait()
        if database:
            subprocess.run(["psql", "-q", args.postgres, "-c", "DROP DATABASE IF EXISTS " + database])
        shutil.rmtree(work, ignore_errors=True)


def add_agent(binary, flags, db, postgres):
    """An agent whose password is PASSWORD: the staff row's digest, copied."""
    statement = ("INSERT INTO j_admin (juser, pass, dj, adname, adsheng, adqdl, adqy, adje, addlkey, adtimea, "
                 "adtimeb, adtime) SELECT '%s', pass, 'yes', '苏州代理', '江苏', '苏州', '园区', 500, 1, "
                 "'2024-01-01 00:00:00', '2025-01-01 00:00:00', '2024-01-02 08:00:00' FROM j_admin WHERE juser = '%s'"
                 % (AGENT, STAFF))
    if postgres:
        subprocess.run(["psql", "-q", "-v", "ON_ERROR_STOP=1", db, "-c", statement], check=True,
                       stdout=subprocess.DEVNULL)
    else:
        connection = sqlite3.connect(db[len("sqlite:"):])
        connection.execute(statement)
        connection.commit()
        connection.close()


def routes(binary):
    """Every staff page of the program, from its own list of routes."""
    here = os.path.dirname(os.path.abspath(__file__))
    found = []
    for folder, _, files in os.walk(os.path.join(here, "..", "src")):
        for name in sorted(files):
            if name.startswith("register_") and name.endswith(".cpp"):
                with open(os.path.join(folder, name), encoding="utf-8") as f:
                    found += re.findall(r'r\.page\("(/vemo/admin_denglu/[^"]+)"', f.read())
    return sorted(set(found))


if __name__ == "__main__":
    main()
