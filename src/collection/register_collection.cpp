#include "collection/subsystem.h"

namespace lanteva::collection {

void register_members(Registry& r) {
  r.method<&setup::admin_caijie>("admin_caijie");
  r.page("/vemo/admin_denglu/admin_caijie.asp", "admin_caijie", {"文章采集", MenuGroup::collection});
  r.method<&setup::ShowCollection>("ShowCollection");
  r.method<&setup::OutErrors>("OutErrors");
  r.method<&setup::OutScript>("OutScript");
  r.method<&setup::ReturnError>("ReturnError");

  r.property<&setup::set_Name, nullptr>("Name");
  r.property<&setup::set_Value, &setup::get_Value>("Value");
  r.method<&setup::ObjIsEmpty>("ObjIsEmpty");
  r.method<&setup::DelCahe>("DelCahe");
  r.method<&setup::ReloadNewsItem>("ReloadNewsItem");
  r.method<&setup::ReadNewsItem>("ReadNewsItem");
  r.method<&setup::RemoveAllCache>("RemoveAllCache");
  r.method<&setup::InnerHtml>("InnerHtml");

  r.method<&setup::showmain>("showmain");
  r.method<&setup::DeleteItem>("DeleteItem");
  r.method<&setup::saveitem>("saveitem");
  r.method<&setup::CopyNewItem>("CopyNewItem");
  r.method<&setup::LoadSelectChannelID>("LoadSelectChannelID");
  r.method<&setup::Read_ChannelID_Name>("Read_ChannelID_Name");
  r.method<&setup::Read_ClassID_Name>("Read_ClassID_Name");
  r.method<&setup::nnul>("nnul");

  // The item wizard and the demonstration
  r.method<&setup::CollectionItem>("CollectionItem");
  r.method<&setup::addEdit>("addEdit");
  r.method<&setup::ItemStep2>("ItemStep2");
  r.method<&setup::ItemStep3>("ItemStep3");
  r.method<&setup::ItemStep4>("ItemStep4");
  r.method<&setup::ItemStep5>("ItemStep5");

  r.method<&setup::ChkBoolean>("ChkBoolean");
  r.method<&setup::ChkNumeric>("ChkNumeric");
  r.method<&setup::CheckNull>("CheckNull");
  r.method<&setup::CheckStr>("CheckStr");
  r.method<&setup::CheckNostr>("CheckNostr");
  r.method<&setup::CheckNullStr>("CheckNullStr");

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
  // The run
  r.method<&setup::Caijie>("Caijie");
  r.method<&setup::BeginCollection>("BeginCollection");
  r.method<&setup::dateitem>("dateitem");
  r.method<&setup::DataCollection>("DataCollection");
  r.method<&setup::SaveNewsData>("SaveNewsData");
}

}  // namespace lanteva::collection
