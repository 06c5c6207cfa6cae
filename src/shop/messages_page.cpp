// The short-message page "admin_msg.asp": members' messages and
// complaints, 20 a page with four filters, one message with the reply
// form (opening it marks it read), the reply, and deletion.
#include "frame/action_table.h"
#include "frame/html.h"
#include "frame/ids.h"
#include "frame/list_kit.h"
#include "frame/pager_styles.h"
#include "frame/page.h"
#include "platform/db/sql_writer.h"
#include "platform/vb_text.h"
#include "shop/kept_counts.h"
#include "shop/product_form.h"

#include <functional>
#include <string>

namespace lanteva {
namespace {

constexpr long page_size = 20;
constexpr const char* replied =
    "<script>alert('回复成功！点击关闭此页');location.href='admin_msg.asp?action=msg';</script>";

// Holds two sets of values that share request keys. The first serves the list, its filters and
// deletion; the reply_ fields serve the answer form, which also posts a subject, a user_id and an
// id.
struct MessagesRequest {
  std::string del, id, action;
  std::string order_number, user_id, to_user, subject;  // the list's filters
  std::int16_t page = 1;
  bool replies = false;
  std::string reply_subject, reply_body, reply_to, reply_order, reply_id;
};

MessagesRequest read_messages_request(const host::Request& request) {
  MessagesRequest read;
  // Looks in the query string only. The reply form posts fields called subject and user_id, and
  // reading those here would turn an answer into list filters.
  const auto query = [&](const char* key) { return Trim(text_of(request.QueryString(key))); };
  read.del = query("del");
  read.id = query("id");
  read.action = query("action");
  read.order_number = query("order_number");
  read.user_id = query("user_id");
  read.to_user = query("to_user");
  read.subject = query("subject");
  // A missing page, or one that is no 16-bit number, becomes 1: both "abc" and "40000" open the
  // first page.
  read.page = TryCInt(request("page")).value_or(1);
  // The reply form's address carries action=msgre while its hidden field carries action=re, so the
  // form value alone separates sending an answer from opening a message.
  read.replies = Trim(text_of(request.Form("action"))) == "re";
  // The reply values go through the general lookup and are not trimmed, so the text keeps its
  // leading and trailing spaces.
  read.reply_subject = text_of(request("subject"));
  read.reply_body = text_of(request("msg"));
  read.reply_to = text_of(request("user_id"));
  read.reply_order = text_of(request("o_number"));
  read.reply_id = text_of(request("id"));
  return read;
}

// The reply: a new message from "admin" to the sender about the same
// order, and the answered message marked replied.
void store_reply(db::Database& database, const MessagesRequest& request) {
  // Both writes share one transaction, so a message is not left marked as replied when storing its
  // answer fails.
  database.transaction([&](db::Session& session) {
    db::insert_row(session, "j_pmessage",
                   {{"subject", request.reply_subject},
                    {"idate", Now()},
                    {"msg", shop::cleaned_free_text(request.reply_body)},
                    {"to_user", request.reply_to},
                    {"user_id", "admin"},
                    {"order_number", request.reply_order}});
    // An id that does not convert to a number skips only this mark; the answer itself is still
    // stored.
    if (const auto answered = TryCLng(Variant(request.reply_id))) {
      db::update_rows(session, "j_pmessage", {{"ifre", std::int32_t{1}}}, db::equal_to("id", *answered));
    }
  });
}

// The list with its non-empty filters, under their own keys.
frame::Link filtered_list(const MessagesRequest& request) {
  frame::Link link{"admin_msg.asp", {{"action", "msg"}}};
  // The pairs hold pointers into the request, so nothing is copied until a filter turns out to be
  // filled. With user_id "tom" and the rest empty the keys are action=msg, user_id=tom.
  for (const auto& [key, value] : {std::pair{"order_number", &request.order_number}, std::pair{"user_id", &request.user_id},
                                   std::pair{"to_user", &request.to_user}, std::pair{"subject", &request.subject}}) {
    if (!value->empty()) link.keys.emplace_back(key, *value);
  }
  return link;
}

// Cuts the text at its first space, so "9-1 10:20" gives "9-1". Without a space, find returns npos
// and substr keeps the whole text.
std::string date_part(const Variant& stored) {
  const std::string text = text_of(stored);
  return text.substr(0, text.find(' '));
}

// The list's kept total: of all messages, or of one sender's or receiver's;
// other filters are counted.
db::ListTotal messages_total(const MessagesRequest& request) {
  // A kept total exists for no filter, for a sender alone and for a receiver alone. Any order
  // number or subject, or a sender together with a receiver, returns an empty ListTotal, which
  // names no kept count. The tests here must follow the conditions that message_list builds, or
  // the total would describe other rows than those listed.
  const bool by_sender = !request.user_id.empty(), by_receiver = !request.to_user.empty();
  if (!request.order_number.empty() || !request.subject.empty() || (by_sender && by_receiver)) return {};
  if (by_sender) return {&shop::messages_by_sender_count, {Variant(request.user_id)}};
  if (by_receiver) return {&shop::messages_by_receiver_count, {Variant(request.to_user)}};
  // Only the unfiltered list also passes block counts; the grouped totals have no such partner
  // here.
  return {.kept = &shop::messages_count, .group = {}, .more_groups = {}, .blocks = &shop::messages_in_blocks_count};
}

void write_message_row(frame::Html& out, const frame::Link& list, const db::RecordSet& row,
                       const frame::ListShown& shown) {
  const std::string id = text_of(row["id"]);
  frame::Link delete_link = list;
  // Inserts after the first key, which relies on filtered_list putting action there. For message 7
  // on page 3 filtered by user_id "tom", the keys become action=msg, del=elt, id=7, user_id=tom,
  // page=3, so after the deletion the reader is back on the same filtered page.
  delete_link.keys.insert(delete_link.keys.begin() + 1, {{"del", "elt"}, {"id", id}});
  delete_link.keys.emplace_back("page", std::to_string(shown.page));
  // Opening a message drops the filters and the page. The account and subject cells below likewise
  // start a new list with that one filter instead of adding to the current ones.
  const frame::Link view{"admin_msg.asp", {{"action", "msgre"}, {"id", id}}};
  out.raw("<tr bgcolor=\"#B0CBE6\" align=\"center\"><td width=\"18%\"><a href=\"")
      .href({"admin_orders_list.asp", {{"order_number", text_of(row["order_number"])}}})
      .raw("\">")
      .text(row["order_number"])
      .raw("</a></td><td width=\"10%\"><a href=\"")
      .href({"admin_msg.asp", {{"action", "msg"}, {"user_id", text_of(row["user_id"])}}})
      .raw("\">")
      .text(row["user_id"])
      .raw("</a></td><td width=\"11%\"><a href=\"")
      .href({"admin_msg.asp", {{"action", "msg"}, {"to_user", text_of(row["to_user"])}}})
      .raw("\">")
      .text(row["to_user"])
      .raw("</a></td><td width=\"24%\"><a href=\"")
      .href({"admin_msg.asp", {{"action", "msg"}, {"subject", text_of(row["subject"])}}})
      .raw("\">")
      .text(row["subject"])
      .raw("</a></td><td width=\"11%\">")
      .text(date_part(row["idate"]))
      .raw("</td><td width=\"8%\" nowrap>[<a href=\"")
      .href(delete_link)
      .raw("\" onClick=\"checkclick('确定要删除吗？')\">删除</a>]</td><td width=\"9%\">")
      .raw(TryCLng(row["ifview"]).value_or(0) == 1 ? "[<font color=#FF0000>已查看</font>]"
                                                    : "[<font color=#000ff>未查看</font>]")
      .raw("</td><td width=\"9%\">");
  // Any number other than 0 counts as replied, and a value that does not convert counts as 0. Both
  // labels lead to the same view, so a replied message can be answered again. The viewed mark
  // above is stricter: only 1 shows as viewed.
  if (TryCLng(row["ifre"]).value_or(0) == 0) {
    out.raw(" [<a href=\"").href(view).raw("\">回复</a>]");
  } else {
    out.raw("[<a href=\"").href(view).raw("\"><font color=#FF0000>已回复</font></a>]");
  }
  out.raw("</td></tr>\r\n");
}

// The messages the request's filters choose, 20 a page, each row's links
// and the footer's carrying the filters.
frame::ListDeclaration message_list(const MessagesRequest& request) {
  // Messages with an empty subject are never listed, the same test the kept message counts carry.
  // Each filter then narrows this condition.
  db::Condition where{"subject <> ''", {}};
  // The order number is matched as a contained pattern, so part of a number is enough; the other
  // three filters need the exact value.
  if (!request.order_number.empty()) where = where && db::contains_pattern("order_number", request.order_number);
  if (!request.user_id.empty()) where = where && db::equal_to("user_id", request.user_id);
  if (!request.to_user.empty()) where = where && db::equal_to("to_user", request.to_user);
  if (!request.subject.empty()) where = where && db::equal_to("subject", request.subject);
  // The row writer captures this link by value because it runs after this function has returned,
  // when a reference to the local would dangle. The same link feeds the pager and the form that
  // after_rows opens and after_pager closes, so moving between pages keeps the filters.
  const frame::Link list = filtered_list(request);
  return {.query = {"j_pmessage", "id, order_number, user_id, to_user, subject, idate, ifview, ifre", std::move(where),
                    "id"},
          .total = messages_total(request),
          .page_size = page_size,
          .past_the_last = frame::PastTheLast::last_page,
          .row = [list](frame::Html& out, const db::RecordSet& row, const frame::ListShown& shown) {
            write_message_row(out, list, row, shown);
          },
          .after_rows = frame::Html()
                            .raw("<form name=\"pageform\" method=\"post\" action=\"")
                            .href(list)
                            .raw("\"><tr bgcolor=\"#D6DFF7\"><td colspan=\"8\" height=\"35\" "
                                 "background=\"Image/lan1.gif\" align=\"center\"> 共 ")
                            .str(),
          .pager = frame::jump_pager({.page_link = frame::page_key_last(list),
                                      .colour = "red",
                                      .total_words = "</b> 张单, 页次:",
                                      .after_pages = "</b>, ",
                                      .start_words = "张开始。",
                                      .previous_on_last = "上一页",
                                      .previous = " 上一页",
                                      .next = "下一页",
                                      .after_link = "",
                                      .before_menu = "&nbsp; "}),
          .after_pager = "</td></tr></form>\r\n"};
}

// Five headings and one spanning three columns make eight, matching the eight cells of
// write_message_row and the footer's colspan of 8. A column added in one place has to be added in
// all three.
void write_messages(frame::Html& out, db::Database& database, const frame::ListDeclaration& messages, long page) {
  out.raw("<table width=\"650\" border=\"0\" align=\"center\" cellpadding=\"2\" cellspacing=\"1\">\r\n"
          "<tr bgcolor=\"#B0CBE6\"><td width=\"18%\" bgcolor=\"#6699CC\">订单号</td><td width=\"10%\" bgcolor=\"#6699CC\">发信帐号</td>"
          "<td width=\"11%\" bgcolor=\"#6699CC\">接受帐号</td><td width=\"24%\" bgcolor=\"#6699CC\">投诉标题</td>"
          "<td width=\"11%\" bgcolor=\"#6699CC\">日期</td><td colspan=\"3\" bgcolor=\"#6699CC\">相应操作&nbsp;&nbsp;&nbsp;"
          "<a href=\"admin_msg.asp?action=msg\">查看所有短信</a></td></tr>\r\n");
  frame::write_list(out, database, messages, page);
  out.raw("</table>\r\n");
}

// Shows one message inside the form that answers it. With an id that does not parse, or that
// matches no row, the form still appears with its message fields empty.
void write_message_view(frame::Html& out, db::Database& database, const MessagesRequest& request) {
  db::RecordSet message;
  if (const auto id = frame::parse_id(request.id)) {
    // Runs on each opening, before the row is read. The viewed mark is not among the columns
    // selected next, so the order does not change what is shown.
    db::update_rows(database, "j_pmessage", {{"ifview", std::int32_t{1}}}, db::equal_to("id", *id));
    message = database.query("SELECT subject, user_id, msg, idate, order_number FROM j_pmessage WHERE id = ?", {Variant(*id)});
  }
  // Guards each column read, since a record set at its end has no row to take a value from.
  const auto field = [&](const char* name) { return message.eof() ? std::string() : text_of(message[name]); };
  // The hidden fields carry what store_reply needs: user_id, the sender of this message, becomes
  // the receiver of the answer, o_number keeps the order, and id says which message to mark as
  // replied. The subject is prefilled with "Re " and the body quotes the original text.
  out.raw("<table width=\"650\" border=\"0\" align=\"center\" cellpadding=\"2\" cellspacing=\"1\" bgcolor=\"#6699CC\">"
          "<form name=\"remsg\" method=\"post\" action=\"")
      .href({"?action=msgre&", {{"id", request.id}}})
      .raw("\">\r\n<tr><td colspan=\"2\">")
      .text(field("idate"))
      .raw("，")
      .text(field("user_id"))
      .raw("给您发送的消息！</td></tr>\r\n<tr><td width=\"20%\" height=\"1\" bgcolor=\"#000000\"></td>"
           "<td width=\"80%\" height=\"1\" bgcolor=\"#000000\"></td></tr>\r\n"
           "<tr><td width=\"20%\">标题：</td><td>")
      .text_field("name=\"subject\" type=\"text\" class=\"form\"", "Re " + field("subject"), " size=\"40\"")
      .raw("</td></tr>\r\n<tr><td width=\"20%\">内容：</td><td>")
      .text_area("name=\"msg\" cols=\"46\" rows=\"6\" class=\"form\"",
                 "== 在 " + field("idate") + " 您来信中写道： ==\r\n" + field("msg") +
                     "\r\n==  ==  ==  ==  ==  ==  ==  ==  ==  ==  ==\r\n回复内容:")
      .raw("</td></tr>\r\n<tr><td colspan=\"2\" align=\"center\">"
           "<input type=\"submit\" name=\"Submit\" value=\"回复\" onClick=\"checkclick('确定要发送吗？')\">")
      .hidden_field("action", "re")
      .raw(" <input type=\"reset\" name=\"Submit2\" value=\"重置\">")
      .hidden_field("o_number", field("order_number"))
      .hidden_field("user_id", field("user_id"))
      .hidden_field("id", request.id)
      .raw("</td></tr>\r\n</form></table>\r\n");
}

}  // namespace

// Handles deletion first, then a reply, and writes a page only if neither has ended the request.
// Output starts after both, so a list shown here no longer holds a message just deleted.
void setup::admin_msg() {
  frame::Page page = frame::open_page(*this);
  const MessagesRequest request = read_messages_request(page.request);
  Action = request.action;

  // This only describes the list; no database is passed in, and rows are read when write_list
  // runs. It can therefore be built before the deletion that it also takes part in.
  frame::ListDeclaration messages = message_list(request);
  // The key "elt" is the value each row's delete link sends in del. The handler takes the first
  // id, so it counts on being called with at least one.
  messages.actions = {{"elt", {frame::ActionIds::one, [&](const std::vector<std::int32_t>& ids) {
                                db::delete_rows(*page.database, "j_pmessage", db::equal_to("id", Variant(ids.front())));
                              }}}};
  frame::run_list_action(messages, request.del, request.id);
  // A stored reply answers with just the script, which sends the browser to the unfiltered list,
  // so reloading that list does not post the reply again.
  if (request.replies) {
    store_reply(*page.database, request);
    page.response.Write(replied);
    page.response.End();
  }

  frame::Html out(page.response);
  out.raw("<html>\r\n<link href=\"Image/rivel.css\" rel=\"stylesheet\" type=\"text/css\">\r\n"
          "<style type=\"text/css\">.STYLE2 {color: #FF00FF}</style>\r\n<head><title>后台管理</title>"
          "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\"></head>\r\n"
          "<body background=\"../xsnews/images/bg.gif\">\r\n<p></p><p></p>\r\n"
          "<table width=\"650\" border=\"0\" align=\"center\" cellpadding=\"0\" cellspacing=\"0\"><tr>"
          "<td height=\"27\" align=\"center\" background=\"Image/lan1.gif\" class=\"t2\"> 会员投诉及站内短信管理</td></tr></table>\r\n");
  // The views are closures, so only the chosen one touches the database. An action that is neither
  // of the two finds no entry and leaves just the heading and the closing tags.
  const frame::ActionTable<std::function<void()>> views = {
      {"msg", [&] { write_messages(out, *page.database, messages, request.page); }},
      {"msgre", [&] { write_message_view(out, *page.database, request); }}};
  if (const auto* view = views.find(request.action)) (*view)();
  out.raw("</body>\r\n</html>\r\n");
}

}  // namespace lanteva
