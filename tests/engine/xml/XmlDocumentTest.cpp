/*
 * Checks reading, writing, saving and limits of the XML document model. Tests either parse a text
 * and inspect the nodes, or build a model in code, write it and often parse it back. A failed
 * parse returns a result that tests false and carries a message and a place, while the document
 * keeps its former content. Writing differs: ToString still yields well-formed text for a model
 * XML cannot hold, whereas Save refuses it.
 */
#include "engine/xml/XmlDocument.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <locale>
#include <string>

#include "support/TempFile.h"

using engine::XmlDocument;
using engine::XmlNode;
using engine::XmlNodeType;
using engine::XmlParseLimits;

namespace {

// Reserves the full length up front, since callers ask for up to 300000 copies.
std::string Repeat(const std::string& s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

TEST(XmlDocument, ReadsElementsAttributesInOrderAndOtherNodesUnderModelNames) {
  XmlDocument doc;
  auto r = doc.Parse(
      "<?xml version=\"1.0\"?>\n<root b=\"2\" a=\"1\">\n  <!-- note -->\n  <x>text &amp; &#65;</x>"
      "<![CDATA[<raw>]]><?tool run?><y/></root>");
  ASSERT_TRUE(r) << r.Describe();
  XmlNode* root = doc.DocumentElement();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name(), "root");
  // Attributes keep the order of the text, b before a, rather than being sorted.
  ASSERT_EQ(root->attributes().size(), 2u);
  EXPECT_EQ(root->attributes()[0].name, "b");
  EXPECT_EQ(root->attributes()[1].name, "a");
  EXPECT_EQ(root->Attribute("a"), "1");
  EXPECT_EQ(root->Attribute("missing", "fallback"), "fallback");

  std::vector<std::string> names;
  for (const auto& c : root->children()) names.push_back(c->name());
  // Blank text between elements is not a node.
  EXPECT_EQ(names, (std::vector<std::string>{"#comment", "x", "#cdata-section", "tool", "y"}));
  EXPECT_EQ(root->child(0)->value(), " note ");
  // Text() returns decoded content: &amp; becomes an ampersand and &#65; the character with code
  // 65, A.
  EXPECT_EQ(root->child(1)->Text(), "text & A");
  EXPECT_EQ(root->child(1)->child(0)->name(), "#text");
  EXPECT_EQ(root->child(2)->value(), "<raw>");
  EXPECT_EQ(root->child(3)->type(), XmlNodeType::ProcessingInstruction);
  EXPECT_EQ(root->child(3)->value(), "run");
  // The declaration belongs to the document node above the root, not to the root element.
  EXPECT_EQ(doc.node().child(0)->type(), XmlNodeType::Declaration);
}

TEST(XmlDocument, WritesTwoSpaceIndentCrLfDeclarationAndShortEmptyElements) {
  XmlDocument doc;
  XmlNode& root = doc.SetDocumentElement("root");
  XmlNode& sel = root.AppendElement("selector");
  XmlNode& a = sel.AppendElement("actionBool");
  a.SetAttribute("componentName", "Car");
  a.SetAttribute("action", "IsDead");
  XmlNode& r = root.AppendElement("randomSelector");
  r.SetAttribute("timeMin", 0.2f);
  r.SetAttribute("timeMax", 1.0f);
  // By default lines end in CR LF, but none follows the last tag. Floats are written in short
  // form: 0.2f as 0.2 and 1.0f as 1.
  EXPECT_EQ(doc.ToString(),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
            "<root>\r\n"
            "  <selector>\r\n"
            "    <actionBool componentName=\"Car\" action=\"IsDead\" />\r\n"
            "  </selector>\r\n"
            "  <randomSelector timeMin=\"0.2\" timeMax=\"1\" />\r\n"
            "</root>");

  engine::XmlWriteOptions plain;
  plain.newline = "\n";
  plain.declaration = false;
  plain.finalNewline = true;
  EXPECT_EQ(doc.ToString(plain).substr(0, 7), "<root>\n");
  EXPECT_EQ(doc.ToString(plain).back(), '\n');
}

TEST(XmlDocument, RoundTripKeepsValuesThatNeedEscapingAndUnifiesTextLineBreaks) {
  XmlDocument doc;
  XmlNode& root = doc.SetDocumentElement("root");
  root.SetAttribute("v", std::string("q\"<&>\n\t'"));
  root.AppendElement("t").SetText("one\r\ntwo\rthree\nfour <&>");
  XmlDocument back;
  ASSERT_TRUE(back.Parse(doc.ToString()));
  // An XML parser turns a raw tab or line break in an attribute into a space, so the writer has to
  // escape them for the value to come back unchanged.
  EXPECT_EQ(back.DocumentElement()->Attribute("v"), "q\"<&>\n\t'");
  EXPECT_EQ(back.DocumentElement()->FirstElement("t")->Text(), "one\ntwo\nthree\nfour <&>");
  // Written again, the text is the same byte for byte.
  EXPECT_EQ(back.ToString(), doc.ToString());
}

struct FloatCase {
  const char* text;
  bool parses;
  float value;
};

TEST(XmlFloat, ParsesPlainDecimalsOnlyWhateverTheLocale) {
  // Makes the comma the decimal point, so code that relied on the global locale would misread
  // "0.2" and accept "0,5".
  struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
  };
  // The locale takes ownership of the facet, so nothing deletes it here. The global locale is
  // shared by the whole process and must be put back at the end; the checks in between are
  // EXPECTs, which do not leave the test early.
  std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
  const FloatCase cases[] = {
      {"0.2", true, 0.2f},   {"1", true, 1.0f},  {" 4 ", true, 4.0f}, {"+1.5", true, 1.5f},
      {"-2.5e1", true, -25}, {".5", true, 0.5f}, {"0,5", false, 0},   {"abc", false, 0},
      {"", false, 0},        {"1.5x", false, 0}, {"inf", false, 0},   {"NaN", false, 0},
      {"1e60", false, 0},    {"0x10", false, 0}, {"--1", false, 0},   {"Infinity", false, 0},
  };
  for (const auto& c : cases) {
    // A marker no case expects as a value: after a refusal the output must still hold it. "1e60"
    // is refused because it is beyond the range of float.
    float v = -99;
    EXPECT_EQ(engine::XmlParseFloat(c.text, v), c.parses) << c.text;
    EXPECT_EQ(v, c.parses ? c.value : -99.0f) << c.text;
  }
  EXPECT_EQ(engine::XmlFloatText(0.2f), "0.2");
  EXPECT_EQ(engine::XmlFloatText(1.0f), "1");
  EXPECT_EQ(engine::XmlFloatText(-0.75f), "-0.75");
  std::locale::global(previous);
}

