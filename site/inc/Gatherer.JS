// The collection page's own client functions. The item list: the "chkAll"
// box ticks or clears every item box, and it shows ticked only while every
// item box is.

function itemBoxes(form) {
  var boxes = [];
  for (var i = 0; i < form.elements.length; i++) {
    var element = form.elements[i];
    if (element.type === "checkbox" && element.name === "emID") boxes.push(element);
  }
  return boxes;
}

function CheckAll(form) {
  var all = form.elements["chkAll"];
  var boxes = itemBoxes(form);
  for (var i = 0; i < boxes.length; i++) boxes[i].checked = all.checked;
}

function unselectall(form) {
  var all = form.elements["chkAll"];
  if (!all) return;
  var boxes = itemBoxes(form);
  var every = boxes.length > 0;
  for (var i = 0; i < boxes.length; i++) every = every && boxes[i].checked;
  all.checked = every;
}

// ---- The item wizard ---------------------------------------------------
// Messages are written as \u escapes so the file stays ASCII.

function fieldOf(form, name) {
  return form ? form.elements[name] : null;
}

function blank(field) {
  return !field || field.value.replace(/^\s+|\s+$/g, "") === "";
}

function refuse(field, message) {
  alert(message);
  if (field && field.focus) field.focus();
  return false;
}

// Step 1: a name and a list address, and the rules of the list sent as
// one text, so a form sent with the list untouched keeps the stored ones.
function CheckForm() {
  var form = document.myyform;
  if (blank(fieldOf(form, "ItemName"))) return refuse(form.ItemName, "\u8bf7\u586b\u5199\u9879\u76ee\u540d\u79f0\uff01");
  var list = fieldOf(form, "RemoteListUrl");
  if (blank(list) || !/^https?:\/\/./i.test(list.value.replace(/^\s+/, ""))) {
    return refuse(list, "\u8bf7\u586b\u5199\u6b63\u786e\u7684\u8fdc\u7a0b\u5217\u8868URL\uff01");
  }
  var rules = [];
  var options = form.strReplace.options;
  for (var i = 0; i < options.length; i++) rules.push(options[i].value);
  form.ReplaceList.value = rules.join("$$$");
  return true;
}

// A rule is "find|put"; the find part may not be empty and neither part
// may hold the separators of the stored list.
function askRule(find, put) {
  var found = prompt("\u8981\u66ff\u6362\u7684\u5b57\u7b26\uff1a", find);
  if (found === null) return null;
  if (found === "" || found.indexOf("|") >= 0 || found.indexOf("$$$") >= 0) {
    alert("\u8981\u66ff\u6362\u7684\u5b57\u7b26\u4e0d\u80fd\u4e3a\u7a7a\uff0c\u4e5f\u4e0d\u80fd\u542b\u6709 | \u6216 $$$\uff01");
    return null;
  }
  var replacement = prompt("\u66ff\u6362\u4e3a\uff1a", put);
  if (replacement === null) return null;
  if (replacement.indexOf("|") >= 0 || replacement.indexOf("$$$") >= 0) {
    alert("\u66ff\u6362\u540e\u7684\u5b57\u7b26\u4e0d\u80fd\u542b\u6709 | \u6216 $$$\uff01");
    return null;
  }
  return found + "|" + replacement;
}

function AddReplace() {
  var list = document.myyform.strReplace;
  var rule = askRule("", "");
  if (rule === null) return;
  list.options[list.options.length] = new Option(rule, rule);
}

function ModifyReplace() {
  var list = document.myyform.strReplace;
  if (list.selectedIndex < 0) return alert("\u8bf7\u5148\u9009\u62e9\u4e00\u6761\u66ff\u6362\u5b57\u7b26\uff01");
  var option = list.options[list.selectedIndex];
  var at = option.value.indexOf("|");
  var rule = askRule(at < 0 ? option.value : option.value.substring(0, at), at < 0 ? "" : option.value.substring(at + 1));
  if (rule === null) return;
  option.value = rule;
  option.text = rule;
}

function DelReplace() {
  var list = document.myyform.strReplace;
  if (list.selectedIndex < 0) return alert("\u8bf7\u5148\u9009\u62e9\u4e00\u6761\u66ff\u6362\u5b57\u7b26\uff01");
  list.remove(list.selectedIndex);
}

// Steps 2 and 3: the markers a run cannot do without.
function requireMarkers(form, names) {
  for (var i = 0; i < names.length; i++) {
    if (blank(fieldOf(form, names[i]))) {
      return refuse(form.elements[names[i]], "\u8bf7\u586b\u5199\u5f00\u59cb\u548c\u7ed3\u675f\u4ee3\u7801\uff01");
    }
  }
  return true;
}

function CheckStep2() {
  return requireMarkers(document.myform, ["FindListCode0", "FindListCode1", "FindListCode2", "FindListCode3"]);
}

function CheckStep3() {
  return requireMarkers(document.myform, ["FindInfoCode0", "FindInfoCode1", "FindInfoCode2", "FindInfoCode3"]);
}

// Step 4: the numbers are whole numbers.
function Checkconfig() {
  var form = document.myform;
  var names = ["MaxPicSize", "setInterval"];
  for (var i = 0; i < names.length; i++) {
    var field = fieldOf(form, names[i]);
    if (field && !/^\s*\d+\s*$/.test(field.value)) {
      return refuse(field, "\u8bf7\u586b\u5199\u6574\u6570\uff01");
    }
  }
  return true;
}

// How often marker field n occurs in the source shown in "content": 1 and
// 2 are the list codes of step 2, 3 to 14 the article codes of step 3.
function jc(n) {
  var form = document.myform;
  var name = n <= 2 ? "FindListCode" + (n - 1) : "FindInfoCode" + (n - 3);
  var field = fieldOf(form, name);
  var source = document.getElementById("content");
  if (!field || blank(field)) return alert("\u8bf7\u5148\u586b\u5199\u4ee3\u7801\uff01");
  if (!source) return alert("\u6ca1\u6709\u663e\u793a\u6e90\u4ee3\u7801\uff0c\u65e0\u6cd5\u68c0\u6d4b\uff01");
  var strip = function (text) { return text.replace(/[\b\t\r\n]/g, ""); };
  var code = strip(field.value);
  var text = strip(source.value);
  var count = 0;
  for (var at = text.indexOf(code); at >= 0; at = text.indexOf(code, at + code.length)) count++;
  if (count === 1) alert("\u8be5\u4ee3\u7801\u5728\u6e90\u4ee3\u7801\u4e2d\u552f\u4e00\u3002");
  else if (count === 0) alert("\u6e90\u4ee3\u7801\u4e2d\u627e\u4e0d\u5230\u8be5\u4ee3\u7801\uff01");
  else alert("\u8be5\u4ee3\u7801\u5728\u6e90\u4ee3\u7801\u4e2d\u51fa\u73b0\u4e86 " + count + " \u6b21\uff0c\u4e0d\u552f\u4e00\uff01");
}

// The source box grows or shrinks by the amount given. Its pictures call
// content_Size on click and admin_Size through their address, so one
// click resizes once.
// The address runs a moment after the click handler, so a call that
// follows the click closely is the same click.
var lastSizedAt = 0;

function resizeBox(amount, name) {
  var box = document.getElementById(name);
  if (!box) return;
  var height = Math.max(60, box.offsetHeight + amount);
  box.style.height = height + "px";
}

function content_Size(amount, name) {
  resizeBox(amount, name);
  lastSizedAt = new Date().getTime();
}

function admin_Size(amount, name) {
  if (new Date().getTime() - lastSizedAt > 1000) resizeBox(amount, name);
}
