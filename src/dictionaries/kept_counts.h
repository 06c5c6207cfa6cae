// The totals the dictionary views show, kept by the database: one count for
// each kind as a whole and one for each menu filter of a kind. Each count's
// tests are the view's list condition, so count and list always agree.
#pragma once

#include "platform/db/kept_count.h"

#include <vector>

namespace lanteva::dictionaries {

using db::not_empty;

// A city row needs both columns filled, the same test as the partial index j_addr_cities. The last
// braces would name grouping columns; left empty, they make this one total for the whole kind.
inline const db::KeptCount cities_count{
    "dictionary_cities", "j_addr", {not_empty("j_fdian"), not_empty("j_sheng")}, {}};
// Here j_sheng is the grouping column instead of a test, giving one count per province. Three
// cities under one province and two under another count as 3 and 2 here, and as 5 in cities_count.
inline const db::KeptCount cities_by_province_count{
    "dictionary_cities_by_province", "j_addr", {not_empty("j_fdian")}, {"j_sheng"}};
// Districts and schools both fill j_chenshi, so that column alone cannot tell the kind; j_addr
// being non-empty is what makes the row a district.
inline const db::KeptCount districts_count{
    "dictionary_districts", "j_addr", {not_empty("j_chenshi"), not_empty("j_addr")}, {}};
// Grouped by the city's name as text, since a district refers to its city by name and not by
// add_id.
inline const db::KeptCount districts_by_city_count{
    "dictionary_districts_by_city", "j_addr", {not_empty("j_addr")}, {"j_chenshi"}};
// The same shape as districts_count, with j_school as the deciding column.
inline const db::KeptCount schools_count{
    "dictionary_schools", "j_addr", {not_empty("j_chenshi"), not_empty("j_school")}, {}};
inline const db::KeptCount schools_by_city_count{
    "dictionary_schools_by_city", "j_addr", {not_empty("j_school")}, {"j_chenshi"}};
// j_fenlei is not tested: it is a number that defaults to 0, so only j_shenfen tells an identity
// row from the others.
inline const db::KeptCount identities_count{"dictionary_identities", "j_addr", {not_empty("j_shenfen")}, {}};
// From here to languages_count the constant is named after the kind, while the stored name and the
// column keep the form field's spelling: fees_count, for one, counts j_nomey.
inline const db::KeptCount nationalities_count{"dictionary_guoji", "j_addr", {not_empty("j_guoji")}, {}};
inline const db::KeptCount subjects_count{"dictionary_km", "j_addr", {not_empty("j_km")}, {}};
inline const db::KeptCount fees_count{"dictionary_nomey", "j_addr", {not_empty("j_nomey")}, {}};
inline const db::KeptCount ages_count{"dictionary_birthday", "j_addr", {not_empty("j_birthday")}, {}};
inline const db::KeptCount grades_count{"dictionary_nj", "j_addr", {not_empty("j_nj")}, {}};
inline const db::KeptCount courses_count{"dictionary_kuochen", "j_addr", {not_empty("j_kuochen")}, {}};
inline const db::KeptCount politics_count{"dictionary_zzmm", "j_addr", {not_empty("j_zzmm")}, {}};
inline const db::KeptCount languages_count{"dictionary_waiyutc", "j_addr", {not_empty("j_waiyutc")}, {}};

// The counts that schema step dictionaries.2 creates; a new total has to be added here to be among
// them. The vector holds copies, so its elements cannot be passed to blocks_of_count, which goes
// by address.
inline std::vector<db::KeptCount> all_kept_counts() {
  return {cities_count,      cities_by_province_count, districts_count, districts_by_city_count,
          schools_count,     schools_by_city_count,    identities_count, nationalities_count,
          subjects_count,    fees_count,               ages_count,       grades_count,
          courses_count,     politics_count,           languages_count};
}

// Each count's rows again by blocks of add_id, the order of every view's
// list, so deep pages start near their first row.
inline const db::KeptCount cities_in_blocks{
    "dictionary_cities_in_blocks", "j_addr", {not_empty("j_fdian"), not_empty("j_sheng")}, {}, db::SqlName("add_id")};
// Tests and grouping column repeat those of cities_by_province_count and must change together with
// them, because the blocks divide up the very rows which that total counts. The extra last
// argument names the column that forms the blocks.
inline const db::KeptCount cities_by_province_in_blocks{
    "dictionary_cities_by_province_in_blocks", "j_addr", {not_empty("j_fdian")}, {"j_sheng"}, db::SqlName("add_id")};
inline const db::KeptCount districts_in_blocks{
    "dictionary_districts_in_blocks", "j_addr", {not_empty("j_chenshi"), not_empty("j_addr")}, {}, db::SqlName("add_id")};
// Grouped by city as well as by block, so a list filtered to one city has block counts of its own.
inline const db::KeptCount districts_by_city_in_blocks{
    "dictionary_districts_by_city_in_blocks", "j_addr", {not_empty("j_addr")}, {"j_chenshi"}, db::SqlName("add_id")};
inline const db::KeptCount schools_in_blocks{
    "dictionary_schools_in_blocks", "j_addr", {not_empty("j_chenshi"), not_empty("j_school")}, {}, db::SqlName("add_id")};
inline const db::KeptCount schools_by_city_in_blocks{
    "dictionary_schools_by_city_in_blocks", "j_addr", {not_empty("j_school")}, {"j_chenshi"}, db::SqlName("add_id")};
// The single-column kinds from here on have no menu filter, so their blocks divide the whole kind
// with no grouping column.
inline const db::KeptCount identities_in_blocks{
    "dictionary_identities_in_blocks", "j_addr", {not_empty("j_shenfen")}, {}, db::SqlName("add_id")};
inline const db::KeptCount nationalities_in_blocks{
    "dictionary_guoji_in_blocks", "j_addr", {not_empty("j_guoji")}, {}, db::SqlName("add_id")};
inline const db::KeptCount subjects_in_blocks{
    "dictionary_km_in_blocks", "j_addr", {not_empty("j_km")}, {}, db::SqlName("add_id")};
inline const db::KeptCount fees_in_blocks{
    "dictionary_nomey_in_blocks", "j_addr", {not_empty("j_nomey")}, {}, db::SqlName("add_id")};
inline const db::KeptCount ages_in_blocks{
    "dictionary_birthday_in_blocks", "j_addr", {not_empty("j_birthday")}, {}, db::SqlName("add_id")};
inline const db::KeptCount grades_in_blocks{
    "dictionary_nj_in_blocks", "j_addr", {not_empty("j_nj")}, {}, db::SqlName("add_id")};
inline const db::KeptCount courses_in_blocks{
    "dictionary_kuochen_in_blocks", "j_addr", {not_empty("j_kuochen")}, {}, db::SqlName("add_id")};
inline const db::KeptCount politics_in_blocks{
    "dictionary_zzmm_in_blocks", "j_addr", {not_empty("j_zzmm")}, {}, db::SqlName("add_id")};
inline const db::KeptCount languages_in_blocks{
    "dictionary_waiyutc_in_blocks", "j_addr", {not_empty("j_waiyutc")}, {}, db::SqlName("add_id")};

// Ties a total to its block count. Both pointers refer to the inline constants above, which live
// as long as the program, so nothing here is owned or freed.
struct CountInBlocks {
  const db::KeptCount* total;
  const db::KeptCount* blocks;
};

// The only place that says which block count belongs to which total; blocks_of_count and
// all_block_counts both read it. A new pair must be entered here, or its blocks are neither found
// nor created. The vector is built on the first call and shared afterwards.
inline const std::vector<CountInBlocks>& counts_in_blocks() {
  static const std::vector<CountInBlocks> pairs{
      {&cities_count, &cities_in_blocks},           {&cities_by_province_count, &cities_by_province_in_blocks},
      {&districts_count, &districts_in_blocks},     {&districts_by_city_count, &districts_by_city_in_blocks},
      {&schools_count, &schools_in_blocks},         {&schools_by_city_count, &schools_by_city_in_blocks},
      {&identities_count, &identities_in_blocks},   {&nationalities_count, &nationalities_in_blocks},
      {&subjects_count, &subjects_in_blocks},       {&fees_count, &fees_in_blocks},
      {&ages_count, &ages_in_blocks},               {&grades_count, &grades_in_blocks},
      {&courses_count, &courses_in_blocks},         {&politics_count, &politics_in_blocks},
      {&languages_count, &languages_in_blocks}};
  return pairs;
}

// The block count kept beside a view's total.
inline const db::KeptCount* blocks_of_count(const db::KeptCount& total) {
  for (const CountInBlocks& pair : counts_in_blocks()) {
    // Compares addresses, not contents. The totals are inline constants and so have one address
    // across all source files, but a copy with equal contents matches nothing.
    if (pair.total == &total) return pair.blocks;
  }
  // Reached when the total is not in the pairs, so a caller must be ready for null.
  return nullptr;
}

// The counts that schema step dictionaries.3 creates, copied out of the pairs so that this list
// cannot drift from what blocks_of_count can return.
inline std::vector<db::KeptCount> all_block_counts() {
  std::vector<db::KeptCount> counts;
  for (const CountInBlocks& pair : counts_in_blocks()) counts.push_back(*pair.blocks);
  return counts;
}

}  // namespace lanteva::dictionaries
