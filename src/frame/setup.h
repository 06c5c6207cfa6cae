// The component: one instance per request, holding the host objects, the
// page's working values as public properties, and every page method and
// helper. Every member of the interface is declared here once, so adding a
// page edits no shared header: its subsystem defines it and registers it in
// one line (frame/registry.h). Members are called by name through the
// member table (frame/member_table.h).
#pragma once

#include "platform/db/record_set.h"
#include "platform/host/scripting_context.h"
#include "platform/variant.h"

#include <cstdint>
#include <memory>
#include <string>

namespace lanteva {

class setup {
 public:
  // Object creation: the collection defaults (item cache, remote files);
  // every other member starts Empty.
  setup();

  // ---- Public properties, in interface order ----------------------------
  Variant ItemName, ChannelID, UpDir, TTID, xx, iiID, kllip, Conni, j_id, delid, id, sqld, sqlw,
      tian, currentPage, mpage, totalput, k, ii, i, pageno, pp, pno, p, MaxPerPage, sql, CacheData,
      CacheItemData, AdminName, HTTPHtmlCode, TableMarquee, itemend, stopGather, RepeatDeal,
      MaxPicSize, AllowPicExt, setInterval, ClassID, StopItem, Encoding, IsDown, PathForm,
      NamedDemourl, IsNowTime, AllHits, star, RemoveCode, RemoteListUrl, PaginalList, IsPagination,
      startid, lastid, FindListCode, lastime, totalnumber, Pcount, FindInfoCode, IsNextPage,
      strReplace, fso, ObjInstalled, strconn, connstr, PathFileName, blnPassedTest, PictureExist,
      webname, webtitle, webption, webwords, weblink, webmail, webtel, webqq, websj, webicp,
      websefei, websufei, webxb, webvip, websuvip, webtgzj, webtgds, webxiaofei, webxhzx, webpina,
      webpinb, webkey, webgq, webdlyuf, webmyurl, webbl, weburl, webv, kurl, SQLServer, SQLUser,
      SQLPassword, SQLDataBase;
  std::string isEdit, Action;
  std::int16_t ItemID = 0;
  std::shared_ptr<host::ScriptingContext> ScriptingContext;
  std::shared_ptr<host::Application> Application;
  std::shared_ptr<host::Request> Request;
  std::shared_ptr<host::Response> Response;
  std::shared_ptr<host::ServerUtility> Server;
  std::shared_ptr<host::SessionState> Session;
  std::shared_ptr<Object> conn;
  std::shared_ptr<db::RecordSet> rs, rss;

