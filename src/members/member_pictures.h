// A member's picture files and the columns that point at them: removing
// one picture, or deleting the member with both, replacing one with a
// newly uploaded file, and the upload form that sends a new picture to the
// site's upload receiver.
#pragma once

#include "platform/db/database.h"
#include "platform/db/kept_count.h"
#include "platform/host/server_utility.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lanteva::members {

// Members with a photo, and with a second picture, as the galleries list them.
inline const db::KeptCount members_with_photo{"members_with_photo", "j_user", {db::not_empty("pic")}, {}};
inline const db::KeptCount members_with_second_picture{
    "members_with_second_picture", "j_user", {db::not_empty("jl")}, {}};
// The same by blocks of j_id, for the galleries' deep pages.
inline const db::KeptCount members_with_photo_in_blocks{
    "members_with_photo_in_blocks", "j_user", {db::not_empty("pic")}, {}, db::SqlName("j_id")};
inline const db::KeptCount members_with_second_picture_in_blocks{
    "members_with_second_picture_in_blocks", "j_user", {db::not_empty("jl")}, {}, db::SqlName("j_id")};

enum class PictureRemoval { none, photo, second_picture, whole_member };

// What the request keys ask for: deid "yes" deletes the member; otherwise
// lpic "ppic" the photo, "lp" the second picture; exact, case-sensitive.
PictureRemoval removal_asked(std::string_view deid, std::string_view lpic);

// Deletes the files of the pictures the removal names (photo first), then
// empties that column or deletes the row. A stored path is deleted only
// when it maps inside its own folder ("/vemo/uppic/" for pic, "/vemo/jlpic/"
// for jl); the shared placeholder photo, missing files and paths anywhere
// else are passed over, and the column is cleared all the same. A member
// that does not exist is left alone.
void remove_pictures(db::Database& database, const host::ServerUtility& server, std::int32_t member,
                     PictureRemoval removal);

// The two pictures of a member: the photo (column pic, folder
// "/vemo/uppic/", kind "pic" in the upload form) and the second picture
// (jl, "/vemo/jlpic/", "lpic").
enum class PictureSlot { photo, second_picture };

// The slot an upload names by its folder and kind; nothing unless both are
// exactly one slot's own.
std::optional<PictureSlot> slot_of_upload(std::string_view folder, std::string_view kind);
std::string_view folder_of(PictureSlot slot);

// Points the slot's column at new_path, then deletes the files it named
// before under the same rules as remove_pictures. False when no member has
// the id: nothing changed.
bool replace_picture(db::Database& database, const host::ServerUtility& server, std::int32_t member,
                     PictureSlot slot, const std::string& new_path);

// The upload form: kind 1 the photo, 2 the second picture, anything else
// a form with no folder. page_address is the page that writes it, for the
// receiver's way back.
std::string upload_form(int kind, std::string_view member, std::string_view page_address);

}  // namespace lanteva::members
