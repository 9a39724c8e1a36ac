// SPDX-License-Identifier: GPL-3.0-or-later
// ESLint for the web edition's JavaScript (scripts/steps/web_lint.sh, where any error or warning
// fails the full check): the page's script in platform/web/, a script put in front of
// emscripten's own output (--pre-js) and sharing its scope, and the browser tests, the benchmark
// and this file, which are Node modules.
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

import js from "@eslint/js";
import globals from "globals";

const root = path.dirname(fileURLToPath(import.meta.url));

// What emscripten's output defines and the page uses: its module object, the views of the
// WebAssembly memory, Asyncify and the string reader. The output keeps only the helpers something
// uses (UTF8ToString is there for the EM_JS functions), so a name goes here once the page's use of
// it works in the browser, not before.
const emscripten_names = ["Module", "HEAPU8", "HEAPU32", "HEAP32", "Asyncify", "UTF8ToString"];

// The page's files: every .js file under platform/web/, each put in front of emscripten's output
// as a --pre-js of its own, in the order the build gives. What a file declares at its top level
// (at the start of a line: `const Board = (() => { ... })();`) is its namespace, which the other
// files see as a global. The names are read from the files themselves, so a new file or namespace
// needs nothing here.
const page_dir = path.join(root, "platform/web");
const page_files = fs.readdirSync(page_dir, { recursive: true })
    .filter((f) => f.endsWith(".js"))
    .sort()
    .map((f) => {
        const text = fs.readFileSync(path.join(page_dir, f), "utf8");
        const declared = /^(?:const|let|var|class|(?:async\s+)?function\*?)\s+([A-Za-z_$][\w$]*)/gm;
        return {
            file: path.posix.join("platform/web", f.split(path.sep).join("/")),
            text,
            names: [...text.matchAll(declared)].map((m) => m[1]),
        };
    });
// The game's C++ calls into the page from its EM_JS functions, which name the page's namespaces.
const cpp_text = fs.readdirSync(page_dir)
    .filter((f) => /\.(cpp|h)$/.test(f))
    .map((f) => fs.readFileSync(path.join(page_dir, f), "utf8"))
    .join("\n");
const mentions = (text, name) => new RegExp(`(?<![\\w$])${name.replace(/\$/g, "\\$")}(?![\\w$])`).test(text);

// Window properties that a missing local variable of the same name would silently stand for.
const confusing_globals = [
    "close", "closed", "event", "external", "find", "frames", "length", "name", "open", "opener",
    "origin", "parent", "print", "self", "status", "stop", "top",
].map((name) => ({ name, message: `a local variable is missing, or write window.${name}` }));

const as_globals = (names) => Object.fromEntries(names.map((n) => [n, "readonly"]));

// Each page file sees the other files' namespaces. A namespace of its own that no other file and
// no EM_JS function names is reported as unused, as any other variable is.
const page_file_configs = page_files.map(({ file, names }) => {
    const others = page_files.filter((p) => p.file !== file);
    const used_elsewhere = names.filter((n) =>
        others.some((p) => mentions(p.text, n)) || mentions(cpp_text, n));
    return {
        files: [file],
        languageOptions: { globals: as_globals(others.flatMap((p) => p.names)) },
        rules: {
            "no-unused-vars": ["error", {
                args: "after-used",
                argsIgnorePattern: "^_",
                ...(used_elsewhere.length ? { varsIgnorePattern: `^(?:${used_elsewhere.join("|").replace(/\$/g, "\\$")})$` } : {}),
            }],
        },
    };
});

export default [
    { ignores: ["build*/", "**/node_modules/"] },
    {
        linterOptions: {
            reportUnusedDisableDirectives: "error",
            reportUnusedInlineConfigs: "error",
        },
    },
    js.configs.recommended,
    {
        rules: {
            "eqeqeq": ["error", "always", { null: "ignore" }],
            "no-unused-vars": ["error", { args: "after-used", argsIgnorePattern: "^_" }],
            "prefer-const": "error",
            "no-var": "error",
            "array-callback-return": "error",
            "no-self-compare": "error",
            "no-template-curly-in-string": "error",
            "no-unreachable-loop": "error",
            "no-restricted-globals": ["error", ...confusing_globals],
        },
    },
    {
        files: ["platform/web/**/*.js"],
        languageOptions: {
            ecmaVersion: 2022,
            sourceType: "script",
            globals: { ...globals.browser, ...as_globals(emscripten_names) },
        },
        rules: {
            // A page file's top-level names are meant for the shared scope: the namespace the
            // later files and the EM_JS functions use.
            "no-implicit-globals": "off",
        },
    },
    ...page_file_configs,
    {
        files: ["tests/web/**/*.mjs", "bench/web/**/*.mjs", "eslint.config.mjs"],
        languageOptions: {
            ecmaVersion: 2024,
            sourceType: "module",
            globals: globals.node,
        },
    },
    {
        // The tests and the benchmark hand functions to the page (page.evaluate,
        // waitForFunction), which run in the browser.
        files: ["tests/web/**/*.mjs", "bench/web/**/*.mjs"],
        languageOptions: { globals: globals.browser },
    },
];
