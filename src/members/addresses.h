// The addresses the member pages write into their links, forms and
// scripts, in one place.
#pragma once

#include <string_view>

namespace lanteva::members::addresses {

inline constexpr std::string_view teacher_list = "zcls.asp";
inline constexpr std::string_view teacher_record = "ls_list.asp";
inline constexpr std::string_view student_list = "zcxs.asp";
inline constexpr std::string_view student_record = "xs_list.asp";
inline constexpr std::string_view top_up = "add.asp";
inline constexpr std::string_view movements = "use.asp";
inline constexpr std::string_view upload_receiver = "/vemo/admin_denglu/uploadfile.asp?action=fzdl";

// Picture folders and the shared placeholder photo.
inline constexpr std::string_view photo_folder = "/vemo/uppic/";
inline constexpr std::string_view second_picture_folder = "/vemo/jlpic/";
inline constexpr std::string_view placeholder_photo = "/vemo/images/no.jpg";

}  // namespace lanteva::members::addresses
