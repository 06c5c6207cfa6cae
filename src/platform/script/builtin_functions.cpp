/*
 * Finds a script function by name in one table and runs it on arguments that are already
 * evaluated. Each row holds the argument counts it accepts and the code that computes its result.
 * call_builtin checks the count before it runs a row, so the rows index their arguments without
 * looking again. A separate list holds names that must be turned down, and the statement runner
 * consults it before this table. Nothing here changes between calls.
 */
#include "platform/script/builtin_functions.h"

#include "platform/gbk.h"
#include "platform/script/script_error.h"
#include "platform/script/tokenizer.h"
#include "platform/vb_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

namespace lanteva::script {

namespace {

using Arguments = std::vector<Variant>;

// One row of the table. Both argument limits are inclusive, and equal limits mean a fixed count.
// The body may read a[0] up to a[min_arguments - 1] freely, but must test a.size() before it
// touches an optional one.
struct Builtin {
  std::string_view name;
  std::size_t min_arguments;
  std::size_t max_arguments;
  std::function<Variant(const Arguments&)> body;
};

// The text functions give Null for Null, as the language does.
Variant text_function(const Arguments& args, const std::function<std::string(const std::string&)>& body) {
  // Only the first argument decides. A Null there returns before the body runs, so the other
  // arguments are not even checked: Left(Null, -1) gives Null, while Left("abc", -1) raises an
  // error.
  if (args[0].is_null()) return args[0];
  return Variant(body(text_of(args[0])));
}

std::size_t count_of(const Variant& v, std::string_view function) {
  const std::int32_t n = CLng(v);
  // Tested before the cast, since a negative number turned into size_t would become a huge count.
  if (n < 0) throw VbError("Invalid procedure call or argument: " + std::string(function) + " takes no negative count");
  return static_cast<std::size_t>(n);
}

std::size_t position_of(const Variant& v, std::string_view function) {
  const std::int32_t n = CLng(v);
  // Zero is refused along with the negatives: the first character is at position 1.
  if (n < 1) throw VbError("Invalid procedure call or argument: " + std::string(function) + " counts positions from 1");
  return static_cast<std::size_t>(n);
}

// Int32 counts as whole for the operators, so Len(s) + 1 stays a whole number instead of becoming
// a Double.
Variant whole(std::size_t n) { return Variant(static_cast<std::int32_t>(n)); }

// Asc gives the code page 936 code; a double-byte code reads as a signed
// 16-bit number, as the host's Asc gives it.
Variant asc(const Variant& v) {
  const std::string text = text_of(v);
  if (text.empty()) throw VbError("Invalid procedure call or argument: Asc needs a character");
  // Only the first character matters; the rest of the text is ignored.
  const auto code = cp936_code(to_u32(text).front());
  // A character that the code page lacks reads as a question mark instead of raising an error.
  if (!code) return Variant(std::int16_t{'?'});
  // Codes from 0x8000 up wrap to negatives: 0xB0A1 is 45217, which comes out as 45217 - 65536 =
  // -20319.
  return Variant(static_cast<std::int16_t>(static_cast<std::uint16_t>(*code)));
}

Variant chr(const Variant& v) {
  const std::int32_t code = CLng(v);
  if (code < 0 || code > 127) throw VbError("Invalid procedure call or argument: Chr takes an ASCII code, 0 to 127");
  // Up to 127 a code is a single byte in UTF-8 as well, so one char is already complete text.
  return Variant(std::string(1, static_cast<char>(code)));
}

Variant chr_w(const Variant& v) {
  const std::int32_t code = CLng(v);
  if (code < -32768 || code > 65535) throw VbError("Invalid procedure call or argument: ChrW takes a code from -32768 to 65535");
  // A negative code is the signed 16-bit reading of the upper half, so 65536 is added: -1 becomes
  // 65535 and -32768 becomes 32768.
  return Variant(to_utf8(static_cast<char32_t>(code < 0 ? code + 65536 : code)));
}

Variant number_function(const Variant& v, double (*body)(double)) {
  if (v.is_null()) return v;
  const double result = body(CDbl(v));
  // The result's type follows the argument's: Int16 and Int32 both give Int32, while every other
  // type, Boolean and text included, gives a Double.
  if (v.type() == Variant::Type::Int16 || v.type() == Variant::Type::Int32) {
    return Variant(static_cast<std::int32_t>(result));
  }
  return Variant(result);
}

const std::vector<Builtin>& builtins() {
  // Built on the first call and not changed afterwards, which is why find_builtin can hand out
  // pointers into it.
  static const std::vector<Builtin> table = {
      {"Len", 1, 1, [](const Arguments& a) { return a[0].is_null() ? a[0] : whole(Len(text_of(a[0]))); }},
      {"Left", 2, 2, [](const Arguments& a) {
         return text_function(a, [&](const std::string& s) { return Left(s, count_of(a[1], "Left")); });
       }},
      {"Right", 2, 2, [](const Arguments& a) {
         return text_function(a, [&](const std::string& s) { return Right(s, count_of(a[1], "Right")); });
       }},
      {"Mid", 2, 3, [](const Arguments& a) {
         return text_function(a, [&](const std::string& s) {
           // The start is checked before the count, so when both are bad the error is about the
           // position.
           const std::size_t start = position_of(a[1], "Mid");
           return a.size() == 3 ? Mid(s, start, count_of(a[2], "Mid")) : Mid(s, start);
         });
       }},
      {"UCase", 1, 1, [](const Arguments& a) { return text_function(a, [](const std::string& s) { return UCase(s); }); }},
      {"LCase", 1, 1, [](const Arguments& a) { return text_function(a, [](const std::string& s) { return LCase(s); }); }},
      {"Trim", 1, 1, [](const Arguments& a) { return text_function(a, [](const std::string& s) { return Trim(s); }); }},
      {"LTrim", 1, 1, [](const Arguments& a) { return text_function(a, [](const std::string& s) { return LTrim(s); }); }},
      {"RTrim", 1, 1, [](const Arguments& a) { return text_function(a, [](const std::string& s) { return RTrim(s); }); }},
      {"StrReverse", 1, 1, [](const Arguments& a) {
         return text_function(a, [](const std::string& s) {
           // Reversed by character, since reversing the UTF-8 bytes would break every character
           // longer than one byte.
           std::u32string characters = to_u32(s);
           std::reverse(characters.begin(), characters.end());
           return to_utf8(characters);
         });
       }},
      {"InStr", 2, 3, [](const Arguments& a) {
         // InStr(text, part) or InStr(start, text, part)
         if (a.size() == 3) return whole(InStr(text_of(a[1]), text_of(a[2]), position_of(a[0], "InStr")));
         return whole(InStr(text_of(a[0]), text_of(a[1])));
       }},
      {"InStrRev", 2, 2, [](const Arguments& a) { return whole(InStrRev(text_of(a[0]), text_of(a[1]))); }},
      {"Replace", 3, 3, [](const Arguments& a) {
         return text_function(a, [&](const std::string& s) { return Replace(s, text_of(a[1]), text_of(a[2])); });
       }},
      {"Asc", 1, 1, [](const Arguments& a) { return asc(a[0]); }},
      {"Chr", 1, 1, [](const Arguments& a) { return chr(a[0]); }},
      {"ChrW", 1, 1, [](const Arguments& a) { return chr_w(a[0]); }},
      {"CStr", 1, 1, [](const Arguments& a) { return Variant(CStr(a[0])); }},
      {"CInt", 1, 1, [](const Arguments& a) { return Variant(CInt(a[0])); }},
      {"CLng", 1, 1, [](const Arguments& a) { return Variant(CLng(a[0])); }},
      {"CDbl", 1, 1, [](const Arguments& a) { return Variant(CDbl(a[0])); }},
      {"CBool", 1, 1, [](const Arguments& a) { return Variant(CDbl(a[0]) != 0); }},
      {"IsNumeric", 1, 1, [](const Arguments& a) { return Variant(IsNumeric(a[0])); }},
      {"IsEmpty", 1, 1, [](const Arguments& a) { return Variant(a[0].is_empty()); }},
      {"IsNull", 1, 1, [](const Arguments& a) { return Variant(a[0].is_null()); }},
      {"Abs", 1, 1, [](const Arguments& a) { return number_function(a[0], [](double d) { return std::fabs(d); }); }},
      {"Int", 1, 1, [](const Arguments& a) { return number_function(a[0], [](double d) { return Int(d); }); }},
      {"Fix", 1, 1, [](const Arguments& a) { return number_function(a[0], [](double d) { return Fix(d); }); }},
      {"Sgn", 1, 1, [](const Arguments& a) {
         const double d = CDbl(a[0]);
         // The answer is an Int16 whatever the argument's type, unlike Abs, Int and Fix.
         return Variant(std::int16_t(d > 0 ? 1 : (d < 0 ? -1 : 0)));
       }},
  };
  return table;
}

// Returns null for an unknown name. The pointer stays good for the life of the table.
const Builtin* find_builtin(std::string_view name) {
  for (const Builtin& builtin : builtins()) {
    if (same_name(builtin.name, name)) return &builtin;
  }
  return nullptr;
}

// Object creation would hand the statement the server's objects (files,
// streams, HTTP); the evaluators would run text the caller never saw; the
// picture loader reads files.
constexpr std::array<std::string_view, 7> refused_names = {
    "CreateObject", "GetObject", "Execute", "ExecuteGlobal", "Eval", "GetRef", "LoadPicture"};

}  // namespace

bool is_builtin_function(std::string_view name) { return find_builtin(name) != nullptr; }

// The statement runner asks this for assignments as well as calls, so a refused name cannot be
// used as a variable either.
bool is_refused_name(std::string_view name) {
  return std::any_of(refused_names.begin(), refused_names.end(),
                     [&](std::string_view refused) { return same_name(refused, name); });
}

Variant call_builtin(std::string_view name, const std::vector<Variant>& arguments) {
  // An unknown name would give a null pointer here, hence the need for the caller's check.
  const Builtin& builtin = *find_builtin(name);
  if (arguments.size() < builtin.min_arguments || arguments.size() > builtin.max_arguments) {
    // A range is named only when the limits differ: Mid with one argument reads "Mid takes 2 to 3,
    // not 1", and Len with two reads "Len takes 1, not 2".
    throw ScriptError("Wrong number of arguments: " + std::string(builtin.name) + " takes " +
                      std::to_string(builtin.min_arguments) +
                      (builtin.max_arguments != builtin.min_arguments
                           ? " to " + std::to_string(builtin.max_arguments)
                           : std::string()) +
                      ", not " + std::to_string(arguments.size()));
  }
  return builtin.body(arguments);
}

}  // namespace lanteva::script
