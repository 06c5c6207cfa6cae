/*
 * Shows and saves which channels an account may add articles to, kept as a comma-separated id list
 * in j_admin.lmid. Blank text stands for all channels and "no" for none, and the summary, form and
 * saving code must agree on that. The form reads the list into ticked ids and draws the channel
 * tree from j_lm; saving checks the posted ids against j_lm and writes the list back.
 */
#include "settings/channel_rights.h"

#include "frame/html.h"
#include "frame/ids.h"
#include "platform/db/sql_writer.h"
#include "platform/vb_text.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace lanteva::settings {
namespace {

// The channel an element of a rights text names: the element read as a
// whole number, the empty element as 0; nothing for anything else.
std::optional<std::int32_t> channel_named(std::string_view element) {
  // "3" and "3.0" both name channel 3, while "3.5" and "abc" name nothing.
  if (element.empty()) return 0;
  const auto number = TryCDbl(Variant(element));
  if (!number || *number != Fix(*number)) return std::nullopt;
  return TryCLng(Variant(*number));
}

// Unreadable elements are skipped without spoiling the rest: "1,x,3" gives 1 and 3. The text "no"
// therefore gives an empty list, and the form shows no box ticked.
std::vector<std::int32_t> channels_named(const Variant& rights) {
  std::vector<std::int32_t> channels;
  for (const std::string& element : Split(text_of(rights), ",")) {
    if (const auto channel = channel_named(element)) channels.push_back(*channel);
  }
  return channels;
}

// One depth of the tree: the j_lm column holding its names, the indent before its lines, and the
// next depth down, or nullptr at the deepest.
struct TreeLevel {
  std::string_view name_column;
  std::string_view indent;
  const TreeLevel* children;
};

// Declared deepest first, so that each level can take the address of the one below it.
constexpr TreeLevel level_three{"lm3", "　　　", nullptr};
constexpr TreeLevel level_two{"lm2", "　", &level_three};
constexpr TreeLevel level_one{"lm", "", &level_two};

void write_tree_line(frame::Html& out, const db::RecordSet& channel, const TreeLevel& level,
                     const std::vector<std::int32_t>& ticked) {
  const std::int32_t id = CLng(channel["id"]);
  const std::string key = std::to_string(id);
  const bool is_ticked = std::find(ticked.begin(), ticked.end(), id) != ticked.end();
  out.raw(level.indent).raw("<input type=\"checkbox\" name=\"lmid\" value=\"").raw(key).raw("\" id=\"").raw(key);
  out.raw(is_ticked ? "\" checked>" : "\">").raw("<label for=\"").raw(key).raw("\">");
  // The name comes from the table and goes through text(), unlike the key, which is a number
  // printed here and needs no escaping.
  out.text(channel[level.name_column]).raw("<font color=\"999999\">(编号:").raw(key).raw(")</font></label><BR>\r\n");
}

// Depth first: each channel's line is followed by its children's.
void write_tree_lines(frame::Html& out, db::Database& database, db::RecordSet channels, const TreeLevel& level,
                      const std::vector<std::int32_t>& ticked) {
  // Recursion follows the level chain and not the data, so it goes at most three deep even if rows
  // name each other as parents.
  for (; !channels.eof(); channels.move_next()) {
    write_tree_line(out, channels, level, ticked);
    if (!level.children) continue;
    const std::string children_sql =
        "SELECT id, " + std::string(level.children->name_column) + " FROM j_lm WHERE lmid = ? ORDER BY id";
    // The parent id is bound as text to match how lmid is stored.
    write_tree_lines(out, database, database.query(children_sql, {Variant(text_of(channels["id"]))}),
                     *level.children, ticked);
  }
}

// Level-1 channels are the rows with a level-1 name; the others hang under
// their parent's id, kept as text.
void write_channel_tree(frame::Html& out, db::Database& database, const std::vector<std::int32_t>& ticked) {
  write_tree_lines(out, database, database.query("SELECT id, lm FROM j_lm WHERE lm <> '' ORDER BY id"), level_one,
                   ticked);
}

// Only ids of channels that exist reach the table, each once: a hand-made
// post stores no markup, and no list longer than the channel tree.
std::string ticked_ids(db::Database& database, const Variant& posted) {
  std::unordered_set<std::int32_t> channels;
  for (db::RecordSet row = database.query("SELECT id FROM j_lm"); !row.eof(); row.move_next()) {
    channels.insert(CLng(row["id"]));
  }
  std::string ids;
  for (const std::optional<std::int32_t>& channel : frame::ticked_pieces(text_of(posted))) {
    // Erasing an id as it is used does two checks at once: an unknown id and a repeated one both
    // erase nothing and are skipped. With channels 1, 2 and 3, a post of 2, 9, 2, 1 gives "2,1",
    // in posted order.
    if (!channel || channels.erase(*channel) == 0) continue;
    ids += (ids.empty() ? "" : ",") + std::to_string(*channel);
  }
  return ids;
}

}  // namespace

