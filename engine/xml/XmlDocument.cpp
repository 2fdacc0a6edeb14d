/*
 * Reads XML text into a tree of XmlNode and writes such a tree back, with pugixml parsing and
 * formatting. Parse checks the size, runs Prescan, refuses document types, lets pugixml build its
 * tree and has Convert copy that into a fresh model, which replaces node_ only on success.
 * ToString goes the other way: ToPugi copies the model, the Clean functions repair what XML cannot
 * hold, and pugixml formats the result. Save first asks Unwritable and refuses a model that would
 * need such repairs. Both directions share TextFault and NameFault as their rules for texts and
 * names.
 */
#include "engine/xml/XmlDocument.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>
#include <pugixml.hpp>
#include <sstream>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/Text.h"

namespace engine {

namespace {

// Comments, processing instructions, declarations and document types are off by default in pugixml
// and are asked for here so that Convert sees them. Without parse_ws_pcdata, text made only of
// whitespace is dropped, so indentation does not become Text nodes. parse_eol folds "\r\n" and
// "\r" into '\n'.
constexpr unsigned kParseFlags = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_wconv_attribute |
                                 pugi::parse_eol | pugi::parse_comments | pugi::parse_pi |
                                 pugi::parse_declaration | pugi::parse_doctype;

// Pads to at least four digits, so 1 gives 0001; 24 bytes hold the 16 digits of a 64-bit long and
// the terminator.
std::string Hex(long cp) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%04lX", cp);
  return buf;
}

// Decodes one UTF-8 sequence at s[i]; advances i. -1 for bytes that are not
// well-formed UTF-8 (overlong forms, surrogates and values past U+10FFFF too).
long NextCodePoint(std::string_view s, size_t& i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  if (c < 0x80) {
    ++i;
    return c;
  }
  // 0x80 to 0xC1 cannot start a sequence: they are continuation bytes or would lead an overlong
  // two-byte form. A sequence cut off by the end of the text fails here too, before b reads past
  // it.
  int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
  if (len == 0 || c > 0xF4 || i + len > s.size()) {
    ++i;
    return -1;
  }
  // Keeps the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes.
  // E2 82 AC gives 2, then 0x82, then 0x20AC.
  long cp = c & (0x3F >> (len - 1));
  for (int k = 1; k < len; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) {
      // Only the lead byte is skipped, so the byte that broke the sequence is decoded afresh; it
      // may start a valid character.
      ++i;
      return -1;
    }
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  // Smallest code point that needs each length, indexed by len. A lower value is an overlong form,
  // such as E0 80 80 for 0.
  static const long kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return -1;
  }
  i += static_cast<size_t>(len);
  return cp;
}

// XML 1.0: the characters a document may hold at all.
bool IsXmlChar(long cp) {
  return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
         (cp >= 0x10000 && cp <= 0x10FFFF);
}

// The gaps leave out signs inside letter blocks, such as U+00D7 and U+00F7. ':' passes, so a
// prefixed name counts as one name.
bool IsNameStart(long cp) {
  return cp == ':' || cp == '_' || (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') ||
         (cp >= 0xC0 && cp <= 0xD6) || (cp >= 0xD8 && cp <= 0xF6) || (cp >= 0xF8 && cp <= 0x2FF) ||
         (cp >= 0x370 && cp <= 0x37D) || (cp >= 0x37F && cp <= 0x1FFF) || (cp >= 0x200C && cp <= 0x200D) ||
         (cp >= 0x2070 && cp <= 0x218F) || (cp >= 0x2C00 && cp <= 0x2FEF) || (cp >= 0x3001 && cp <= 0xD7FF) ||
         (cp >= 0xF900 && cp <= 0xFDCF) || (cp >= 0xFDF0 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0xEFFFF);
}

// Digits, '-' and '.' are accepted here but not by IsNameStart, so a1 is a name and 1a is not.
bool IsNameChar(long cp) {
  return IsNameStart(cp) || cp == '-' || cp == '.' || (cp >= '0' && cp <= '9') || cp == 0xB7 ||
         (cp >= 0x300 && cp <= 0x36F) || (cp >= 0x203F && cp <= 0x2040);
}

// What is wrong with a text for XML 1.0; empty when nothing.
std::string TextFault(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    // Kept because NextCodePoint has moved i by the time the message is made. The message is the
    // rest of a sentence; callers put the subject in front, as in "a text is not valid UTF-8 (at
    // byte 0)".
    const size_t at = i;
    const long cp = NextCodePoint(s, i);
    if (cp < 0) return Format("is not valid UTF-8 (at byte {0})", at);
    if (!IsXmlChar(cp)) return Format("holds U+{0}, which XML 1.0 does not allow", Hex(cp));
  }
  return {};
}

