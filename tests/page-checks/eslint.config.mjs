// The page's JavaScript and its tests: ESLint's recommended rules, with the globals of the
// browser for the page's modules, and of Node for the command, the bundler and the tests.
import js from "@eslint/js";
import globals from "globals";

export default [
  js.configs.recommended,
  { files: ["web/**/*.js", "bench/**/*.js"], languageOptions: { globals: globals.browser } },
  { files: ["web/**/*.mjs", "tests/web/**/*.mjs", "tests/grading/**/*.mjs"], languageOptions: { globals: globals.node } },
];