struct BadCase {
  const char* what;
  std::string text;
  std::string message;
  // 0 where the message concerns the document as a whole and not a place in it.
  size_t line;
};

TEST(XmlDocument, RefusesMalformedAndHostileDocumentsWithAPlaceAndKeepsItsContent) {
  // Far past the limit of 256 levels; the parser has to refuse it without exhausting the stack.
  const std::string deep = Repeat("<a>", 100000) + Repeat("</a>", 100000);
  const std::string laughs =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 "
      "\"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">]>\n<root>&lol2;</root>";
  // The sizes in the messages are exact: 2 << 20 is 2097152, and 9 << 20 plus the 7 bytes of the
  // two tags is 9437191. The bad UTF-8 byte is counted from 0 within its text, after the line
  // break, hence byte 1.
  const BadCase cases[] = {
      {"mismatched end tag", "<root>\n  <a></b>\n</root>", "an end tag does not match its start tag", 2},
      {"unclosed", "<root><a>", "an end tag does not match its start tag", 1},
      {"empty", "", "the document has no element", 0},
      {"only a comment", "<!-- x -->", "the document has no element", 0},
      {"two document elements", "<a/>\n<b/>", "more than one document element", 2},
      {"duplicate attribute", "<a x=\"1\" x=\"2\"/>", "attribute [x] appears twice", 1},
      {"deep nesting", deep, "elements are nested deeper than 256 levels", 1},
      {"entity expansion", laughs, "document type declarations are not accepted", 2},
      {"huge attribute", "<a v=\"" + std::string(2u << 20, 'x') + "\"/>",
       "attribute [v] has 2097152 bytes, more than the limit of 1048576", 1},
      {"many nodes", "<r>" + Repeat("<a/>", 300000) + "</r>", "more than 200000 nodes", 0},
      {"invalid UTF-8", "<r>\n\xC3\x28</r>", "a text is not valid UTF-8 (at byte 1)", 1},
      {"forbidden character reference", "<r>&#1;</r>", "a text holds U+0001, which XML 1.0 does not allow", 1},
      {"control character in an attribute", "<r>\n<a v=\"x&#x1F;\"/></r>",
       "attribute [v] holds U+001F, which XML 1.0 does not allow", 2},
      {"too large", "<r>" + std::string(9u << 20, ' ') + "</r>",
       "the document has 9437191 bytes, more than the limit of 8388608", 0},
  };
  for (const auto& c : cases) {
    XmlDocument doc;
    // Content from before the parse, which must survive the refusal.
    doc.SetDocumentElement("kept");
    auto r = doc.Parse(c.text);
    EXPECT_FALSE(r) << c.what;
    EXPECT_EQ(r.message, c.message) << c.what;
    EXPECT_EQ(r.line, c.line) << c.what;
    ASSERT_NE(doc.DocumentElement(), nullptr) << c.what;
    EXPECT_EQ(doc.DocumentElement()->name(), "kept") << c.what;
  }
}