// An empty string never enters the loop, leaves first set and is refused like other bad names.
std::string NameFault(std::string_view s) {
  size_t i = 0;
  bool first = true;
  while (i < s.size()) {
    const long cp = NextCodePoint(s, i);
    if (cp < 0 || !(first ? IsNameStart(cp) : IsNameChar(cp))) return "is not an XML name";
    first = false;
  }
  return first ? "is not an XML name" : "";
}

XmlParseResult Fail(std::string_view text, size_t offset, std::string message) {
  XmlParseResult r;
  r.ok = false;
  r.message = std::move(message);
  r.offset = offset < text.size() ? offset : text.size();
  r.line = 1;
  r.column = 1;
  for (size_t i = 0; i < r.offset; ++i) {
    if (text[i] == '\n') {
      ++r.line;
      r.column = 1;
    } else {
      ++r.column;
    }
  }
  return r;
}

// For failures that concern the file or the document as a whole; line is not set, and Describe
// omits the position when line is 0.
XmlParseResult FailWithoutPlace(std::string message) {
  XmlParseResult r;
  r.ok = false;
  r.message = std::move(message);
  return r;
}

// Statuses without a case here fall back to pugixml's own description.
std::string ParserMessage(const pugi::xml_parse_result& res) {
  switch (res.status) {
    case pugi::status_no_document_element:
      return "the document has no element";
    case pugi::status_end_element_mismatch:
      return "an end tag does not match its start tag";
    case pugi::status_unrecognized_tag:
      return "unrecognised tag";
    case pugi::status_bad_start_element:
      return "malformed start tag";
    case pugi::status_bad_end_element:
      return "malformed end tag";
    case pugi::status_bad_attribute:
      return "malformed attribute";
    case pugi::status_bad_comment:
      return "malformed comment";
    case pugi::status_bad_cdata:
      return "malformed CDATA section";
    case pugi::status_bad_pcdata:
      return "malformed text";
    case pugi::status_bad_pi:
      return "malformed processing instruction or declaration";
    case pugi::status_bad_doctype:
      return "malformed document type declaration";
    case pugi::status_out_of_memory:
      return "out of memory";
    default:
      return res.description();
  }
}

