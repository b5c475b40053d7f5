// New exercise: the teacher's form, made into a lesson's link (lesson.js) and opened. The
// values listed, or else as many as asked of a range, made from the seed shown, which is a
// new random one each time the form is opened.
import { lessonLink, readLesson } from "./lesson.js";

export class Exercise {
  // The form's elements; the status line (status.js); open(lesson, fragment) starts it.
  constructor({ details, form, values, count, from, to, repeat, seed }, status, open) {
    details.addEventListener("toggle", () => {
      if (details.open) seed.value = crypto.getRandomValues(new Uint32Array(1))[0];
    });
    form.addEventListener("submit", (event) => {
      event.preventDefault();
      const listed = values.value.trim();
      const fragment = listed
        ? lessonLink({ predict: true, values: listed.split(/[\s,]+/) })
        : lessonLink({
            predict: true,
            exercise: {
              seed: seed.value.trim(),
              count: count.value.trim(),
              from: from.value.trim(),
              to: to.value.trim(),
              repeat: repeat.checked,
            },
          });
      const lesson = readLesson(fragment);
      if (lesson.error) {
        status.say("exercise", lesson.error.replace("The link's", "The exercise's"));
        return;
      }
      open(lesson, fragment);
    });
  }
}
