/*
 * Keeps a member's two picture columns and the files they name in step. The table slot_columns
 * ties each slot to its folder, upload kind and column; removal of one picture, replacement and
 * the upload form read it through columns_of. Files are deleted in delete_files alone, which
 * splits the stored value and passes each path through confined_file first.
 */
#include "members/member_pictures.h"

#include "members/addresses.h"
#include "frame/html.h"
#include "platform/db/sql_writer.h"
#include "platform/vb_text.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace lanteva::members {
namespace {

namespace fs = std::filesystem;

struct SlotColumns {
  std::string_view folder;
  std::string_view kind;  // as the upload form sends it in d_path
  db::SqlName column;
};

// Indexed by the number of the PictureSlot, photo 0 and second_picture 1, without a range check:
// keep the rows in the order of the enum and add one for each new slot.
constexpr SlotColumns slot_columns[] = {
    {addresses::photo_folder, "pic", "pic"},
    {addresses::second_picture_folder, "lpic", "jl"},
};

const SlotColumns& columns_of(PictureSlot slot) { return slot_columns[static_cast<int>(slot)]; }

// The pieces of a stored value: split on "|" only when it holds one and
// does not begin with it.
std::vector<std::string> stored_paths(const std::string& value) {
  // "a|b" gives two paths; "|a" stays one piece, which then fails the folder test in
  // confined_file. front() is reached only after a "|" was found, so the value is not empty.
  if (value.find('|') != std::string::npos && value.front() != '|') return Split(value, "|");
  return {value};
}

// The path's file when it lies inside the folder, "" otherwise. The stored
// value comes from the upload receiver's fields, so it is checked before it
// reaches the file system: a path outside its folder is not ours to delete.
fs::path confined_file(const host::ServerUtility& server, const std::string& path, std::string_view folder) {
  if (path.empty() || path == addresses::placeholder_photo) return {};
  if (!path.starts_with(folder)) return {};
  // A NUL would cut the path short in the operating system's calls, and a backslash separates
  // folders on some platforms.
  if (path.find('\0') != std::string::npos || path.find('\\') != std::string::npos) return {};
  try {
    std::error_code error;
    // weakly_canonical resolves links and ".." and accepts a path whose end does not exist, so a
    // missing file is no error here.
    const fs::path root = fs::weakly_canonical(server.MapPath(folder), error);
    if (error) return {};
    const fs::path file = fs::weakly_canonical(server.MapPath(path), error);
    if (error) return {};
    // The prefix test above sees only text. A file a.gif in the folder gives "a.gif" here and is
    // accepted; the folder plus "../x.gif" passes the prefix test but gives "../x.gif" and is
    // refused, as is the folder itself, ".".
    const fs::path inside = file.lexically_relative(root);
    if (inside.empty() || *inside.begin() == ".." || inside == ".") return {};
    return file;
  } catch (const std::exception&) {
    return {};  // MapPath refuses a path that leaves the site
  }
}

void delete_files(const host::ServerUtility& server, const Variant& column, std::string_view folder) {
  if (column.is_null()) return;
  const std::string value = text_of(column);
  if (value.empty()) return;
  for (const std::string& path : stored_paths(value)) {
    const fs::path file = confined_file(server, path, folder);
    std::error_code error;
    // The overloads with an error code do not throw, so a file that cannot be removed does not
    // keep the caller from changing the row.
    if (!file.empty() && fs::is_regular_file(file, error)) fs::remove(file, error);
  }
}

}  // namespace

PictureRemoval removal_asked(std::string_view deid, std::string_view lpic) {
  if (deid == "yes") return PictureRemoval::whole_member;
  if (lpic == "ppic") return PictureRemoval::photo;
  if (lpic == "lp") return PictureRemoval::second_picture;
  return PictureRemoval::none;
}