// A cheap pass before the parser builds anything: counts the nodes that
// start with '<' and follows the nesting of elements, so that a document past
// either limit is refused for that limit, whichever comes first. Exact for
// well-formed text; anything else is left to the parser to report.
XmlParseResult Prescan(std::string_view text, const XmlParseLimits& limits) {
  const auto npos = std::string_view::npos;
  // Gives the index just after the next end mark, or the text size when there is none, which ends
  // the loop below.
  auto past = [&](size_t from, std::string_view end) {
    size_t at = text.find(end, from);
    return at == npos ? text.size() : at + end.size();
  };
  size_t nodes = 0, depth = 0;
  // Each branch must move i past the '<' it stands on, or the search would find the same one
  // again. Texts and attributes are not counted here; Convert counts them as well.
  for (size_t i = text.find('<'); i != npos && i < text.size(); i = text.find('<', i)) {
    const std::string_view rest = text.substr(i);
    if (rest.starts_with("<!--")) {
      ++nodes;
      // The search starts behind the opening mark so that its own dashes cannot close the comment.
      i = past(i + 4, "-->");
    } else if (rest.starts_with("<![CDATA[")) {
      ++nodes;
      i = past(i + 9, "]]>");
    } else if (rest.starts_with("<?")) {
      ++nodes;
      i = past(i + 2, "?>");
    } else if (rest.starts_with("</")) {
      // A stray end tag must not take the unsigned depth below zero, where it would wrap to a huge
      // number.
      if (depth > 0) --depth;
      i = past(i + 2, ">");
    } else if (rest.starts_with("<!")) {
      i = past(i + 2, ">");
    } else {
      ++nodes;
      // The start tag ends at the first '>' outside a quoted value.
      size_t j = i + 1;
      // Tracks the open quote character, so the '>' in an attribute like t="1>0" does not end the
      // tag, nor does a single quote close a double one.
      for (char quote = 0; j < text.size(); ++j) {
        const char c = text[j];
        if (quote) {
          if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == '>') {
          break;
        }
      }
      // An empty element opens no level, as no end tag will close it. Convert still tests its
      // depth: with a limit of 2, an empty element inside two others passes here and is refused
      // there.
      const bool empty = j < text.size() && text[j - 1] == '/';
      if (!empty && ++depth > limits.maxDepth)
        return Fail(text, i, Format("elements are nested deeper than {0} levels", limits.maxDepth));
      // For an unterminated tag j is the text size, so i lands past the end and the loop stops.
      i = j + 1;
    }
    if (nodes > limits.maxNodes) return FailWithoutPlace(Format("more than {0} nodes", limits.maxNodes));
  }
  return {};
}

