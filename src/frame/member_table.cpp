#include "frame/member_table.h"

#include "platform/host/key_compare.h"

#include <algorithm>
#include <string>
#include <type_traits>

namespace lanteva {

namespace {

template <auto member>
Variant read_member(const setup& component) {
  const auto& slot = component.*member;
  using Slot = std::remove_cvref_t<decltype(slot)>;
  if constexpr (std::is_same_v<Slot, Variant> || std::is_same_v<Slot, std::string> ||
                std::is_same_v<Slot, std::int16_t>) {
    return Variant(slot);
  } else {
    return Variant(std::static_pointer_cast<Object>(slot));
  }
}

// An object member holds an object of its own kind or nothing, as Set in
// the language demands.
template <class Kind>
std::shared_ptr<Kind> object_for(std::string_view name, const Variant& value) {
  if (!value.is_object()) {
    throw VbError("Object required: setup." + std::string(name) +
                  " holds an object reference; give it an object or a null reference");
  }
  if (!value.as_object()) return nullptr;
  auto object = std::dynamic_pointer_cast<Kind>(value.as_object());
  if (!object) {
    throw VbError("Type mismatch: setup." + std::string(name) +
                  " holds another kind of object than the one given");
  }
  return object;
}

template <auto member>
void write_member(setup& component, std::string_view name, Variant value) {
  auto& slot = component.*member;
  using Slot = std::remove_cvref_t<decltype(slot)>;
  if constexpr (std::is_same_v<Slot, Variant>) {
    slot = std::move(value);
  } else if constexpr (std::is_same_v<Slot, std::string>) {
    slot = text_of(value);
  } else if constexpr (std::is_same_v<Slot, std::int16_t>) {
    slot = CInt(value);
  } else {
    slot = object_for<typename Slot::element_type>(name, value);
  }
}

struct PropertyAccess {
  std::string_view name;
  Variant (*read)(const setup&);
  void (*write)(setup&, std::string_view, Variant);
};

#define LANTEVA_PROPERTY(member) \
  PropertyAccess { #member, &read_member<&setup::member>, &write_member<&setup::member> }

// In interface order: property_names() is read from this table.
const std::array<PropertyAccess, 111> properties = {{
    LANTEVA_PROPERTY(ItemName),      LANTEVA_PROPERTY(ChannelID),     LANTEVA_PROPERTY(UpDir),
    LANTEVA_PROPERTY(TTID),          LANTEVA_PROPERTY(xx),            LANTEVA_PROPERTY(iiID),
    LANTEVA_PROPERTY(kllip),         LANTEVA_PROPERTY(Conni),         LANTEVA_PROPERTY(j_id),
    LANTEVA_PROPERTY(delid),         LANTEVA_PROPERTY(id),            LANTEVA_PROPERTY(sqld),
    LANTEVA_PROPERTY(sqlw),          LANTEVA_PROPERTY(tian),          LANTEVA_PROPERTY(currentPage),
    LANTEVA_PROPERTY(mpage),         LANTEVA_PROPERTY(totalput),      LANTEVA_PROPERTY(k),
    LANTEVA_PROPERTY(ii),            LANTEVA_PROPERTY(i),             LANTEVA_PROPERTY(pageno),
    LANTEVA_PROPERTY(pp),            LANTEVA_PROPERTY(pno),           LANTEVA_PROPERTY(p),
    LANTEVA_PROPERTY(MaxPerPage),    LANTEVA_PROPERTY(sql),           LANTEVA_PROPERTY(CacheData),
    LANTEVA_PROPERTY(CacheItemData), LANTEVA_PROPERTY(AdminName),     LANTEVA_PROPERTY(HTTPHtmlCode),
    LANTEVA_PROPERTY(TableMarquee),  LANTEVA_PROPERTY(itemend),       LANTEVA_PROPERTY(stopGather),
    LANTEVA_PROPERTY(RepeatDeal),    LANTEVA_PROPERTY(MaxPicSize),    LANTEVA_PROPERTY(AllowPicExt),
    LANTEVA_PROPERTY(setInterval),   LANTEVA_PROPERTY(ClassID),       LANTEVA_PROPERTY(StopItem),
    LANTEVA_PROPERTY(Encoding),      LANTEVA_PROPERTY(IsDown),        LANTEVA_PROPERTY(PathForm),
    LANTEVA_PROPERTY(NamedDemourl),  LANTEVA_PROPERTY(IsNowTime),     LANTEVA_PROPERTY(AllHits),
    LANTEVA_PROPERTY(star),          LANTEVA_PROPERTY(RemoveCode),    LANTEVA_PROPERTY(RemoteListUrl),
    LANTEVA_PROPERTY(PaginalList),   LANTEVA_PROPERTY(IsPagination),  LANTEVA_PROPERTY(startid),
    LANTEVA_PROPERTY(lastid),        LANTEVA_PROPERTY(FindListCode),  LANTEVA_PROPERTY(lastime),
    LANTEVA_PROPERTY(totalnumber),   LANTEVA_PROPERTY(Pcount),        LANTEVA_PROPERTY(FindInfoCode),
    LANTEVA_PROPERTY(IsNextPage),    LANTEVA_PROPERTY(strReplace),    LANTEVA_PROPERTY(fso),
    LANTEVA_PROPERTY(ObjInstalled),  LANTEVA_PROPERTY(strconn),       LANTEVA_PROPERTY(connstr),
    LANTEVA_PROPERTY(PathFileName),  LANTEVA_PROPERTY(blnPassedTest), LANTEVA_PROPERTY(PictureExist),
    LANTEVA_PROPERTY(webname),       LANTEVA_PROPERTY(webtitle),      LANTEVA_PROPERTY(webption),
    LANTEVA_PROPERTY(webwords),      LANTEVA_PROPERTY(weblink),       LANTEVA_PROPERTY(webmail),
    LANTEVA_PROPERTY(webtel),        LANTEVA_PROPERTY(webqq),         LANTEVA_PROPERTY(websj),
    LANTEVA_PROPERTY(webicp),        LANTEVA_PROPERTY(websefei),      LANTEVA_PROPERTY(websufei),
    LANTEVA_PROPERTY(webxb),         LANTEVA_PROPERTY(webvip),        LANTEVA_PROPERTY(websuvip),
    LANTEVA_PROPERTY(webtgzj),       LANTEVA_PROPERTY(webtgds),       LANTEVA_PROPERTY(webxiaofei),
    LANTEVA_PROPERTY(webxhzx),       LANTEVA_PROPERTY(webpina),       LANTEVA_PROPERTY(webpinb),
    LANTEVA_PROPERTY(webkey),        LANTEVA_PROPERTY(webgq),         LANTEVA_PROPERTY(webdlyuf),
    LANTEVA_PROPERTY(webmyurl),      LANTEVA_PROPERTY(webbl),         LANTEVA_PROPERTY(weburl),
    LANTEVA_PROPERTY(webv),          LANTEVA_PROPERTY(kurl),          LANTEVA_PROPERTY(SQLServer),
    LANTEVA_PROPERTY(SQLUser),       LANTEVA_PROPERTY(SQLPassword),   LANTEVA_PROPERTY(SQLDataBase),
    LANTEVA_PROPERTY(isEdit),        LANTEVA_PROPERTY(Action),        LANTEVA_PROPERTY(ItemID),
    LANTEVA_PROPERTY(ScriptingContext), LANTEVA_PROPERTY(Application), LANTEVA_PROPERTY(Request),
    LANTEVA_PROPERTY(Response),      LANTEVA_PROPERTY(Server),        LANTEVA_PROPERTY(Session),
    LANTEVA_PROPERTY(conn),          LANTEVA_PROPERTY(rs),            LANTEVA_PROPERTY(rss),
}};

#undef LANTEVA_PROPERTY

constexpr MemberKind method = MemberKind::method;
constexpr MemberKind writes = MemberKind::property_write;
constexpr MemberKind reads = MemberKind::property_read;

constexpr std::array<InterfaceMethod, 132> methods = {{
    {"my_index", method},          {"OnStartPage", method},         {"OnEndPage", method},
    {"MD5", method},               {"html", method},                {"DelProduct", method},
    {"DelPic", method},            {"Execute", method},             {"about", method},
    {"lanInit", method},           {"dlurl", method},               {"IsObjInstalled", method},
    {"upfilepic", method},         {"ChkNum", method},              {"MaxSize", writes},
    {"AllowExt", writes},          {"PictureEx", reads},            {"AllFileName", reads},
    {"Name", writes},              {"Value", writes},               {"Value", reads},
    {"ObjIsEmpty", method},        {"DelCahe", method},             {"ChkBoolean", method},
    {"ChkNumeric", method},        {"CheckNull", method},           {"CheckStr", method},
    {"CheckNostr", method},        {"CheckNullStr", method},        {"CheckMapPath", method},
    {"ChkMapPath", method},        {"CheckHTTP", method},           {"GetRemoteData", method},
    {"FindMatch", method},         {"CutFixed", method},            {"GetArray", method},
    {"CutFixate", method},         {"ReplaceTrim", method},         {"ReplacedTrim", method},
    {"CheckMatch", method},        {"CheckHTML", method},           {"Formatime", method},
    {"FormatRemoteUrl", method},   {"FormatContentUrl", method},    {"SaveRemoteFile", method},
    {"RemoteToLocal", method},     {"FormatUrl", method},           {"Html2Ubb", method},
    {"ReplaceClass", method},      {"FormatSize", method},          {"BuildDatePath", method},
    {"GetRndFileName", method},    {"GetFileExtName", method},      {"GetRndHits", method},
    {"CheckPath", method},         {"CreatedPathEx", method},       {"DeleteFiles", method},
    {"FormatStr", method},         {"newstr", method},              {"GGG", method},
    {"KeyWord", method},           {"OutErrors", method},           {"OutScript", method},
    {"ReturnError", method},       {"ShowListPage", method},        {"admin_city", method},
    {"admin_caijie", method},      {"ShowCollection", method},      {"showmain", method},
    {"CollectionItem", method},    {"ItemStep2", method},           {"ItemStep3", method},
    {"ItemStep4", method},         {"ItemStep5", method},           {"BeginCollection", method},
    {"SaveNewsData", method},      {"DataCollection", method},      {"LoadSelectChannelID", method},
    {"DeleteItem", method},        {"saveitem", method},            {"ReloadNewsItem", method},
    {"ReadNewsItem", method},      {"RemoveAllCache", method},      {"InnerHtml", method},
    {"CopyNewItem", method},       {"Caijie", method},              {"dateitem", method},
    {"addEdit", method},           {"Read_ClassID_Name", method},   {"Read_ChannelID_Name", method},
    {"nnul", method},              {"sysweb", method},              {"admin_dlist", method},
    {"admin_dlzn", method},        {"admin_dlweb", method},         {"admin_zjqq", method},
    {"qx", method},                {"delqx", method},               {"admin_msg", method},
    {"admin_shopfl", method},      {"admin_addproduct", method},    {"admin_product_list", method},
    {"admin_product_edit", method}, {"admin_product_pic", method},  {"admin_product_bbs", method},
    {"deleteannounce", method},    {"showpage", method},            {"admin_orders_list", method},
    {"admin_orders_viwes", method}, {"admin_orders", method},       {"zcls", method},
    {"ls_list", method},           {"zcxs", method},                {"xs_list", method},
    {"use", method},               {"xiaoban", method},             {"xbedit", method},
    {"xbshow", method},            {"sh_xhzx", method},             {"sh_zxedit", method},
    {"sh_xhhf", method},           {"sh_hfedit", method},           {"yuyue", method},
    {"add", method},               {"admin_pics", method},          {"admin_picslj", method},
    {"liuyan", method},            {"admin_admin", method},         {"admin_dltian", method},
    {"shdl", method},              {"yuyuedl", method},             {"addproduct", method},
}};

// Every method of the interface is declared in setup.h under its own name
// (property procedures as set_X / get_X): a missing or renamed declaration
// fails to compile here. Declared is not built: what is built is what the
// subsystems register.
template <auto... members>
constexpr bool declared = (std::is_member_function_pointer_v<decltype(members)> && ...);

static_assert(declared<&setup::my_index, &setup::OnStartPage, &setup::OnEndPage, &setup::MD5, &setup::html,
                       &setup::DelProduct, &setup::DelPic, &setup::Execute, &setup::about, &setup::lanInit, &setup::dlurl,
                       &setup::IsObjInstalled, &setup::upfilepic, &setup::ChkNum, &setup::set_MaxSize,
                       &setup::set_AllowExt, &setup::get_PictureEx, &setup::get_AllFileName, &setup::set_Name,
                       &setup::set_Value, &setup::get_Value, &setup::ObjIsEmpty, &setup::DelCahe, &setup::ChkBoolean,
                       &setup::ChkNumeric, &setup::CheckNull, &setup::CheckStr, &setup::CheckNostr, &setup::CheckNullStr,
                       &setup::CheckMapPath, &setup::ChkMapPath, &setup::CheckHTTP, &setup::GetRemoteData,
                       &setup::FindMatch, &setup::CutFixed, &setup::GetArray, &setup::CutFixate, &setup::ReplaceTrim,
                       &setup::ReplacedTrim, &setup::CheckMatch, &setup::CheckHTML, &setup::Formatime,
                       &setup::FormatRemoteUrl, &setup::FormatContentUrl, &setup::SaveRemoteFile, &setup::RemoteToLocal,
                       &setup::FormatUrl, &setup::Html2Ubb, &setup::ReplaceClass, &setup::FormatSize,
                       &setup::BuildDatePath, &setup::GetRndFileName, &setup::GetFileExtName, &setup::GetRndHits,
                       &setup::CheckPath, &setup::CreatedPathEx, &setup::DeleteFiles, &setup::FormatStr, &setup::newstr,
                       &setup::GGG, &setup::KeyWord, &setup::OutErrors, &setup::OutScript, &setup::ReturnError,
                       &setup::ShowListPage, &setup::admin_city, &setup::admin_caijie, &setup::ShowCollection,
                       &setup::showmain, &setup::CollectionItem, &setup::ItemStep2, &setup::ItemStep3, &setup::ItemStep4,
                       &setup::ItemStep5, &setup::BeginCollection, &setup::SaveNewsData, &setup::DataCollection,
                       &setup::LoadSelectChannelID, &setup::DeleteItem, &setup::saveitem, &setup::ReloadNewsItem,
                       &setup::ReadNewsItem, &setup::RemoveAllCache, &setup::InnerHtml, &setup::CopyNewItem,
                       &setup::Caijie, &setup::dateitem, &setup::addEdit, &setup::Read_ClassID_Name,
                       &setup::Read_ChannelID_Name, &setup::nnul, &setup::sysweb, &setup::admin_dlist, &setup::admin_dlzn,
                       &setup::admin_dlweb, &setup::admin_zjqq, &setup::qx, &setup::delqx, &setup::admin_msg,
                       &setup::admin_shopfl, &setup::admin_addproduct, &setup::admin_product_list,
                       &setup::admin_product_edit, &setup::admin_product_pic, &setup::admin_product_bbs,
                       &setup::deleteannounce, &setup::showpage, &setup::admin_orders_list, &setup::admin_orders_viwes,
                       &setup::admin_orders, &setup::zcls, &setup::ls_list, &setup::zcxs, &setup::xs_list, &setup::use,
                       &setup::xiaoban, &setup::xbedit, &setup::xbshow, &setup::sh_xhzx, &setup::sh_zxedit,
                       &setup::sh_xhhf, &setup::sh_hfedit, &setup::yuyue, &setup::add, &setup::admin_pics,
                       &setup::admin_picslj, &setup::liuyan, &setup::admin_admin, &setup::admin_dltian, &setup::shdl,
                       &setup::yuyuedl, &setup::addproduct>);

const PropertyAccess* find_property(std::string_view name) {
  auto found = std::find_if(properties.begin(), properties.end(),
                            [&](const PropertyAccess& p) { return host::same_key(p.name, name); });
  return found == properties.end() ? nullptr : &*found;
}

const PropertyAccess& property_named(std::string_view name) {
  if (const PropertyAccess* property = find_property(name)) return *property;
  throw VbError("setup has no property " + std::string(name));
}

bool is_interface_method(std::string_view name) {
  return std::any_of(methods.begin(), methods.end(),
                     [&](const InterfaceMethod& m) { return host::same_key(m.name, name); });
}

}  // namespace

const std::array<std::string_view, 111>& property_names() {
  static const auto names = [] {
    std::array<std::string_view, 111> listed;
    std::transform(properties.begin(), properties.end(), listed.begin(),
                   [](const PropertyAccess& p) { return p.name; });
    return listed;
  }();
  return names;
}

const std::array<InterfaceMethod, 132>& method_entries() { return methods; }

Variant get_property(const setup& component, std::string_view name) {
  return property_named(name).read(component);
}

void set_property(setup& component, std::string_view name, Variant value) {
  const PropertyAccess& property = property_named(name);
  property.write(component, property.name, std::move(value));
}

Variant call_member(setup& component, std::string_view name, Arguments& arguments,
                    const Registry& registry) {
  if (const MethodBody* body = registry.find_method(name)) return (*body)(component, arguments);
  if (const PropertyAccess* property = find_property(name)) {
    if (!arguments.empty()) {
      throw VbError("Wrong number of arguments: setup." + std::string(property->name) +
                    " is a property and takes none");
    }
    return property->read(component);
  }
  if (is_interface_method(name)) throw VbError(std::string(name) + " is not built yet");
  throw VbError("setup has no member " + std::string(name));
}

}  // namespace lanteva
