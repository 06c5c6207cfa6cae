// The list pager that the server's ShowListPage call draws in the browser:
// the totals, then first, previous, a window of page numbers, next and last.
// Links are "?page=N" followed by the list's further keys (strLink, empty or
// beginning with "&"), relative to the current page.
// ASCII only: a browser reads a script in the encoding of the page that
// loads it, and the pages are GBK.

function ShowListPage(currentPage, Pcount, totalrec, PageNum, strLink, ListName) {
  document.write(listPagerMarkup(currentPage, Pcount, totalrec, PageNum, strLink, ListName));
}

function listPagerMarkup(currentPage, Pcount, totalrec, PageNum, strLink, ListName) {
  var page = wholeNumber(currentPage);
  var pages = wholeNumber(Pcount);
  var keys = strLink == null ? "" : String(strLink);
  var name = ListName == null ? "" : String(ListName);

  function link(target, caption) {
    return '<a href="' + pagerEscape("?page=" + target + keys) + '">' + caption + "</a>";
  }
  function step(linked, target, caption) {
    return linked ? link(target, caption) : '<font color="#808080">' + caption + "</font>";
  }

  var html = "\u5171<b>" + wholeNumber(totalrec) + "</b>\u6761" + pagerEscape(name) +
             " \u6bcf\u9875<b>" + wholeNumber(PageNum) + "</b>\u6761 \u9875\u6b21<b>" + page + "/" + pages + "</b>\u9875 ";
  html += step(page > 1, 1, "\u9996\u9875") + " " + step(page > 1, page - 1, "\u4e0a\u4e00\u9875") + " ";
  // Eleven numbers at most, starting five before the current page.
  var first = Math.max(page - 5, 1);
  for (var n = first; n <= pages && n < first + 11; n++) {
    html += (n === page ? "[" + n + "]" : "[" + link(n, String(n)) + "]") + " ";
  }
  html += step(page < pages, page + 1, "\u4e0b\u4e00\u9875") + " " + step(page < pages, pages, "\u5c3e\u9875");
  return html;
}

function wholeNumber(value) {
  var n = parseInt(value, 10);
  return isNaN(n) ? 0 : n;
}

// The keys and the list name come from the server; written into the page
// they must stay text.
function pagerEscape(text) {
  return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
                     .replace(/"/g, "&quot;").replace(/'/g, "&#39;");
}