// Converts the parsed tree into the model, enforcing the limits. Iterative:
// the nesting of outside data must not decide the depth of our stack.
XmlParseResult Convert(std::string_view text, const pugi::xml_document& from, XmlNode& to,
                       const XmlParseLimits& limits) {
  struct Item {
    pugi::xml_node node;
    XmlNode* into;
    size_t depth;
  };
  std::vector<Item> stack;
  size_t nodes = 0;
  size_t topElements = 0;
  // offset_debug is negative when pugixml has no position for a node; the start of the text is
  // reported then.
  auto place = [&](const pugi::xml_node& n) {
    return static_cast<size_t>(n.offset_debug() < 0 ? 0 : n.offset_debug());
  };
  // Children are pushed in reverse so they are appended in document order.
  auto pushChildren = [&](const pugi::xml_node& n, XmlNode* into, size_t depth) {
    // Only the part pushed in this call is reversed; the entries below first are nodes of outer
    // levels still waiting.
    size_t first = stack.size();
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) stack.push_back({c, into, depth});
    std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(first), stack.end());
  };
  pushChildren(from, &to, 0);
  while (!stack.empty()) {
    Item it = stack.back();
    stack.pop_back();
    const pugi::xml_node& n = it.node;
    if (++nodes > limits.maxNodes)
      return Fail(text, place(n), Format("more than {0} nodes", limits.maxNodes));
    const bool top = it.depth == 0;
    const std::string_view rawValue = n.value();
    // The size is tested before TextFault walks the text. Elements have an empty value in pugixml
    // and pass both tests.
    if (rawValue.size() > limits.maxValueBytes)
      return Fail(text, place(n),
                  Format("a text of {0} bytes is longer than the limit of {1}", rawValue.size(),
                         limits.maxValueBytes));
    if (std::string bad = TextFault(rawValue); !bad.empty()) return Fail(text, place(n), "a text " + bad);
    switch (n.type()) {
      case pugi::node_element: {
        if (!NameFault(n.name()).empty())
          return Fail(text, place(n), Format("element name [{0}] is not an XML name", n.name()));
        if (it.depth + 1 > limits.maxDepth)
          return Fail(text, place(n), Format("elements are nested deeper than {0} levels", limits.maxDepth));
        // top is tested first so that nested elements are not counted.
        if (top && ++topElements > 1) return Fail(text, place(n), "more than one document element");
        XmlNode& e = it.into->AppendElement(n.name());
        // Duplicate names: a linear look for the usual few attributes, a set
        // for long lists so that a hostile element cannot make this quadratic.
        std::unordered_set<std::string_view> seen;
        // The first 16 attributes are looked up in e. The next one fills the set with the names
        // before it, and from then on the set answers.
        size_t count = 0;
        for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute(), ++count) {
          if (++nodes > limits.maxNodes)
            return Fail(text, place(n), Format("more than {0} nodes", limits.maxNodes));
          std::string_view av = a.value();
          if (av.size() > limits.maxValueBytes)
            return Fail(text, place(n),
                        Format("attribute [{0}] has {1} bytes, more than the limit of {2}", a.name(),
                               av.size(), limits.maxValueBytes));
          bool twice = false;
          if (count < 16) {
            twice = e.FindAttribute(a.name()) != nullptr;
          } else {
            // Views into the parser's own text, which stays put.
            if (seen.empty())
              for (pugi::xml_attribute p = n.first_attribute(); p != a; p = p.next_attribute())
                seen.insert(p.name());
            // insert reports false in second when the name was already there. Both lookups run
            // before the attribute is appended, so it cannot match itself.
            twice = !seen.insert(a.name()).second;
          }
          if (twice) return Fail(text, place(n), Format("attribute [{0}] appears twice", a.name()));
          if (std::string bad = TextFault(av); !bad.empty())
            return Fail(text, place(n), Format("attribute [{0}] {1}", a.name(), bad));
          e.AppendAttribute(a.name(), std::string(av));
        }
        // The children are queued with a pointer to e, so that node must keep its address while
        // later siblings are appended.
        pushChildren(n, &e, it.depth + 1);
        break;
      }
      case pugi::node_pcdata:
        if (top) return Fail(text, place(n), "text outside the document element");
        it.into->Append(std::make_unique<XmlNode>(XmlNodeType::Text, std::string(), std::string(rawValue)));
        break;
      case pugi::node_cdata:
        if (top) return Fail(text, place(n), "CDATA outside the document element");
        it.into->Append(std::make_unique<XmlNode>(XmlNodeType::CData, std::string(), std::string(rawValue)));
        break;
      case pugi::node_comment:
        it.into->Append(
            std::make_unique<XmlNode>(XmlNodeType::Comment, std::string(), std::string(rawValue)));
        break;
      case pugi::node_pi:
        it.into->Append(
            std::make_unique<XmlNode>(XmlNodeType::ProcessingInstruction, n.name(), std::string(rawValue)));
        break;
      case pugi::node_declaration: {
        XmlNode& d = it.into->Append(std::make_unique<XmlNode>(XmlNodeType::Declaration));
        for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
          d.AppendAttribute(a.name(), a.value());
        break;
      }
      case pugi::node_doctype:
        // encoding_auto lets pugixml read UTF-16 too, where the byte search in Parse does not
        // match; the parsed node is caught here.
        return Fail(text, place(n), "document type declarations are not accepted");
      default:
        break;
    }
  }
  if (topElements == 0) return FailWithoutPlace("the document has no element");
  return {};
}

// Line breaks inside texts become plain '\n' so that the writer's line
// break replaces each of them once ("\r\n" would otherwise turn into "\r\r\n").
std::string UnifyBreaks(const std::string& s) {
  if (s.find('\r') == std::string::npos) return s;
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\r') {
      out += s[i];
    } else {
      out += '\n';
      // Skips the '\n' of a pair, so "a\r\nb\rc" becomes "a\nb\nc".
      if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
    }
  }
  return out;
}

// The writer's side: what the model holds is written so that the text is
// always well-formed XML. Characters XML cannot hold become U+FFFD, a name
// that is not an XML name has its bad characters replaced by '_'. Saving
// refuses such a model instead (see Unwritable), so nothing is changed
// behind a caller's back on disk.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// NextCodePoint moves one byte on malformed input, so two bad bytes give two replacements, while a
// well-formed character that XML forbids gives one.
std::string CleanText(const std::string& s) {
  if (TextFault(s).empty()) return s;
  std::string out;
  for (size_t i = 0; i < s.size();) {
    const size_t at = i;
    const long cp = NextCodePoint(s, i);
    if (cp < 0 || !IsXmlChar(cp))
      out += kReplacement;
    else
      out.append(s, at, i - at);
  }
  return out;
}

