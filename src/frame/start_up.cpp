/*
 * Prepares a page's connection text and its sub-site prefix. about reads the database settings
 * from Application and the host name from Request, lanInit joins both results with "|", and about
 * splits them again into strconn and the session's "myurl". It needs the host objects that
 * OnStartPage sets.
 */
#include "frame/setup.h"

#include <string>
#include <string_view>
#include <vector>

namespace lanteva {

namespace {

std::vector<std::string_view> labels_of(std::string_view host_name) {
  std::vector<std::string_view> labels;
  if (host_name.empty()) return labels;  // as Split gives nothing for ""
  std::size_t start = 0;
  for (;;) {
    const auto dot = host_name.find('.', start);
    // At the last label dot is npos, and the huge count that results makes substr take the rest.
    labels.push_back(host_name.substr(start, dot - start));
    if (dot == std::string_view::npos) return labels;
    start = dot + 1;
  }
}

// Only "prefix.domain.tld" names an agent's sub-site; "www" is the main site.
std::string sub_site_prefix(std::string_view host_name) {
  const auto labels = labels_of(host_name);
  // "north.example.com" has three labels and gives "north"; "example.com" has two and gives "".
  if (labels.size() != 3 || labels.front() == "www") return "";
  return std::string(labels.front());
}

}  // namespace

void setup::about() {
  Variant host_name = Request->ServerVariables("SERVER_NAME");
  SQLServer = Application->get("strSQLServer");
  SQLUser = Application->get("strSQLUser");
  SQLPassword = Application->get("strSQLPassword");
  SQLDataBase = Application->get("strSQLDataBase");

  const std::string joined = text_of(lanInit(SQLServer, SQLUser, SQLPassword, SQLDataBase, host_name));
  // The prefix never holds "|", but a password may: cut at the last one.
  const auto cut = joined.rfind('|');
  // For the main site the text ends in "|", so "myurl" becomes "".
  strconn = joined.substr(0, cut);
  Session->set("myurl", joined.substr(cut + 1));
}

Variant setup::lanInit(Variant& SQLServer, Variant& SQLUser, Variant& SQLPassword, Variant& SQLData,
                       Variant& myurl) {
  const std::string connection = "driver={SQL Server};server=" + text_of(SQLServer) + ";uid=" +
                                 text_of(SQLUser) + ";pwd=" + text_of(SQLPassword) +
                                 ";database=" + text_of(SQLData);
  return connection + "|" + sub_site_prefix(text_of(myurl));
}

}  // namespace lanteva
