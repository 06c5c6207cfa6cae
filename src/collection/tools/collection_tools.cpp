// The collection's tools as members of setup: each takes its variants,
// calls the free function that does the work and gives back a variant.
#include "collection/collection_state.h"
#include "collection/state_tools.h"
#include "collection/tools/article_date.h"
#include "collection/tools/link_resolution.h"
#include "collection/tools/marker_cutting.h"
#include "collection/tools/remote_fetch.h"
#include "collection/tools/remote_pictures.h"
#include "collection/tools/server_paths.h"
#include "collection/tools/text_transforms.h"
#include "frame/setup.h"
#include "platform/vb_text.h"

namespace lanteva {

namespace {

using namespace collection;

// Before OnStartPage there is no server object: no path is mapped and
// fetches keep the default (strict) policy.
http_client::FetchPolicy policy_of(const setup& page) {
  return page.Server ? page.Server->fetch_policy : http_client::FetchPolicy{};
}

// Decides whether a flag from a page counts as set. A Boolean is taken as it is, and the text
// "true" matches in any letter case with blanks around it. Other values go through TryCDbl, so 1,
// -1 and "1" are true, while 0 and a value that has no number, such as "yes", are false.
bool truth_of(const Variant& value) {
  if (value.type() == Variant::Type::Boolean) return value.as_bool();
  if (value.is_string() && LCase(Trim(value.as_string())) == "true") return true;
  const auto number = TryCDbl(value);
  return number && *number != 0;
}

}  // namespace

// ---- Remote fetching and server paths --------------------------------------

Variant setup::GetRemoteData(Variant& url, Variant& Cset) {
  return get_remote_data(text_of(url), text_of(Cset), policy_of(*this));
}

Variant setup::CheckHTTP(Variant& url) { return check_http(text_of(url), policy_of(*this)); }

Variant setup::CheckMapPath(Variant& strPath) {
  // Without a server object the answer is the root "/", whereas ChkMapPath below answers with
  // empty text in the same case, so callers of the two must test for different values.
  return Server ? check_map_path(*Server, text_of(strPath)) : std::string("/");
}

Variant setup::ChkMapPath(Variant& strPath) { return Server ? chk_map_path(*Server, text_of(strPath)) : std::string(); }

Variant setup::CheckPath(Variant& sPath) { return check_path(text_of(sPath)); }

// The answer is True even when there is no server object and no folder is made, so it says nothing
// about the folder. DeleteFiles below answers in the same way.
Variant setup::CreatedPathEx(Variant& sPath) {
  if (Server) created_path_ex(*Server, text_of(sPath));
  return true;
}

Variant setup::DeleteFiles(Variant& sFilePath) {
  if (Server) delete_files(*Server, text_of(sFilePath));
  return true;
}

// ---- Marker cutting ---------------------------------------------------------

Variant setup::FindMatch(Variant& Str, Variant& start, Variant& last) {
  return find_match(text_of(Str), text_of(start), text_of(last));
}

Variant setup::CutFixed(Variant& strHTML, Variant& start, Variant& last) {
  return cut_fixed(text_of(strHTML), text_of(start), text_of(last));
}

Variant setup::CutFixate(Variant& strHTML, Variant& start, Variant& last) {
  return cut_fixate(text_of(strHTML), text_of(start), text_of(last));
}

Variant setup::CheckMatch(Variant& strContent, Variant& start, Variant& last) {
  return check_match(text_of(strContent), text_of(start), text_of(last));
}

// The last two arguments are flags read by truth_of: a true one keeps its marker in the blocks, a
// false one has the marker's pattern removed from the joined text.
Variant setup::GetArray(Variant& Constr, Variant& StartStr, Variant& OverStr, Variant& IncluL, Variant& IncluR) {
  return get_array(text_of(Constr), text_of(StartStr), text_of(OverStr), truth_of(IncluL), truth_of(IncluR));
}

Variant setup::ReplaceTrim(Variant& strContent) { return replace_trim(text_of(strContent)); }

Variant setup::ReplacedTrim(Variant& strContent) { return replaced_trim(text_of(strContent)); }

Variant setup::CheckHTML(Variant& Str) { return check_html(text_of(Str)); }

// ---- Link resolution --------------------------------------------------------

Variant setup::FormatRemoteUrl(Variant& CurrentUrl, Variant& url) {
  return format_remote_url(text_of(CurrentUrl), text_of(url));
}

Variant setup::FormatContentUrl(Variant& Str, Variant& url) {
  std::string content;
  // The lambda hands its result out through the captured local, which must therefore be declared
  // before the call and outlive it. RemoteToLocal uses the same arrangement.
  with_state(*this, [&](CollectionState& state) {
    content = format_item_content_url(state, text_of(Str), text_of(url));
  });
  return content;
}

// Null is answered here with empty text, before text_of is asked to convert it.
Variant setup::FormatUrl(Variant& Str) { return Str.is_null() ? std::string() : format_url(text_of(Str)); }

// ---- Article text transforms ------------------------------------------------

Variant setup::Formatime(Variant& datime) { return formatime(text_of(datime)); }

Variant setup::Html2Ubb(Variant& strContent, Variant& sRemoveCode) {
  return html2ubb(text_of(strContent), text_of(sRemoveCode));
}

Variant setup::ReplaceClass(Variant& ClassName, Variant& ClassList) {
  return replace_class(text_of(ClassName), text_of(ClassList));
}

Variant setup::FormatStr(Variant& Str) { return format_str(text_of(Str)); }

Variant setup::KeyWord(Variant& Constr, Variant& Num) {
  const std::string title = text_of(Constr);
  // An empty title is answered before Num is looked at, so in that case the caller's variable is
  // left as it was.
  if (title.empty()) return key_word(title, 0);
  // Num is a reference, so the default of 2 is written back into the caller's variable as well as
  // used here. Only Empty gets this default; a value that TryCLng cannot convert becomes 0 on the
  // next line.
  if (Num.is_empty()) Num = std::int16_t{2};
  return key_word(title, TryCLng(Num).value_or(0));
}

// ---- Remote pictures and file names -----------------------------------------

void setup::set_MaxSize(Variant& value) { MaxFileSize_ = CDbl(value) * 1024; }

void setup::set_AllowExt(Variant& value) { AllowFileExt_ = value; }

Variant setup::get_PictureEx() { return PictureExist; }

Variant setup::get_AllFileName() { return PathFileName; }

Variant setup::SaveRemoteFile(Variant& s_LocalFileName, Variant& s_RemoteFileUrl) {
  if (!Server) return false;
  // MaxFileSize_ is in bytes, since set_MaxSize multiplies by 1024: a setting of 200 becomes
  // 204800. The max with 0.0 is needed because converting a negative double to an unsigned type is
  // undefined. A limit of 0 leaves the fetch policy's own body limit in force. The extension list
  // stays empty because save_remote_file uses just the byte limit.
  const PictureLimits limits{static_cast<std::size_t>(std::max(0.0, CDbl(MaxFileSize_))), {}};
  // A name already taken and a failed download or write both come out as False; the script cannot
  // tell them apart.
  return save_remote_file(*Server, text_of(s_LocalFileName), text_of(s_RemoteFileUrl), limits) == SaveOutcome::saved;
}

Variant setup::RemoteToLocal(Variant& sHTML, Variant& strPath) {
  // With no server there is nowhere to store pictures, so the HTML goes back with its remote
  // addresses unchanged.
  if (!Server) return sHTML;
  std::string content;
  with_state(*this, [&](CollectionState& state) {
    content = localise_pictures(*Server, state, text_of(sHTML), text_of(strPath));
  });
  return content;
}

Variant setup::GetRndFileName(Variant& sExt) { return random_file_name(text_of(sExt)); }

Variant setup::GetFileExtName(Variant& sName) { return file_extension(text_of(sName)); }

Variant setup::GetRndHits() { return std::int32_t{random_hits()}; }

Variant setup::BuildDatePath(Variant& DirForm) {
  // A form that is no number gives empty text, the same answer date_path gives for a number
  // outside 0 to 6.
  const auto form = TryCLng(DirForm);
  return form ? date_path(*form) : std::string();
}

Variant setup::FormatSize(Variant& strFileSize) { return size_in_kb(text_of(strFileSize)); }

}  // namespace lanteva
