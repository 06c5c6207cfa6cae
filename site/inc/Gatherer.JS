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
