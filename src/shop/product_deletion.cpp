#include "shop/product_deletion.h"

#include "frame/page.h"
#include "frame/setup.h"
#include "platform/db/sql_writer.h"
#include "platform/vb_text.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace lanteva::shop {
namespace {

// A file the server may not write is not deleted, as a delete that is not
// forced leaves a read-only file.
void delete_picture_file(const host::ServerUtility& server, std::string_view name) {
  if (!is_bare_file_name(name)) return;
  const std::filesystem::path file = server.MapPath(std::string(picture_folder) + std::string(name));
  std::error_code error;
  const auto status = std::filesystem::symlink_status(file, error);
  if (error || !std::filesystem::is_regular_file(status)) return;
  if ((status.permissions() & std::filesystem::perms::owner_write) == std::filesystem::perms::none) return;
  std::filesystem::remove(file, error);
}

}  // namespace

bool is_bare_file_name(std::string_view name) {
  if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

bool delete_product(db::Database& database, const host::ServerUtility& server, std::int32_t id) {
  // The row goes first: a failure between the two steps leaves a stray
  // file, never a product whose pictures are gone.
  std::optional<std::string> pictures;
  database.transaction([&](db::Session& session) {
    const db::RecordSet row = session.query("SELECT pic FROM j_product WHERE id = ?", {Variant(id)});
    if (row.eof()) return;
    if (db::delete_rows(session, "j_product", db::equal_to("id", id)) != 1) return;
    pictures = text_of(row["pic"]);
  });
  if (!pictures) return false;
  std::string_view names = *pictures;
  while (true) {
    const std::size_t bar = names.find('|');
    delete_picture_file(server, names.substr(0, bar));
    if (bar == std::string_view::npos) break;
    names.remove_prefix(bar + 1);
  }
  return true;
}

}  // namespace lanteva::shop

namespace lanteva {

// An id that does not convert deletes nothing and probes nothing; a server
// that cannot create the file-system object is told by the probe's alert
// and deletes nothing. rs is left released, as its callers expect.
void setup::DelProduct(Variant& id) {
  const auto database = frame::open_database(*this);
  rs.reset();
  const std::optional<std::int32_t> product = TryCLng(id);
  if (!product) return;
  Variant file_system_class("Scripting.FileSystemObject");
  const bool installed = IsObjInstalled(file_system_class);
  ObjInstalled = installed;
  if (installed) {
    shop::delete_product(*database, *Server, *product);
  }
}

}  // namespace lanteva