// The first character has to pass the stricter rule, and an empty out tells that it is the first:
// "1a b" becomes "_a_b". An empty name becomes "_".
std::string CleanName(const std::string& s) {
  if (NameFault(s).empty()) return s;
  std::string out;
  for (size_t i = 0; i < s.size();) {
    const size_t at = i;
    const long cp = NextCodePoint(s, i);
    if (cp < 0 || !(out.empty() ? IsNameStart(cp) : IsNameChar(cp)))
      out += '_';
    else
      out.append(s, at, i - at);
  }
  return out.empty() ? "_" : out;
}

// A comment may not hold "--" or end with '-'; a processing instruction may
// not hold "?>".
std::string CleanComment(const std::string& s) {
  std::string out = CleanText(s);
  // The search starts over after each insertion, so runs are split completely: "---" becomes "- -
  // -" and then gets a final space below.
  for (size_t at; (at = out.find("--")) != std::string::npos;) out.insert(at + 1, " ");
  if (!out.empty() && out.back() == '-') out += ' ';
  return out;
}

// A space goes between the two characters, so "a?>b" becomes "a? >b" and cannot end the
// instruction early.
std::string CleanPi(const std::string& s) {
  std::string out = CleanText(s);
  for (size_t at; (at = out.find("?>")) != std::string::npos;) out.insert(at + 1, " ");
  return out;
}

void ToPugi(const XmlNode& from, pugi::xml_node to, const XmlWriteOptions& options) {
  // Children are appended to dst as they are met, and the stack only holds elements still to be
  // filled, so its last-in-first-out order does not disturb the order of the output.
  std::vector<std::pair<const XmlNode*, pugi::xml_node>> stack{{&from, to}};
  while (!stack.empty()) {
    auto [src, dst] = stack.back();
    stack.pop_back();
    for (const auto& c : src->children()) {
      switch (c->type()) {
        case XmlNodeType::Element: {
          pugi::xml_node e = dst.append_child(CleanName(c->name()).c_str());
          // A repeated attribute would make the text ill-formed; readers see the first.
          for (const auto& a : c->attributes()) {
            const std::string name = CleanName(a.name);
            // The test uses the cleaned name, since different names can become equal: "a b" and
            // "a_b" both end as "a_b".
            if (!e.attribute(name.c_str())) e.append_attribute(name.c_str()).set_value(CleanText(a.value).c_str());
          }
          stack.emplace_back(c.get(), e);
          break;
        }
        case XmlNodeType::Text:
          dst.append_child(pugi::node_pcdata).set_value(CleanText(UnifyBreaks(c->value())).c_str());
          break;
        case XmlNodeType::CData:
          dst.append_child(pugi::node_cdata).set_value(CleanText(UnifyBreaks(c->value())).c_str());
          break;
        case XmlNodeType::Comment:
          dst.append_child(pugi::node_comment).set_value(CleanComment(UnifyBreaks(c->value())).c_str());
          break;
        case XmlNodeType::ProcessingInstruction: {
          pugi::xml_node p = dst.append_child(pugi::node_pi);
          p.set_name(CleanName(c->name()).c_str());
          p.set_value(CleanPi(c->value()).c_str());
          break;
        }
        case XmlNodeType::Declaration: {
          // Without the option, a declaration stored in the model is left out as well.
          if (!options.declaration) break;
          pugi::xml_node d = dst.append_child(pugi::node_declaration);
          for (const auto& a : c->attributes()) d.append_attribute(a.name.c_str()).set_value(a.value.c_str());
          break;
        }
        case XmlNodeType::Document:
          break;
      }
    }
  }
}

// pugixml hands over its output in pieces, so write appends.
struct StringWriter : pugi::xml_writer {
  std::string out;
  void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

}  // namespace

// Counted lines start at 1, so 0 marks a failure without a position.
std::string XmlParseResult::Describe() const {
  if (ok) return {};
  if (line == 0) return message;
  return Format("{0} (line {1}, column {2})", message, line, column);
}

