"""Follows a collection run's chain as a browser does: one kept-alive
connection, each page's last timed script or refresh address requested as
soon as the page has ended (the delays not waited).

Usage: follow_chain.py ORIGIN PATH FIRST_QUERY COOKIE_JAR MAX_PAGES
Prints the number of pages requested and the seconds from the first
request to the last answer (the interpreter's own start is not the run's);
on a page that names no next address, its end goes to stderr and the exit
code is 1.
"""
import http.client
import re
import sys
import time
import urllib.parse

NEXT = re.compile(r"(?:[Rr]e[Ff]resh\(\)\{window\.location\.href='\?|url='\?)([^']*)")


def session_cookie(jar):
    """The cookies of a curl cookie jar as one Cookie header."""
    pairs = []
    with open(jar) as lines:
        for line in lines:
            if line.startswith("#HttpOnly_"):
                line = line[len("#HttpOnly_"):]
            elif line.startswith("#") or not line.strip():
                continue
            fields = line.rstrip("\n").split("\t")
            if len(fields) == 7:
                pairs.append(fields[5] + "=" + fields[6])
    return "; ".join(pairs)


def main():
    origin, path, query, jar, max_pages = sys.argv[1:6]
    address = urllib.parse.urlsplit(origin)
    connection = http.client.HTTPConnection(address.hostname, address.port)
    headers = {"Cookie": session_cookie(jar)}
    pages = 0
    started = time.monotonic()
    while pages < int(max_pages):
        connection.request("GET", path + "?" + query, headers=headers)
        page = connection.getresponse().read().decode("gbk", errors="replace")
        pages += 1
        if query.startswith("action=yes"):
            break
        found = NEXT.findall(page)
        if not found:
            sys.stderr.write("error: the run stopped after %d pages:\n%s\n" % (pages, "\n".join(page.splitlines()[-5:])))
            sys.exit(1)
        query = found[-1]
    print(pages, "%.4f" % (time.monotonic() - started))


main()
