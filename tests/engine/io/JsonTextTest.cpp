// Strict JSON reading: the same document and the same words for a fault as
// nlohmann's own parser, whichever of the two readers inside takes the text.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/io/JsonText.h"

using engine::JsonTextFault;
using engine::ParseJsonText;

TEST(JsonText, ReadsAndRefusesEveryTextAsNlohmannDoes) {
  const char* const texts[] = {
      // numbers: integer kinds, the 18-digit edge, range, float forms
      "0", "-0", "-0.0", "7", "-7", "123456789012345678", "-123456789012345678", "1234567890123456789",
      "12345678901234567890", "18446744073709551615", "18446744073709551616", "-9223372036854775808",
      "-9223372036854775809", "1.5e+3", "2.50", "1.0", "1E-400", "1e400", "-1e400", "0.1", "4.9e-324",
      "2.2250738585072011e-308", "1.7976931348623157e308", "1.7976931348623159e308", "0.30000000000000004",
      "123.456e-7", "0.12345678901234567890123456789012345678901234567890123456789012345678901234567890",
      "1.e3", ".5", "01", "-", "+1", "1e", "1e+", "[-]", "[1 2]",
      // strings and escapes (\u and non-ASCII go through nlohmann's reader)
      R"("a\/b\"c\\d\n\t\r\b\f")", R"("\u00e9")", R"("\ud83d\ude00")", "\"\xc3\xa9\"", "\"\xc3\"", R"("\x")",
      "\"tab\there\"", "\"open",
      // containers, literals, spacing
      "[]", " [ ] ", "{ }", "[[[]],{}]", R"({"a":{"b":[1,2.25,-3e2,true,false,null]}})", "[true,false,null]",
      "true", "truex", "nul", "null ", "[1,]", R"({"a":1,})", R"({"a" 1})", R"({"a":1 "b":2})", R"({1:2})",
      "", "   ", "[1]x", "\xef\xbb\xbf[1]", "[1]\n\r\t ",
      // runs of blanks longer than a word, ending on every kind of byte, and at the end
      "[1,          2]", "{\n        \"a\":        [\n            1,\n            2.5\n        ]\n}",
      "[        \t        \r\n        true]", "[1]                 ", "                [1]", "[1,       x]",
      "[1,        ", "                ", "[\"        \",        \"  x  \"]"};
  for (const char* t : texts) {
    SCOPED_TRACE(t);
    std::string expectedMessage;
    std::string expectedDump;
    size_t expectedByte = 0;
    try {
      expectedDump = nlohmann::json::parse(t).dump();
    } catch (const nlohmann::json::parse_error& e) {
      expectedMessage = e.what();
      expectedByte = e.byte;
    } catch (const nlohmann::json::exception& e) {
      expectedMessage = e.what();
    }
    if (auto p = expectedMessage.find("] "); p != std::string::npos)
      expectedMessage = expectedMessage.substr(p + 2);

    nlohmann::json doc = "untouched";
    JsonTextFault fault;
    const bool ok = ParseJsonText(t, doc, fault);
    EXPECT_EQ(ok, expectedMessage.empty());
    if (ok) {
      EXPECT_EQ(doc.dump(), expectedDump);  // dump tells 1 from 1.0 and -0.0 from 0
      EXPECT_EQ(fault.message, "");
    } else {
      EXPECT_EQ(doc, "untouched");
      EXPECT_EQ(fault.message, expectedMessage);
      EXPECT_EQ(fault.byte, expectedByte);
    }
  }
}

TEST(JsonText, ARepeatedKeyOrTooDeepNestingIsRefusedWhereItIs) {
  struct Case {
    const char* text;
    size_t maxDepth;
    const char* pointer;
    const char* message;
  };
  const Case cases[] = {
      {R"({"a": 1, "a": 2})", 0, "/a", "duplicate key 'a'"},
      {R"({"x": [{}, {"k~/": 1, "k~/": 1}]})", 0, "/x/1/k~0~1", "duplicate key 'k~/'"},
      {R"({"x": "\u00e9", "x": 1})", 0, "/x", "duplicate key 'x'"},
      {"[[[1]]]", 2, "", "nested deeper than 2 levels"},
      {"[[[1]]]", 3, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    nlohmann::json doc;
    JsonTextFault fault;
    const bool ok = ParseJsonText(c.text, doc, fault, c.maxDepth);
    EXPECT_EQ(ok, c.message == nullptr);
    if (c.message) {
      EXPECT_EQ(fault.pointer, c.pointer);
      EXPECT_EQ(fault.message, c.message);
    }
  }
}