void remove_pictures(db::Database& database, const host::ServerUtility& server, std::int32_t member,
                     PictureRemoval removal) {
  if (removal == PictureRemoval::none) return;
  const db::RecordSet row = database.query("SELECT pic, jl FROM j_user WHERE j_id = ?", {member});
  if (row.eof()) return;

  const auto empty_slot = [&](PictureSlot slot) {
    const SlotColumns& columns = columns_of(slot);
    // Files first, column second: if the work stops in between, the column still names the files
    // and the removal can be repeated.
    delete_files(server, row[columns.column.text()], columns.folder);
    db::update_rows(database, "j_user", {{columns.column, ""}}, db::equal_to("j_id", member));
  };
  switch (removal) {
    case PictureRemoval::photo:
      empty_slot(PictureSlot::photo);
      break;
    case PictureRemoval::second_picture:
      empty_slot(PictureSlot::second_picture);
      break;
    case PictureRemoval::whole_member:
      delete_files(server, row["pic"], addresses::photo_folder);
      delete_files(server, row["jl"], addresses::second_picture_folder);
      // The row goes last, because it is what names both files.
      db::delete_rows(database, "j_user", db::equal_to("j_id", member));
      break;
    case PictureRemoval::none:
      break;
  }
}

std::optional<PictureSlot> slot_of_upload(std::string_view folder, std::string_view kind) {
  for (PictureSlot slot : {PictureSlot::photo, PictureSlot::second_picture}) {
    // Both must belong to the same slot: the photo's folder with kind "lpic" matches neither.
    if (columns_of(slot).folder == folder && columns_of(slot).kind == kind) return slot;
  }
  return std::nullopt;
}

std::string_view folder_of(PictureSlot slot) { return columns_of(slot).folder; }

bool replace_picture(db::Database& database, const host::ServerUtility& server, std::int32_t member,
                     PictureSlot slot, const std::string& new_path) {
  const SlotColumns& columns = columns_of(slot);
  // Stays without a value only when no member has the id; a member whose column is null still sets
  // it, to a null Variant.
  std::optional<Variant> replaced;
  // Two uploads at once each replace what the other left, so neither file
  // stays behind unnamed.
  database.transaction({"j_user"}, [&](db::Session& session) {
    const db::RecordSet row = session.query("SELECT pic, jl FROM j_user WHERE j_id = ?", {Variant(member)});
    if (row.eof()) return;
    db::update_rows(session, "j_user", {{columns.column, new_path}}, db::equal_to("j_id", member));
    replaced = row[columns.column.text()];
  });
  if (!replaced) return false;
  // Deleted only after the transaction has ended, so a change that fails inside it leaves the old
  // files in place.
  delete_files(server, *replaced, columns.folder);
  return true;
}

std::string upload_form(int kind, std::string_view member, std::string_view page_address) {
  // Both stay empty for any other kind, and slot_of_upload finds no slot for such a pair.
  std::string_view folder, column_kind;
  if (kind == 1 || kind == 2) {
    const SlotColumns& columns = columns_of(kind == 1 ? PictureSlot::photo : PictureSlot::second_picture);
    folder = columns.folder;
    column_kind = columns.kind;
  }

  frame::Html out;
  out.raw("<form method=\"post\" enctype=\"multipart/form-data\" action=\"").raw(addresses::upload_receiver);
  // The form only calls checkImage and FileChange; the page that embeds it has to define both.
  out.raw("\" name=\"form\" id=\"form\" onsubmit=\"return checkImage()\">");
  out.raw("<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">");
  out.raw("<tr><td align=\"center\"><input type=\"file\" name=\"file\" size=\"9\" "
          "onchange=\"FileChange(this.value)\"></td></tr>");
  out.raw("<tr><td align=\"center\">文件，小于100K&nbsp;<input type=\"submit\" name=\"Submit\" value=\"上 传\">");
  out.hidden_field("fpath", folder).hidden_field("user_id", member).hidden_field("d_path", column_kind);
  out.hidden_field("urll", page_address).raw("</td></tr></table></form>");
  return out.str();
}

}  // namespace lanteva::members