  // ---- Methods and property procedures, in interface order ---------------
  // Each subsystem defines its own in its folder; a member that is declared
  // but not defined yet is simply not registered, and calling it by name
  // says it is not built.
  void my_index();
  void OnStartPage(const std::shared_ptr<host::ScriptingContext>& context);
  void OnEndPage();
  Variant MD5(Variant& sMessage);
  Variant html(Variant& Str);
  void DelProduct(Variant& id);
  void DelPic(Variant& id);
  void Execute(Variant& strExecute);
  void about();
  Variant lanInit(Variant& SQLServer, Variant& SQLUser, Variant& SQLPassword, Variant& SQLData,
                  Variant& myurl);
  void dlurl(Variant& urll);
  bool IsObjInstalled(Variant& strClassString);
  void upfilepic(Variant& dirr, Variant& id);
  std::int32_t ChkNum(Variant CHECK_ID);
  void set_MaxSize(Variant& value);
  void set_AllowExt(Variant& value);
  Variant get_PictureEx();
  Variant get_AllFileName();
  void set_Name(Variant& value);
  void set_Value(Variant& value);
  Variant get_Value();
  Variant ObjIsEmpty();
  void DelCahe(Variant& MyCaheName);
  Variant ChkBoolean(Variant& Values);
  Variant ChkNumeric(Variant& CHECK_ID);
  Variant CheckNull(Variant& Str);
  Variant CheckStr(Variant& Str);
  Variant CheckNostr(Variant& Str);
  Variant CheckNullStr(Variant& Str);
  Variant CheckMapPath(Variant& strPath);
  Variant ChkMapPath(Variant& strPath);
  Variant CheckHTTP(Variant& url);
  Variant GetRemoteData(Variant& url, Variant& Cset);
  Variant FindMatch(Variant& Str, Variant& start, Variant& last);
  Variant CutFixed(Variant& strHTML, Variant& start, Variant& last);
  Variant GetArray(Variant& Constr, Variant& StartStr, Variant& OverStr, Variant& IncluL,
                   Variant& IncluR);
  Variant CutFixate(Variant& strHTML, Variant& start, Variant& last);
  Variant ReplaceTrim(Variant& strContent);
  Variant ReplacedTrim(Variant& strContent);
  Variant CheckMatch(Variant& strContent, Variant& start, Variant& last);
  Variant CheckHTML(Variant& Str);
  Variant Formatime(Variant& datime);
  Variant FormatRemoteUrl(Variant& CurrentUrl, Variant& url);
  Variant FormatContentUrl(Variant& Str, Variant& url);
  Variant SaveRemoteFile(Variant& s_LocalFileName, Variant& s_RemoteFileUrl);
  Variant RemoteToLocal(Variant& sHTML, Variant& strPath);
  Variant FormatUrl(Variant& Str);
  Variant Html2Ubb(Variant& strContent, Variant& sRemoveCode);
  Variant ReplaceClass(Variant& ClassName, Variant& ClassList);
  Variant FormatSize(Variant& strFileSize);
  Variant BuildDatePath(Variant& DirForm);
  Variant GetRndFileName(Variant& sExt);
  Variant GetFileExtName(Variant& sName);
  Variant GetRndHits();
  Variant CheckPath(Variant& sPath);
  Variant CreatedPathEx(Variant& sPath);
  Variant DeleteFiles(Variant& sFilePath);
  Variant FormatStr(Variant& Str);
  Variant newstr(Variant& Str, Variant& l, Variant& np);
  Variant GGG(const Variant& Str);
  Variant KeyWord(Variant& Constr, Variant& Num);
  void OutErrors(Variant& msg);
  void OutScript(Variant& msg);
  void ReturnError(Variant& errmsg);
  void ShowListPage(Variant currentPage, Variant Pcount, Variant totalrec, Variant PageNum,
                    Variant strLink, Variant ListName);
  void admin_city();
  void admin_caijie();
  void ShowCollection();
  void showmain();
  void CollectionItem(Variant& isEdit);
  void ItemStep2();
  void ItemStep3();
  void ItemStep4();
  void ItemStep5();
  void BeginCollection();
  void SaveNewsData(Variant& url);
  void DataCollection();
  Variant LoadSelectChannelID(Variant& ChannelID);
  void DeleteItem();
  void saveitem();
  void ReloadNewsItem(Variant& ItemID);
  void ReadNewsItem(Variant& ItemID);
  void RemoveAllCache();
  void InnerHtml(Variant& msg);
  void CopyNewItem();
  void Caijie();
  void dateitem();
  void addEdit();
  Variant Read_ClassID_Name(Variant& lmid);
  Variant Read_ChannelID_Name(Variant& lm2id);
  Variant nnul(Variant& strr);
  void sysweb();
  void admin_dlist();
  void admin_dlzn();
  void admin_dlweb();
  void admin_zjqq();
  void qx();
  void delqx();
  void admin_msg();
  void admin_shopfl();
  void admin_addproduct();
  void admin_product_list();
  void admin_product_edit();
  void admin_product_pic();
  void admin_product_bbs();
  void deleteannounce(Variant& id);
  void showpage(Variant& totalnumber, Variant& MaxPerPage, Variant& filename);
  void admin_orders_list();
  void admin_orders_viwes();
  void admin_orders();
  void zcls();
  void ls_list();
  void zcxs();
  void xs_list();
  void use();
  void xiaoban();
  void xbedit();
  void xbshow();
  void sh_xhzx();
  void sh_zxedit();
  void sh_xhhf();
  void sh_hfedit();
  void yuyue();
  void add();
  void admin_pics();
  void admin_picslj();
  void liuyan();
  void admin_admin();
  void admin_dltian();
  void shdl();
  void yuyuedl();
  void addproduct();

 private:
  // Collection state that is not part of the interface: the item cache's
  // name prefix and lifetime (minutes), the entry chosen through Name, and
  // the limits of remote-file downloads.
  Variant CacheLifetime_, CachePrefix_, MaxFileSize_, AllowFileExt_;
  std::string SelectedCacheName_;
  Variant SelectedCacheEntry_;
  // The money view's day totals are rows of this request alone, tagged with this key.
  std::string DayTotalsKey_;
};

}  // namespace lanteva
