// What the dictionary page reads from the request, once, before it deletes,
// adds or writes anything.
#pragma once

#include "dictionaries/dictionary_entry.h"
#include "platform/host/request.h"

#include <cstdint>
#include <string>

namespace lanteva::dictionaries {

struct DictionaryRequest {
  std::string action;    // as sent: the views compare it exactly
  std::string province;  // form "shengf" first, then query "sheng"
  std::string city;      // form "chenshi" first, then query "cty"
  std::string dele;      // query, trimmed
  std::string add_id;    // query, trimmed
  std::string ok;        // the submit caption, as sent
  PostedEntry entry;     // category left 0: the page sets it with ChkNum
  std::int16_t page = 1;

  bool asks_delete() const { return dele == "del" && !add_id.empty(); }
  bool asks_add() const { return ok == "添加"; }
};

DictionaryRequest read_dictionary_request(const host::Request& request);

}  // namespace lanteva::dictionaries
