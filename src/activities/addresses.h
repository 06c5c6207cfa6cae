// The addresses these pages link to, relative to the staff folder.
#pragma once

namespace lanteva::activities::address {

// The names carry no folder, so the browser resolves them against the address of the page that
// holds the link.
inline constexpr const char* offer_list = "xiaoban.asp";
inline constexpr const char* offer_detail = "xbshow.asp";
inline constexpr const char* offer_edit = "xbedit.asp";
// Also a redirect target: sh_zxedit sends the browser here after it stores a correction or a
// reply.
inline constexpr const char* consultation_list = "sh_xhzx.asp";
inline constexpr const char* consultation_edit = "sh_zxedit.asp";
inline constexpr const char* reply_list = "sh_xhhf.asp";
inline constexpr const char* reply_edit = "sh_hfedit.asp";
inline constexpr const char* bookings = "yuyue.asp";
inline constexpr const char* guestbook = "liuyan.asp";
inline constexpr const char* teacher_record = "ls_list.asp";
inline constexpr const char* student_record = "xs_list.asp";

}  // namespace lanteva::activities::address
