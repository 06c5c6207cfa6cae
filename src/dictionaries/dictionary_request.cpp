#include "dictionaries/dictionary_request.h"

#include "frame/list_pager.h"
#include "platform/vb_text.h"

namespace lanteva::dictionaries {
namespace {

std::string trimmed(const Variant& value) { return Trim(text_of(value)); }

// The form goes first here, the opposite of GGG: an add form posts its
// province or city in a hidden field while its links carry them in the query.
std::string form_then_query(const host::Request& request, std::string_view form_key,
                            std::string_view query_key) {
  std::string value = trimmed(request.Form(form_key));
  return value.empty() ? trimmed(request.QueryString(query_key)) : value;
}

}  // namespace

DictionaryRequest read_dictionary_request(const host::Request& request) {
  DictionaryRequest read;
  read.action = text_of(request.QueryString("action"));
  read.province = form_then_query(request, "shengf", "sheng");
  read.city = form_then_query(request, "chenshi", "cty");
  read.dele = trimmed(request.QueryString("dele"));
  read.add_id = trimmed(request.QueryString("add_id"));
  read.ok = text_of(request.Form("ok"));
  for (std::size_t i = 0; i < entry_columns.size(); ++i) {
    read.entry.texts[i] = trimmed(request.Form(entry_columns[i].form_field));
  }
  read.page = frame::requested_page(request("page"));
  return read;
}

}  // namespace lanteva::dictionaries
