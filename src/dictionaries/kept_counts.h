// The totals the dictionary views show, kept by the database: one count for
// each kind as a whole and one for each menu filter of a kind. Each count's
// tests are the view's list condition, so count and list always agree.
#pragma once

#include "platform/db/kept_count.h"

#include <vector>

namespace lanteva::dictionaries {

using db::not_empty;

inline const db::KeptCount cities_count{
    "dictionary_cities", "j_addr", {not_empty("j_fdian"), not_empty("j_sheng")}, {}};
inline const db::KeptCount cities_by_province_count{
    "dictionary_cities_by_province", "j_addr", {not_empty("j_fdian")}, {"j_sheng"}};
inline const db::KeptCount districts_count{
    "dictionary_districts", "j_addr", {not_empty("j_chenshi"), not_empty("j_addr")}, {}};
inline const db::KeptCount districts_by_city_count{
    "dictionary_districts_by_city", "j_addr", {not_empty("j_addr")}, {"j_chenshi"}};
inline const db::KeptCount schools_count{
    "dictionary_schools", "j_addr", {not_empty("j_chenshi"), not_empty("j_school")}, {}};
inline const db::KeptCount schools_by_city_count{
    "dictionary_schools_by_city", "j_addr", {not_empty("j_school")}, {"j_chenshi"}};
inline const db::KeptCount identities_count{"dictionary_identities", "j_addr", {not_empty("j_shenfen")}, {}};
inline const db::KeptCount nationalities_count{"dictionary_guoji", "j_addr", {not_empty("j_guoji")}, {}};
inline const db::KeptCount subjects_count{"dictionary_km", "j_addr", {not_empty("j_km")}, {}};
inline const db::KeptCount fees_count{"dictionary_nomey", "j_addr", {not_empty("j_nomey")}, {}};
inline const db::KeptCount ages_count{"dictionary_birthday", "j_addr", {not_empty("j_birthday")}, {}};
inline const db::KeptCount grades_count{"dictionary_nj", "j_addr", {not_empty("j_nj")}, {}};
inline const db::KeptCount courses_count{"dictionary_kuochen", "j_addr", {not_empty("j_kuochen")}, {}};
inline const db::KeptCount politics_count{"dictionary_zzmm", "j_addr", {not_empty("j_zzmm")}, {}};
inline const db::KeptCount languages_count{"dictionary_waiyutc", "j_addr", {not_empty("j_waiyutc")}, {}};

inline std::vector<db::KeptCount> all_kept_counts() {
  return {cities_count,      cities_by_province_count, districts_count, districts_by_city_count,
          schools_count,     schools_by_city_count,    identities_count, nationalities_count,
          subjects_count,    fees_count,               ages_count,       grades_count,
          courses_count,     politics_count,           languages_count};
}

}  // namespace lanteva::dictionaries
