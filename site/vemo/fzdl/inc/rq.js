// Date fields of the back-office forms: arrowtag(name, value) writes a
// field that posts its date as yyyy-mm-dd under the given name.
function arrowtag(name, value) {
  document.write('<input type="date" name="' + name + '" id="' + name + '" value="' + (value || '') + '">');
}
