/*
 * Builds the gallery footer as one string of HTML, turning each target that cannot be reached from
 * the current page into plain text instead of a link.
 */
#include "members/group_pager.h"

namespace lanteva::members {

std::string group_pager(std::int32_t pages, std::int32_t page, std::string_view address) {
  if (pages == 1) return "";
  const auto link = [&](std::int32_t target, const std::string& text, std::string_view title = "") {
    std::string out = "<a href=\"" + std::string(address) + "?page=" + std::to_string(target) + "\"";
    if (!title.empty()) out += " title=\"" + std::string(title) + "\"";
    return out + ">" + text + "</a>";
  };

  std::string out = "共 " + std::to_string(pages) + " 页 当前为第 " + std::to_string(page) + "页";
  out += "</td><td align=\"center\">";
  out += page == 1 ? "首页| " : link(1, "首页") + "|";
  out += page == 1 ? "上一页| " : link(page - 1, "上一页") + "|";

  // Groups count from 0: page 20 gives 19 / 10 = 1, so pages 11 to 20 are listed and the back link
  // leads to page 10.
  const std::int32_t group = (page - 1) / 10;
  out += group == 0 ? "&lt;&lt;&lt; " : link(10 * group, "<b>&lt;&lt;&lt;</b>", "前10页") + " ";
  std::int32_t next = 10 * group + 1;
  for (; next <= 10 * group + 10 && next <= pages; ++next) {
    const std::string number = "<b>" + std::to_string(next) + "</b>";
    out += next == page ? " " + number + " " : link(next, number) + " ";
  }
  // The loop leaves next one past the last number shown: with page 20 of 25 it is 21, which the
  // link opens.
  out += next > pages ? "&gt;&gt;&gt; " : link(next, "<b>&gt;&gt;&gt;</b>", "后10页") + " ";

  out += page < pages ? link(page + 1, "下一页") : "下一页";
  out += page < pages ? "|" + link(pages, "末页") + " " : "|末页 ";
  return out;
}

}  // namespace lanteva::members
