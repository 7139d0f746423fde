#!/usr/bin/env python3
"""The function-length checker's scan over sources that fool a plain brace count."""

import importlib.machinery
import importlib.util
import subprocess
import sys
import tempfile
import textwrap
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
TOOL = ROOT / "tools" / "check-function-length"


def load_tool():
    loader = importlib.machinery.SourceFileLoader("check_function_length", str(TOOL))
    spec = importlib.util.spec_from_loader(loader.name, loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


tool = load_tool()


def body(lines):
    """`lines` statements, one a line."""
    return "\n".join(f"    x += {i};" for i in range(lines))


# (what the case shows, source, the functions found as (name, first line, last line))
CASES = [
    ("a free function spans its declaration to its closing brace",
     "int f(int x) {\n" + body(3) + "\n    return x;\n}\n",
     [("f", 1, 6)]),
    ("braces in comments, strings, characters and raw strings do not count",
     textwrap.dedent('''\
         void f() {
             // }
             /* } { */
             const char* a = "}\\"}";
             char b = '}';
             char c = '\\'';
             auto d = R"x(} )" })x";
             auto e = u8R"(})";
         }
         void g() {}
         '''),
     [("f", 1, 9), ("g", 10, 10)]),
    ("a digit separator is not a character literal",
     "int f() {\n    return 1'000'000;\n}\nint g() { return '{'; }\n",
     [("f", 1, 3), ("g", 4, 4)]),
    ("namespaces, classes and their inline members; an enum is no function",
     textwrap.dedent('''\
         namespace a::b {
         namespace {
         enum class E : int { One, Two };
         }
         class C : public Base<int> {
           public:
             int get() const { return v_; }
           private:
             struct In {
                 void run() noexcept {
                 }
             };
             int v_ = 0;
         };
         }  // namespace a::b
         '''),
     [("get", 7, 7), ("run", 10, 11)]),
    ("braced initialisers at namespace scope are not functions; a lambda counts in its function",
     textwrap.dedent('''\
         const int table[] = {1, 2, 3};
         std::vector<int> v{1, 2};
         const auto fn = [](int x) { return x; };
         void f() {
             auto g = [&]() {
                 return 1;
             };
         }
         '''),
     [("f", 4, 8)]),
    ("a constructor's initialiser list with braces, a destructor, qualified names",
     textwrap.dedent('''\
         Store::Store(int a)
             : a_{a},
               b_(a),
               list_{{1, 2}, {3}} {
             run();
         }
         Store::~Store() {
         }
         template <typename T = int, int N = (3 > 2)>
         T Owner<T>::get(T x = T{}) const -> T {
             return x;
         }
         '''),
     [("Store::Store", 1, 6), ("Store::~Store", 7, 8), ("Owner::get", 9, 12)]),
    ("operators, = in a default argument, a test macro",
     textwrap.dedent('''\
         bool operator==(const A& a, const A& b) { return true; }
         A& A::operator=(const A& other) {
             return *this;
         }
         void A::operator()(int x = 1) {}
         TEST(Suite, Name) {
             EXPECT_TRUE(true);
         }
         '''),
     [("operator==", 1, 1), ("A::operator=", 2, 4), ("A::operator()", 5, 5),
      ("TEST", 6, 8)]),
    ("of an #if's branches only the first is read, and a macro's braces never count",
     textwrap.dedent('''\
         #define BLOCK(x) { \\
             x; }
         void f() {
         #if defined(A)
             try {
         #else
             {
         #endif
                 run();
             }
         }
         void g() {}
         '''),
     [("f", 3, 11), ("g", 12, 12)]),
    ("control statements inside a function never end it early",
     "void f() {\n    if (a) {\n    } else {\n    }\n    for (;;) {}\n}\nvoid g() {}\n",
     [("f", 1, 6), ("g", 7, 7)]),
]


class ScanTest(unittest.TestCase):
    def test_cases(self):
        for what, source, expected in CASES:
            with self.subTest(what):
                self.assertEqual(tool.functions(source), expected)


class CommandTest(unittest.TestCase):
    """The command over a small repository: breaches listed, tests/ and tools/gen-* left out."""

    def run_tool(self, root, *args):
        (root / "tools").mkdir(exist_ok=True)
        (root / "tools" / "check-function-length").write_text(TOOL.read_text())
        return subprocess.run([sys.executable, str(root / "tools" / "check-function-length"),
                               *args], cwd=root, capture_output=True, text=True)

    def test_lists_long_functions_in_the_folders_given(self):
        with tempfile.TemporaryDirectory() as tmp:
            root = Path(tmp)
            subprocess.run(["git", "init", "-q"], cwd=root, check=True)
            files = {
                "platform/Long.cpp": "void longOne() {\n" + body(80) + "\n}\nvoid ok() {}\n",
                "platform/Short.h": "inline void s() {\n" + body(78) + "\n}\n",
                "game/Long.cpp": "void gameLong() {\n" + body(100) + "\n}\n",
                "tests/LongTest.cpp": "void t() {\n" + body(200) + "\n}\n",
                "tools/gen-art.cpp": "void g() {\n" + body(200) + "\n}\n",
            }
            for name, text in files.items():
                (root / name).parent.mkdir(parents=True, exist_ok=True)
                (root / name).write_text(text)
            subprocess.run(["git", "add", "."], cwd=root, check=True)

            result = self.run_tool(root, "platform")
            self.assertEqual(result.returncode, 1, result.stdout)
            self.assertIn("platform/Long.cpp:1: longOne is 82 lines (limit 80)", result.stdout)
            self.assertNotIn("Short.h", result.stdout)  # 80 lines: at the limit
            self.assertNotIn("gameLong", result.stdout)

            result = self.run_tool(root)
            self.assertEqual(result.returncode, 1)
            self.assertIn("game/Long.cpp:1: gameLong is 102 lines", result.stdout)
            self.assertNotIn("LongTest", result.stdout)
            self.assertNotIn("gen-art", result.stdout)

            result = self.run_tool(root, "--limit", "200", "platform", "game")
            self.assertEqual(result.returncode, 0, result.stdout)


if __name__ == "__main__":
    unittest.main()
