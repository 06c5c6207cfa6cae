/*
 * Checks how a ServerUtility, built from the site folder on disk and the address of the current
 * page, turns site addresses into file paths, creates objects by class name and encodes text.
 * Whatever cannot be mapped inside the site folder or created is expected to raise VbError.
 */
#include "platform/host/server_utility.h"

#include <gtest/gtest.h>

namespace lanteva::host {
namespace {

TEST(ServerUtility, MapPathMapsSiteAddressesUnderTheSiteFolder) {
  ServerUtility server("/srv/site", "/vemo/admin_denglu/admin_pics.asp");
  struct Case {
    const char* address;
    const char* path;
  };
  for (const Case& c : {
           // A leading slash starts at /srv/site; other addresses start in the page's own folder,
           // so uppic/a.jpg lands under vemo/admin_denglu. Backslashes separate folders too.
           Case{"/vemo/uppic/a.jpg", "/srv/site/vemo/uppic/a.jpg"},
           Case{"uppic/a.jpg", "/srv/site/vemo/admin_denglu/uppic/a.jpg"},
           Case{"../jlpic/b.jpg", "/srv/site/vemo/jlpic/b.jpg"},
           Case{"..\\jlpic\\b.jpg", "/srv/site/vemo/jlpic/b.jpg"},
           Case{"./x/../y.dat", "/srv/site/vemo/admin_denglu/y.dat"},
           Case{"/", "/srv/site"},
           Case{"", "/srv/site/vemo/admin_denglu"},
       }) {
    EXPECT_EQ(server.MapPath(c.address), std::filesystem::path(c.path)) << c.address;
  }
}

TEST(ServerUtility, MapPathRefusesWhatWouldLeaveTheSiteFolder) {
  ServerUtility server("/srv/site", "/vemo/admin_denglu/admin_pics.asp");
  // Two steps up from /vemo/admin_denglu reach the site root, so the third ".." is the one that
  // must throw.
  for (const char* address : {"/../etc/passwd", "../../../etc/passwd", "..\\..\\..\\x", "/vemo/../../x",
                              "C:\\Windows\\win.ini", "http://example.com/a.jpg"}) {
    EXPECT_THROW(server.MapPath(address), VbError) << address;
  }
}

TEST(ServerUtility, CreateObjectKnowsTheFourClassNamesInAnyCase) {
  ServerUtility server("/srv/site", "/page.asp");
  for (const char* name : {"Scripting.FileSystemObject", "adodb.recordset", "ADODB.Stream", "msxml2.xmlhttp"}) {
    auto object = server.CreateObject(name).object_as<CreatedObject>();
    ASSERT_NE(object, nullptr) << name;
  }
  // class_name() gives the fixed spelling, not the caller's.
  EXPECT_EQ(server.CreateObject("adodb.stream").object_as<CreatedObject>()->class_name(), "ADODB.Stream");
  EXPECT_THROW(server.CreateObject("Persits.Upload"), VbError);

  // From here even a known class name throws.
  server.refuse_object_creation(true);
  EXPECT_THROW(server.CreateObject("ADODB.Stream"), VbError);
}

TEST(ServerUtility, EncodesForHtmlAndForAddresses) {
  EXPECT_EQ(ServerUtility::HTMLEncode("<a href=\"x\">Tom & 'Jerry'</a>"),
            "&lt;a href=&quot;x&quot;&gt;Tom &amp; &#39;Jerry&#39;&lt;/a&gt;");
  // Each Chinese character becomes its two GBK bytes, not its three UTF-8 bytes.
  EXPECT_EQ(ServerUtility::URLEncode("上 海&a=1"), "%C9%CF+%BA%A3%26a%3D1");
}

}  // namespace
}  // namespace lanteva::host