void write_rights_summary(frame::Html& out, db::Database& database, const Variant& rights) {
  // Tested before anything is parsed, because a blank list means every channel and not an empty
  // selection.
  if (Trim(text_of(rights)).empty()) {
    out.raw("所有栏目");
    return;
  }
  if (text_of(rights) == "no") {
    out.raw("无权添加文章");
    return;
  }
  for (const std::int32_t channel : channels_named(rights)) {
    const db::RecordSet row =
        database.query("SELECT lm, lm2, lm3 FROM j_lm WHERE id = ?", {Variant(channel)});
    // An id whose channel has since been deleted is left out of the summary.
    if (row.eof()) continue;
    // The three name columns are joined, so a channel shows its name whichever level's column
    // holds it.
    out.text(text_of(row["lm"]) + text_of(row["lm2"]) + text_of(row["lm3"])).raw("|");
  }
}

void write_rights_form(frame::Html& out, db::Database& database, std::optional<std::int32_t> account,
                       std::string_view id_as_received) {
  // Both stay empty when no account is given or its row is gone; the form is still written, with
  // no name.
  Variant login_name, rights;
  if (account) {
    const db::RecordSet row =
        database.query("SELECT juser, lmid FROM j_admin WHERE id = ?", {Variant(*account)});
    if (!row.eof()) {
      login_name = row["juser"];
      rights = row["lmid"];
    }
  }
  out.raw("<form method=\"POST\" name=\"FrontPage_Form1\" action=\"?action=lmsave&id=").raw(id_as_received);
  out.raw("\">\r\n"
          "<div align=\"center\">　<p><a href=javascript:history.back();>返回</a></p>\r\n"
          "<table border=\"1\" width=\"600\" cellspacing=\"0\" cellpadding=\"7\" "
          "style=\"border-collapse: collapse\" bordercolor=\"#C0C0C0\">\r\n"
          "<tr><td colspan=\"2\" align=\"center\">设置");
  out.text(login_name).raw("栏目</td></tr>\r\n<tr><td width=\"127\">以有栏目权限</td><td>   编号是:").text(rights);
  out.raw("</td></tr>\r\n<tr><td width=\"127\">栏　目</td><td>\r\n");
  // The tree is built from the stored rights, so submitting the form untouched posts the listed
  // channels that still exist. Blank rights tick nothing here, although they mean all channels.
  write_channel_tree(out, database, channels_named(rights));
  out.raw("</td></tr>\r\n"
          "</table>\r\n"
          "</div>\r\n"
          "<p align=\"center\"><input type=\"submit\" value=\"提交\" name=\"B1\">　　　"
          "<input type=\"reset\" value=\"重置\" name=\"B2\"></p>\r\n"
          "</form>\r\n");
}

void store_rights(db::Database& database, std::int32_t account, const Variant& ticked) {
  const std::string ids = ticked_ids(database, ticked);
  // An empty selection is saved as "no": storing the empty text would grant every channel instead
  // of none. The form therefore cannot bring an account back to blank rights.
  db::update_rows(database, "j_admin", {{"lmid", ids.empty() ? "no" : ids}}, db::equal_to("id", account));
}

}  // namespace lanteva::settings
