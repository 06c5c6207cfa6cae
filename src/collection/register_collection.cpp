#include "collection/subsystem.h"

namespace lanteva::collection {

void register_members(Registry& r) {
  // Remote fetching and server paths
  r.method<&setup::GetRemoteData>("GetRemoteData");
  r.method<&setup::CheckHTTP>("CheckHTTP");
  r.method<&setup::CheckMapPath>("CheckMapPath");
  r.method<&setup::ChkMapPath>("ChkMapPath");
  r.method<&setup::CheckPath>("CheckPath");
  r.method<&setup::CreatedPathEx>("CreatedPathEx");
  r.method<&setup::DeleteFiles>("DeleteFiles");
  // Marker cutting
  r.method<&setup::FindMatch>("FindMatch");
  r.method<&setup::CutFixed>("CutFixed");
  r.method<&setup::GetArray>("GetArray");
  r.method<&setup::CutFixate>("CutFixate");
  r.method<&setup::ReplaceTrim>("ReplaceTrim");
  r.method<&setup::ReplacedTrim>("ReplacedTrim");
  r.method<&setup::CheckMatch>("CheckMatch");
  r.method<&setup::CheckHTML>("CheckHTML");
  // Link resolution
  r.method<&setup::FormatRemoteUrl>("FormatRemoteUrl");
  r.method<&setup::FormatContentUrl>("FormatContentUrl");
  r.method<&setup::FormatUrl>("FormatUrl");
  // Article text transforms
  r.method<&setup::Formatime>("Formatime");
  r.method<&setup::Html2Ubb>("Html2Ubb");
  r.method<&setup::ReplaceClass>("ReplaceClass");
  r.method<&setup::FormatStr>("FormatStr");
  r.method<&setup::KeyWord>("KeyWord");
  // Remote pictures and file names
  r.property<&setup::set_MaxSize, nullptr>("MaxSize");
  r.property<&setup::set_AllowExt, nullptr>("AllowExt");
  r.property<nullptr, &setup::get_PictureEx>("PictureEx");
  r.property<nullptr, &setup::get_AllFileName>("AllFileName");
  r.method<&setup::SaveRemoteFile>("SaveRemoteFile");
  r.method<&setup::RemoteToLocal>("RemoteToLocal");
  r.method<&setup::GetRndFileName>("GetRndFileName");
  r.method<&setup::GetFileExtName>("GetFileExtName");
  r.method<&setup::GetRndHits>("GetRndHits");
  r.method<&setup::BuildDatePath>("BuildDatePath");
  r.method<&setup::FormatSize>("FormatSize");
}

}  // namespace lanteva::collection
