// The component: one instance per request, holding the host objects, the
// page's working values as public properties, and every page method and
// helper. Members are called by name through the member table
// (frame/member_table.h); page methods are defined in their subsystem's
// folder.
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

  // ---- Page frame ---------------------------------------------------------
  void OnStartPage(const std::shared_ptr<host::ScriptingContext>& context);
  void OnEndPage();
  void about();
  Variant lanInit(Variant& SQLServer, Variant& SQLUser, Variant& SQLPassword, Variant& SQLData,
                  Variant& myurl);
  void dlurl(Variant& urll);
  void my_index();

  // ---- Shared services ----------------------------------------------------
  Variant MD5(Variant& sMessage);
  Variant GGG(const Variant& Str);
  Variant html(Variant& Str);
  std::int32_t ChkNum(Variant CHECK_ID);
  bool IsObjInstalled(Variant& strClassString);
  void Execute(Variant& strExecute);
  Variant newstr(Variant& Str, Variant& l, Variant& np);
  void showpage(Variant& totalnumber, Variant& MaxPerPage, Variant& filename);
  void ShowListPage(Variant currentPage, Variant Pcount, Variant totalrec, Variant PageNum,
                    Variant strLink, Variant ListName);

  // ---- Site settings and staff accounts -----------------------------------
  void sysweb();
  void admin_admin();

  // ---- Lookup dictionaries -------------------------------------------------
  void admin_city();

 private:
  // Collection defaults set on creation.
  Variant CacheLifetime_, CachePrefix_, MaxFileSize_, AllowFileExt_;
};

}  // namespace lanteva
