#include "settings/subsystem.h"

namespace lanteva::settings {

// j_web: the settings row (sysid = 1) and one row per agent sub-site. The
// numeric settings are text: the settings page stores what was typed, and
// may store the empty text.
// j_admin: staff and agent accounts; agents' own columns come with their
// subsystem.
std::vector<db::SchemaStep> schema() {
  return {
      {"settings.1",
       R"sql(
CREATE TABLE j_web (
  webid {key},
  sysid INTEGER,
  webname TEXT, webtitle TEXT, webption TEXT, webwords TEXT, weblink TEXT,
  webmail TEXT, webtel TEXT, webqq TEXT, websj TEXT, webicp TEXT, webmyurl TEXT,
  webkey TEXT,
  websefei TEXT, websufei TEXT, webxb TEXT, webvip TEXT, websuvip TEXT,
  webtgzj TEXT, webtgds TEXT, webxiaofei TEXT, webxhzx TEXT, webpina TEXT,
  webpinb TEXT, webgq TEXT, webdlyuf TEXT, webbl TEXT,
  webdlid TEXT, webdlurl TEXT, webdlshi TEXT, webdlqy TEXT
);
CREATE TABLE j_admin (
  id {key},
  juser TEXT, pass TEXT, dj TEXT, lmid TEXT, NewsSL INTEGER
);
)sql"},
      // The site's settings row, so that a new site can be configured from
      // the settings page, which shows no form without it.
      {"settings.2",
       "INSERT INTO j_web (sysid) SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM j_web WHERE sysid = 1)"},
      // Every process keeps its answers to "is this session's account still
      // staff (or an agent)?" until an account's name, digest or level
      // changes or the account goes; this tells them all. An agent's balance
      // changes often and tells nobody. On SQLite the check asks the
      // database every time, so the step has nothing to do there.
      {"settings.3", "", {}, {},
       R"sql(
CREATE FUNCTION lanteva_accounts_changed() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  PERFORM pg_notify('lanteva_changes', 'j_admin');
  RETURN NULL;
END
$$;
CREATE TRIGGER j_admin_account_changed AFTER UPDATE ON j_admin FOR EACH ROW
  WHEN (OLD.id IS DISTINCT FROM NEW.id OR OLD.juser IS DISTINCT FROM NEW.juser
        OR OLD.pass IS DISTINCT FROM NEW.pass OR OLD.dj IS DISTINCT FROM NEW.dj)
  EXECUTE FUNCTION lanteva_accounts_changed();
CREATE TRIGGER j_admin_account_removed AFTER DELETE ON j_admin FOR EACH STATEMENT
  EXECUTE FUNCTION lanteva_accounts_changed();
CREATE TRIGGER j_admin_accounts_emptied AFTER TRUNCATE ON j_admin FOR EACH STATEMENT
  EXECUTE FUNCTION lanteva_accounts_changed();
)sql"},
      // Signing in, the gate and the account forms find an account by its
      // login name among every staff account and agent; id in the key gives
      // the lowest id first where names repeat, without a sort.
      {"settings.4", "CREATE INDEX j_admin_juser ON j_admin (juser, id)"},
  };
}

}  // namespace lanteva::settings
