/*
 * Writes collected articles to j_new, using the title as the key that decides between insert,
 * overwrite and refusal. One row builder serves both insert and update, so the two paths write the
 * same set of columns for the same article. Lookup and writes share a transaction, and the outcome
 * is handed out of it through a captured variable.
 */
#include "collection/run/news_store.h"

#include "platform/db/sql_writer.h"
#include "platform/vb_text.h"

namespace lanteva::collection {

namespace {

constexpr std::size_t person_field_length = 100;

db::Row row_of(const NewsArticle& article) {
  db::Row row;
  // With a class, lm is left out of the row, so an overwrite does not touch the lm already stored.
  if (article.column == 0) row.push_back({"lm", article.channel});
  row.insert(row.end(), {
                            {"lm2", article.column},
                            {"lm3", std::int32_t{0}},
                            {"title", article.title},
                            {"content", article.content},
                            {"xgnews", Left(article.keywords, 255)},
                            {"adduser", "admin"},
                            {"LaiYuan", Left(article.source, person_field_length)},
                            {"hit", article.hits},
                            {"sh", std::int32_t{1}},
                            {"ontop", std::int32_t{3}},
                            {"htitle", "&nbsp;"},
                            {"tj", "不推荐"},
                            {"time", Variant(article.time)},
                            {"zz", Left(article.author, person_field_length)},
                            {"filename", std::int32_t{0}},
                        });
  return row;
}

}  // namespace

// The answer can be out of date by the time an article is stored, so store_article looks the title
// up again inside its transaction.
bool title_is_stored(db::Database& database, const std::string& title) {
  return !database.scalar("SELECT id FROM j_new WHERE title = ? ORDER BY id", {title}).is_empty();
}

StoreOutcome store_article(db::Database& database, const NewsArticle& article, bool overwrite) {
  StoreOutcome outcome = StoreOutcome::stored;
  database.transaction({"j_new"}, [&](db::Session& session) {
    const Variant found = session.scalar("SELECT id FROM j_new WHERE title = ? ORDER BY id", {article.title});
    std::int64_t id = 0;
    if (found.is_empty()) {
      id = db::insert_row(session, "j_new", row_of(article), "id");
    } else if (overwrite) {
      // If several rows share the title, the query's order makes this the lowest id; the others
      // stay as they are.
      id = CLng(found);
      db::update_rows(session, "j_new", row_of(article), db::equal_to("id", Variant(static_cast<std::int32_t>(id))));
    } else {
      // Returning here skips the updat write below, so a refusal changes nothing in the table.
      outcome = StoreOutcome::refused;
      return;
    }
    // A new row's id is known only after the insert, so updat needs a second statement, in the
    // same transaction.
    db::update_rows(session, "j_new", {{"updat", Variant(static_cast<std::int32_t>(id))}},
                    db::equal_to("id", Variant(static_cast<std::int32_t>(id))));
  });
  return outcome;
}

}  // namespace lanteva::collection