// The methods below use node_ without a test, so a moved-from document needs a new one assigned
// before it is used again.
XmlDocument::XmlDocument() : node_(std::make_unique<XmlNode>(XmlNodeType::Document)) {}
XmlDocument::~XmlDocument() = default;
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

// The old element is removed first, since a document has only one; comments and other nodes beside
// it stay.
XmlNode& XmlDocument::SetDocumentElement(std::string name) {
  if (XmlNode* old = DocumentElement()) node_->Remove(old);
  return node_->AppendElement(std::move(name));
}

void XmlDocument::Clear() { node_->RemoveAllChildren(); }

// The checks run from cheap to costly, with size and Prescan before the parser, so an oversized
// document is refused before a tree is allocated for it.
XmlParseResult XmlDocument::Parse(std::string_view text, const XmlParseLimits& limits) {
  if (text.size() > limits.maxBytes)
    return FailWithoutPlace(
        Format("the document has {0} bytes, more than the limit of {1}", text.size(), limits.maxBytes));
  if (XmlParseResult r = Prescan(text, limits); !r) return r;
  // Refused before parsing: no document we read needs one, and declared
  // entities are the classic way to blow a small document up.
  if (size_t at = text.find("<!DOCTYPE"); at != std::string_view::npos)
    return Fail(text, at, "document type declarations are not accepted");

  try {
    pugi::xml_document parsed;
    pugi::xml_parse_result res =
        parsed.load_buffer(text.data(), text.size(), kParseFlags, pugi::encoding_auto);
    if (res.status == pugi::status_no_document_element) return FailWithoutPlace(ParserMessage(res));
    if (!res) return Fail(text, static_cast<size_t>(res.offset < 0 ? 0 : res.offset), ParserMessage(res));
    auto fresh = std::make_unique<XmlNode>(XmlNodeType::Document);
    XmlParseResult r = Convert(text, parsed, *fresh, limits);
    if (!r) return r;
    // Until here the old content is untouched, so a failed parse keeps it. The old tree is
    // released now, and pointers to its nodes end with it.
    node_ = std::move(fresh);
    return r;
  } catch (const std::bad_alloc&) {
    // pugixml reports its own failed allocations as a status; this covers memory running out while
    // the model is built.
    return FailWithoutPlace("out of memory");
  }
}

XmlParseResult XmlDocument::Load(const std::string& path, const XmlParseLimits& limits) {
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  if (ec) return FailWithoutPlace(Format("cannot read [{0}]: {1}", path, ec.message()));
  // Tested before reading so that an oversized file is not loaded into memory. Parse tests the
  // bytes actually read again, as the file may have grown meanwhile.
  if (size > limits.maxBytes)
    return FailWithoutPlace(
        Format("[{0}] has {1} bytes, more than the limit of {2}", path, size, limits.maxBytes));
  // Binary mode keeps "\r\n" as it is, so sizes and failure offsets refer to the bytes in the
  // file.
  std::ifstream in(path, std::ios::binary);
  if (!in) return FailWithoutPlace(Format("cannot open [{0}]", path));
  std::ostringstream ss;
  ss << in.rdbuf();
  return Parse(ss.str(), limits);
}

std::string XmlDocument::ToString(const XmlWriteOptions& options) const {
  pugi::xml_document out;
  bool hasDeclaration = false;
  // ToPugi copies a declaration the model already holds; adding the default one too would give
  // two.
  for (const auto& c : node_->children()) hasDeclaration |= c->type() == XmlNodeType::Declaration;
  if (options.declaration && !hasDeclaration) {
    pugi::xml_node d = out.append_child(pugi::node_declaration);
    d.append_attribute("version").set_value("1.0");
    d.append_attribute("encoding").set_value("utf-8");
  }
  ToPugi(*node_, out, options);

  StringWriter w;
  // format_no_declaration only stops pugixml from adding a declaration of its own; declaration
  // nodes in the tree are still written.
  unsigned flags = (options.indent ? pugi::format_indent : pugi::format_raw) | pugi::format_no_declaration;
  out.save(w, options.indentText.c_str(), flags, pugi::encoding_utf8);
  std::string text = std::move(w.out);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  // Trailing breaks were stripped above, so the text ends in one or none, whatever the formatter
  // wrote.
  if (options.finalNewline) text += '\n';
  if (options.newline == "\n") return text;
  std::string converted;
  // Leaves room for one extra byte in 16, enough for "\r\n" when lines average 16 bytes or more.
  converted.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n')
      converted += options.newline;
    else
      converted += c;
  }
  return converted;
}