// Each limit is reported as itself, and the node bound counts nodes (an end
// tag is not one).
TEST(XmlDocument, NestingAndNodeLimitsAreToldApart) {
  XmlParseLimits small;
  small.maxNodes = 1024;
  small.maxDepth = 16;
  XmlDocument doc;
  // 2000 nested elements break both limits; the depth of 16 is reached first and must be the one
  // named.
  auto deep = doc.Parse(Repeat("<a>", 2000) + Repeat("</a>", 2000), small);
  EXPECT_EQ(deep.message, "elements are nested deeper than 16 levels");
  // 702 elements fit within 1024, but counting the 701 end tags too would make 1403. The > inside
  // the attribute must not be taken for the end of a tag.
  auto wide = doc.Parse("<r><b x='a>b'/>" + Repeat("<a></a>", 700) + "</r>", small);
  EXPECT_TRUE(wide) << wide.Describe();
  // Comments count as nodes: 600 elements, 600 comments and the root make 1201.
  auto many = doc.Parse("<r>" + Repeat("<a/><!-- c -->", 600) + "</r>", small);
  EXPECT_EQ(many.message, "more than 1024 nodes");
  // Exactly 16 levels pass; the limit is the deepest level allowed.
  auto atLimit = doc.Parse(Repeat("<a>", 16) + Repeat("</a>", 16), small);
  EXPECT_TRUE(atLimit) << atLimit.Describe();
}

// A model that XML cannot hold as it is: the text written is still
// well-formed, Unwritable() names the fault, and Save leaves the old file.
TEST(XmlDocument, WriterOnlyProducesWellFormedXmlAndSaveRefusesWhatItWouldChange) {
  struct Case {
    const char* what;
    // Puts something into the root that XML cannot represent; fault is the text Unwritable() must
    // then return.
    std::function<void(XmlNode&)> spoil;
    std::string fault;
  };
  const Case cases[] = {
      {"invalid UTF-8", [](XmlNode& r) { r.AppendElement("a").AppendText("ok \xFF\xFE"); },
       "a text in [/root/a] is not valid UTF-8 (at byte 3)"},
      {"control character", [](XmlNode& r) { r.AppendText("bell\x07"); },
       "a text in [/root] holds U+0007, which XML 1.0 does not allow"},
      {"attribute value", [](XmlNode& r) { r.AppendAttribute("v", std::string("\x01", 1)); },
       "attribute [v] of [/root] holds U+0001, which XML 1.0 does not allow"},
      {"repeated attribute",
       [](XmlNode& r) {
         // AppendAttribute does not replace an existing name, which is how a model comes to hold
         // the same attribute twice.
         r.AppendAttribute("v", "1");
         r.AppendAttribute("v", "2");
       },
       "attribute [v] of [/root] appears twice"},
      {"element name", [](XmlNode& r) { r.AppendElement("two words"); },
       "element name [/root/two words] is not an XML name"},
      {"comment", [](XmlNode& r) { r.Append(std::make_unique<XmlNode>(XmlNodeType::Comment, "", "a--b-")); },
       "a comment in [/root] holds \"--\" or ends with '-'"},
  };
  testsupport::TempDir dir;
  // One file serves all the cases, since each Save must refuse and leave it untouched.
  const std::string path = dir.Write("tree.xml", "<old/>");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    XmlDocument doc;
    c.spoil(doc.SetDocumentElement("root"));
    XmlDocument back;
    auto r = back.Parse(doc.ToString());
    EXPECT_TRUE(r) << r.Describe() << "\n" << doc.ToString();
    EXPECT_EQ(doc.Unwritable(), c.fault);
    std::string error;
    EXPECT_FALSE(doc.Save(path, {}, &error));
    EXPECT_EQ(error, "cannot write [" + path + "]: " + c.fault);
    XmlDocument old;
    ASSERT_TRUE(old.Load(path));
    EXPECT_EQ(old.DocumentElement()->name(), "old");
  }
  XmlDocument fine;
  // Tab, line break and a two-byte UTF-8 character are all allowed in text, so no fault may be
  // reported.
  fine.SetDocumentElement("root").AppendText("tab\tand line\nand \xC3\xA9");
  EXPECT_EQ(fine.Unwritable(), "");
}

