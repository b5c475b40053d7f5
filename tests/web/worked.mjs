// A drawing as the program writes it, for the tests of what reads it.

// After 50, 30, 70, 20, 40, 60, 80 and 50 again, as the program draws it.
export const worked = `
                   /80:

         /70<

                   \\60:

<50<

                             /50:

                   /40.

         \\30<

                   \\20:

Enter an integer value: `;