// Walks the model like ToPugi but reports the first fault it meets instead of repairing it; an
// empty result means none was found. The stack takes the last sibling first, so the fault named
// need not be the first in the document. Paths such as /root/item only serve the messages.
std::string XmlDocument::Unwritable() const {
  struct Item {
    const XmlNode* node;
    std::string path;
  };
  std::vector<Item> stack{{node_.get(), ""}};
  while (!stack.empty()) {
    Item it = std::move(stack.back());
    stack.pop_back();
    for (const auto& c : it.node->children()) {
      const std::string& v = c->value();
      std::string bad;
      switch (c->type()) {
        case XmlNodeType::Element: {
          const std::string path = it.path + "/" + c->name();
          if (!NameFault(c->name()).empty()) return Format("element name [{0}] is not an XML name", path);
          for (size_t i = 0; i < c->attributes().size(); ++i) {
            const XmlAttribute& a = c->attributes()[i];
            if (!NameFault(a.name).empty())
              return Format("attribute name [{0}] of [{1}] is not an XML name", a.name, path);
            // FindAttribute gives the first attribute of that name, so a different address means
            // that this one is a repeat.
            if (c->FindAttribute(a.name) != &a)
              return Format("attribute [{0}] of [{1}] appears twice", a.name, path);
            if (!(bad = TextFault(a.value)).empty()) return Format("attribute [{0}] of [{1}] {2}", a.name, path, bad);
          }
          stack.push_back({c.get(), path});
          break;
        }
        case XmlNodeType::Text:
        case XmlNodeType::CData:
          if (!(bad = TextFault(v)).empty()) return Format("a text in [{0}] {1}", it.path, bad);
          break;
        case XmlNodeType::Comment:
          if (!(bad = TextFault(v)).empty()) return Format("a comment in [{0}] {1}", it.path, bad);
          // These are the two cases that CleanComment would alter.
          if (v.find("--") != std::string::npos || (!v.empty() && v.back() == '-'))
            return Format("a comment in [{0}] holds \"--\" or ends with '-'", it.path);
          break;
        case XmlNodeType::ProcessingInstruction:
          if (!NameFault(c->name()).empty())
            return Format("processing instruction [{0}] in [{1}] is not an XML name", c->name(), it.path);
          if (!(bad = TextFault(v)).empty() || v.find("?>") != std::string::npos)
            return Format("processing instruction [{0}] in [{1}] cannot be written as it is", c->name(),
                          it.path);
          break;
        default:
          break;
      }
    }
  }
  return {};
}

// Writes a neighbouring temporary file and renames it over the target, so a failed write leaves
// the old file as it was. error may be null and is set on failure only.
bool XmlDocument::Save(const std::string& path, const XmlWriteOptions& options, std::string* error) const {
  if (std::string bad = Unwritable(); !bad.empty()) {
    if (error) *error = Format("cannot write [{0}]: {1}", path, bad);
    return false;
  }
  const std::string text = ToString(options);
  const std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Pushes out buffered data so that a full disk shows in the stream state tested next. A failed
    // open shows there too, since writing to a failed stream does nothing.
    out.flush();
    if (!out) {
      if (error) *error = Format("cannot write [{0}]", temp);
      std::error_code ignore;
      std::filesystem::remove(temp, ignore);
      return false;
    }
  }
  // The block above has closed the stream by now; Windows would not rename the file while it is
  // open. An existing target is replaced.
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    if (error) *error = Format("cannot replace [{0}]: {1}", path, ec.message());
    // This call overwrites ec, so the message has to be made before it.
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace engine