TEST(XmlDocument, ReadsASeveralMegabyteDocumentWithinTheLimits) {
  std::string text = "<root>";
  const std::string value(60, 'v');
  // Each element takes 101 bytes, so the text is about 5 MB: above the 4 MB asserted below and
  // under the limit of 8388608 bytes. Its 50001 elements also stay below 200000 nodes.
  for (int i = 0; i < 50000; ++i) text += "<actionBool componentName=\"C\" action=\"" + value + "\"/>";
  text += "</root>";
  ASSERT_GT(text.size(), 4u << 20);
  XmlDocument doc;
  auto r = doc.Parse(text);
  ASSERT_TRUE(r) << r.Describe();
  EXPECT_EQ(doc.DocumentElement()->childCount(), 50000u);
}

TEST(XmlDocument, ManyAttributesOnOneElementAreCheckedForDuplicatesInLinearTime) {
  std::string many = "<a";
  // Comparing each name with all earlier ones would take about five billion comparisons.
  for (int i = 0; i < 100000; ++i) many += " k" + std::to_string(i) + "=\"v\"";
  XmlDocument doc;
  auto ok = doc.Parse(many + "/>");
  ASSERT_TRUE(ok) << ok.Describe();
  EXPECT_EQ(doc.DocumentElement()->attributes().size(), 100000u);
  EXPECT_EQ(doc.DocumentElement()->attributes()[99999].name, "k99999");
  // Repeats an early name at the very end, so the check must remember names across the whole
  // element.
  auto twice = doc.Parse(many + " k17=\"again\"/>");
  EXPECT_FALSE(twice);
  EXPECT_EQ(twice.message, "attribute [k17] appears twice");
}

TEST(XmlDocument, UndeclaredEntityStaysLiteralText) {
  XmlDocument doc;
  ASSERT_TRUE(doc.Parse("<r>&foo;</r>"));
  // An unknown entity is not a parse error here; the reference stays in the text with its
  // ampersand and semicolon.
  EXPECT_EQ(doc.DocumentElement()->Text(), "&foo;");
}

TEST(XmlDocument, DeepModelBuiltInCodeIsWrittenAndFreedWithoutRecursion) {
  XmlDocument doc;
  XmlNode* n = &doc.SetDocumentElement("root");
  // The limit of 256 levels applies to parsing, not to models built in code. At this depth one
  // call per level could overflow the stack.
  for (int i = 0; i < 200000; ++i) n = &n->AppendElement("inverter");
  // Indented, such a text would grow with the square of the depth.
  engine::XmlWriteOptions raw;
  // With two spaces per level on both start and end tags, the indentation alone would come to
  // about 80 GB.
  raw.indent = false;
  std::string text = doc.ToString(raw);
  EXPECT_GT(text.size(), 200000u);
  // Cloning has to manage the same depth, and so does freeing both trees when the test ends.
  std::unique_ptr<XmlNode> copy = doc.DocumentElement()->Clone();
  EXPECT_EQ(copy->child(0)->name(), "inverter");
}

TEST(XmlDocument, SavesAndLoadsFilesAndRefusesOversizedOnes) {
  testsupport::TempDir dir;
  const std::string path = dir.str() + "/tree.xml";
  XmlDocument doc;
  doc.SetDocumentElement("root").AppendElement("selector");
  std::string error;
  ASSERT_TRUE(doc.Save(path, {}, &error)) << error;
  XmlDocument back;
  ASSERT_TRUE(back.Load(path));
  EXPECT_EQ(back.ToString(), doc.ToString());

  XmlParseLimits small;
  // Load applies the size limit to files too; the saved tree is well over 10 bytes.
  small.maxBytes = 10;
  auto r = back.Load(path, small);
  EXPECT_FALSE(r);
  EXPECT_NE(r.message.find("more than the limit of 10"), std::string::npos) << r.message;

  auto missing = back.Load(dir.str() + "/none.xml");
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.message.find("cannot read"), std::string::npos) << missing.message;
}

TEST(XmlDocument, DescribeNamesLineAndColumn) {
  XmlDocument doc;
  auto r = doc.Parse("<root>\n  <a x=1/>\n</root>");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.line, 2u);
  EXPECT_EQ(r.Describe(), "malformed attribute (line 2, column " + std::to_string(r.column) + ")");
}

}  // namespace
