// Scripts run in an ECMAScript 3 engine: what later editions added fails here
// as it fails in the real host, and ES3 itself works.
#include <set>

#include "standin_fixture.h"

namespace standin_test {
namespace {

using Es3ProfileTest = StandinHostTest;

TEST_F(Es3ProfileTest, LaterAdditionsAreAbsent) {
  // Besides later ECMAScript additions, the list holds globals that belong to an engine or its
  // surroundings, such as Duktape, CBOR and performance, which scripts must not see either.
  for (const char* expression : {"JSON",
                                 "Object.keys",
                                 "Object.create",
                                 "Object.defineProperty",
                                 "Object.defineProperties",
                                 "Object.getPrototypeOf",
                                 "Object.getOwnPropertyNames",
                                 "Object.getOwnPropertyDescriptor",
                                 "Object.freeze",
                                 "Object.seal",
                                 "Object.preventExtensions",
                                 "Object.isFrozen",
                                 "Object.isSealed",
                                 "Object.isExtensible",
                                 "Object.setPrototypeOf",
                                 "Object.assign",
                                 "Array.isArray",
                                 "[].indexOf",
                                 "[].lastIndexOf",
                                 "[].forEach",
                                 "[].map",
                                 "[].filter",
                                 "[].some",
                                 "[].every",
                                 "[].reduce",
                                 "[].reduceRight",
                                 "''.trim",
                                 "''.repeat",
                                 "''.startsWith",
                                 "''.codePointAt",
                                 "String.fromCodePoint",
                                 "Function.prototype.bind",
                                 "Date.now",
                                 "new Date(0).toISOString",
                                 "new Date(0).toJSON",
                                 "Proxy",
                                 "Reflect",
                                 "Symbol",
                                 "ArrayBuffer",
                                 "Uint8Array",
                                 "DataView",
                                 "Duktape",
                                 "CBOR",
                                 "TextEncoder",
                                 "performance",
                                 "globalThis",
                                 "({}).__proto__",
                                 "({}).__defineGetter__",
                                 "Number.isFinite",
                                 "Math.trunc",
                                 "Math.sign",
                                 "/x/.flags"}) {
    // typeof yields "undefined" for an undeclared name without throwing, so the same check serves
    // globals and members alike. It binds more loosely than member access, so "typeof [].map" asks
    // about the member and not the array.
    EXPECT_EQ(run(std::string("typeof ") + expression), "undefined") << expression;
  }
}

TEST_F(Es3ProfileTest, UsingWhatIsAbsentFailsTheScript) {
  // JSON is used on the script's second line, and the message has to give that line.
  EXPECT_EQ(run_error("var a = 1;\nJSON.stringify({a: a})"),
            "ReferenceError: identifier 'JSON' undefined (line 2)");
  // The member is absent rather than broken: reading it gives undefined, and it is the call that
  // fails.
  EXPECT_EQ(run_error("[1, 2].indexOf(2)"),
            "TypeError: undefined not callable (property 'indexOf' of [object Array]) (line 1)");
}

TEST_F(Es3ProfileTest, Es3Works) {
  // Results are compared as text. Some rows rest on exact rules: 1.25 is exactly representable and
  // toFixed rounds the tie up to 1.3; split keeps the empty piece, giving 4; the date 86400000 ms
  // after the epoch is the 2nd. The try and switch rows take the value of the last expression
  // statement that ran as the script's result.
  const struct {
    const char* script;
    const char* result;
  } cases[] = {
      {"[3, 1, 2].sort().join(',')", "1,2,3"},
      {"[1, 2, 3].slice(1).concat([4]).reverse().join('')", "432"},
      {"'a,b,,c'.split(',').length", "4"},
      {"'abcdef'.substr(1, 2) + 'abcdef'.substring(4) + 'abc'.charAt(2)", "bcefc"},
      {"'x-y-z'.replace(/-/g, function (c) { return '+'; })", "x+y+z"},
      {"/b+/.exec('abbc')[0] + /q/.test('abc') + 'ABC'.toLowerCase()", "bbfalseabc"},
      {"String.fromCharCode(72, 105) + 'Hi'.charCodeAt(1)", "Hi105"},
      {"(1.25).toFixed(1) + ' ' + (255).toString(16) + ' ' + (1e21)", "1.3 ff 1e+21"},
      {"Math.max(1, 7, 3) + Math.floor(-1.5) + Math.abs(-2)", "7"},
      {"new Date(86400000).getUTCDate()", "2"},
      {"encodeURIComponent('a b&') + escape('é')", "a%20b%26%E9"},
      {"var o = {b: 1, a: 2, c: 3}; var k = ''; for (var n in o) k += n; k", "bac"},
      {"try { null.x; } catch (e) { e instanceof TypeError }", "true"},
      {"function f() { return arguments.length; } f(1, 2, 3)", "3"},
      {"({a: 1}).hasOwnProperty('a') + ',' + Function.prototype.call.length", "true,1"},
      {"var s = 0; for (var i = 0; i < 4; i++) { if (i == 2) continue; s += i; } s", "4"},
      {"switch (typeof 1) { case 'number': 'n'; break; default: 'd'; }", "n"},
  };
  for (const auto& c : cases) EXPECT_EQ(run(c.script), c.result) << c.script;
}

// ES3 reads a char code as 16 bits; a code beyond U+FFFF does not become one
// astral character.
TEST_F(Es3ProfileTest, FromCharCodeKeepsSixteenBits) {
  // Each code is reduced modulo 65536: 0x1F600 becomes 0xF600, which is 62976, and -1 becomes
  // 65535. Two arguments therefore give exactly two units.
  EXPECT_EQ(run("var s = String.fromCharCode(0x1F600, -1); s.length + ':' + s.charCodeAt(0) + "
                "':' + s.charCodeAt(1)"),
            "2:62976:65535");
  // The standard fixes this function's length at 1 although it takes any number of arguments.
  EXPECT_EQ(run("String.fromCharCode.length"), "1");
}

// Nothing promises a stable sort in the real host, so equal elements come out
// in either order here, while the sort itself still sorts.
TEST_F(Es3ProfileTest, SortIsNotStable) {
  // The elements a and b share the key 1, so either may come first; x with key 0 and y with key 2
  // have fixed places.
  const std::string script =
      "var a = [{k: 1, n: 'a'}, {k: 0, n: 'x'}, {k: 1, n: 'b'}, {k: 2, n: 'y'}];"
      "a.sort(function (p, q) { return p.k - q.k; });"
      "var s = ''; for (var i = 0; i < a.length; i++) s += a[i].n; s";
  std::set<std::string> orders;
  // Repeats until both orders have turned up, or 64 times at most. If each order were equally
  // likely on a run, missing one throughout would have a chance of 1 in 2^63.
  for (int run_number = 0; run_number < 64 && orders.size() < 2; ++run_number)
    orders.insert(run(script));
  // Set equality checks two things: both orders of the tie occurred, and no run put x or y out of
  // place.
  EXPECT_EQ(orders, (std::set<std::string>{"xaby", "xbay"}));
  // Without a comparison function, elements compare as text, so "10" sorts before "2". The
  // appended 1 is the declared length of sort itself.
  EXPECT_EQ(run("[3, 1, 2, 10].sort().join(',') + ' ' + [].sort.length"), "1,10,2,3 1");
  // A hole sorts to the end and stays a hole: the length is still 3, index 1 exists and index 2
  // does not.
  EXPECT_EQ(run("var h = [2, , 1]; h.sort(); h.length + ':' + h[0] + (1 in h) + (2 in h)"),
            "3:1truefalse");
}

// Join is the host's own, linear in its result; it must still do what the
// standard says, on arrays long enough to pass any batching.
TEST_F(Es3ProfileTest, JoinFollowsTheStandard) {
  // The order row shows that the separator is converted before the elements, hence "s12". A length
  // of '2' is converted to a number, so 'c' is left out. In the long row, positions 4095 to 4100
  // hold 5 to 9 and then 0, and joining with 'ab' gives 10000 + 9999 * 2 = 29998 characters. The
  // UTF-8 literal is split before "b" because b is a hex digit and would extend the \x87 escape.
  const struct {
    const char* script;
    const char* result;
  } cases[] = {
      {"[1, null, undefined, , 'x'].join()", "1,,,,x"},
      {"[1, 2].join(undefined) + [1, 2].join('') + [1, 2].join(0) + [].join('-')", "1,212102"},
      {"[[1, 2], {toString: function () { return 'o'; }}, true] + ''", "1,2,o,true"},
      {"Array.prototype.join.call({length: '2', 0: 'a', 1: 'b', 2: 'c'}, '\\u1EC7')",
       "a\xE1\xBB\x87"
       "b"},
      {"Array.prototype.join.call('abc', '.')", "a.b.c"},
      {"var order = ''; var item = function (n) { return {toString: function () { "
       "order += n; return n; }}; }; [item(1), item(2)].join({toString: function () { "
       "order += 's'; return '+'; }}) + ' ' + order",
       "1+2 s12"},
      {"try { [1, {toString: function () { throw new Error('no'); }}].join(); } "
       "catch (e) { e.message }",
       "no"},
      {"var a = []; for (var i = 0; i < 10000; i++) a.push(i % 10); var s = a.join(''); "
       "s.length + ':' + s.substring(4095, 4101) + ':' + a.join('ab').length",
       "10000:567890:29998"},
      {"['\\uD83D', '\\uDE00'].join('').length + ':' + [1].join.length", "2:1"},
  };
  // The surrogate row counts UTF-16 units: two halves joined still have length 2.
  for (const auto& c : cases) EXPECT_EQ(run(c.script), c.result) << c.script;
}

}  // namespace
}  // namespace standin_test
