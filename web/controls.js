// The session's own controls as it goes: while it runs, the field, End input and Stop; once
// it has ended, Start again in their place, with the keyboard on it.
export function showEnded({ field, endInput, stop, startAgain }, ended) {
  field.disabled = field.hidden = ended;
  endInput.disabled = stop.disabled = ended;
  startAgain.hidden = !ended;
  if (ended) startAgain.focus();
}
