/*
 * Builds the script block that both views of the agent's home page write ahead of their forms. The
 * fixed part holds the form checks and leaves the script tag open; agent_page_script then adds bl,
 * with the rate and the balance written in as number literals, and closes the tag.
 */
#include "agent_office/agent_page_script.h"

#include "platform/vb_text.h"

namespace lanteva::agent_office {
namespace {

// A number as the script reads it, with a decimal point.
std::string with_point(double value) {
  std::string text = text_of(Variant(value));
  // A text with an exponent is left as it is, since ".0" after one would not be a JavaScript
  // number. A rate of 10 tenths gives 1, written as 1.0.
  if (text.find_first_of(".eE") == std::string::npos) text += ".0";
  return text;
}

// regInput answers whether the field would still match reg once the typed, pasted or dropped text
// replaced the selection; a false return cancels the event.
constexpr const char* checks = R"js(<script language="javascript">
function chkinput(form) {
  if (form.ppss.value.length < 5) { alert("密码不得低于5位"); form.ppss.focus(); return false; }
  return true;
}
function checkinput(form) {
  if (form.adname.value.length < 2) { alert("对不起，请正确输入姓名！"); form.adname.focus(); return false; }
  if (form.adzhj.value.length < 15) { alert("对不起，请正确填写身份证号码！"); form.adzhj.focus(); return false; }
  if (form.addz.value.length < 5) { alert("请正确填写地址！"); form.addz.focus(); return false; }
  if (form.admobile.value.length < 10) { alert("对不起，请正确填写您的手机号码！"); form.admobile.focus(); return false; }
  if (form.adtel.value.length < 5) { alert("对不起，请正确填写您的电话号码！"); form.adtel.focus(); return false; }
  if (!/^[a-z0-9_.]+@([a-z0-9_]+\.)+[a-z0-9]{2,3}$/.test(form.admail.value)) { alert("请正确填写EMAIL地址！"); form.admail.focus(); return false; }
  return true;
}
function regInput(obj, reg, inputStr) {
  if (typeof obj.selectionStart != "number") return false;
  var text = obj.value.substring(0, obj.selectionStart) + inputStr + obj.value.substring(obj.selectionEnd);
  return reg.test(text);
}
function tianaian(form) {
  if (form.xianjin.value == "") { alert("请正确填写余额！"); form.xianjin.focus(); return false; }
  if (form.kaihuhang.value.length < 4) { alert("请正确填写开户行！"); form.kaihuhang.focus(); return false; }
  if (form.zhanghao.value.length < 8) { alert("请正确填写银行账号！"); form.zhanghao.focus(); return false; }
  return true;
}
)js";

}  // namespace

std::string agent_page_script(const Variant& rate_tenths, const Variant& balance) {
  const double rate = TryCDbl(rate_tenths).value_or(0) / 10;
  const double money = TryCDbl(balance).value_or(0);
  // With a rate of 8 tenths and 99 typed, bl computes 99 × 0.8 = 79.2 and shows 79.
  return std::string(checks) + "function bl() {\n  var rate = " + with_point(rate) + ";\n  var balance = " +
         text_of(Variant(money)) +
         ";\n  var form = document.txform;\n"
         "  if (Number(form.tianye.value) > balance) { alert(\"账余额不足！\"); return; }\n"
         "  form.xianjin.value = Math.floor(Number(form.tianye.value) * rate);\n}\n</script>\n";
}

}  // namespace lanteva::agent_office
